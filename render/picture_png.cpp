// SPDX-License-Identifier: Apache-2.0
#include "render/picture_png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PngFailure {
    char text[256];
    int systemError;  // errno when the encoder gave up, for a write that the system refused
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->systemError = errno;
    std::snprintf(failure->text, sizeof(failure->text), "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame: libpng leaves it by longjmp on any error.
bool EncodeRows(std::FILE* file, png_bytep* rows, int width, int height, PngFailure* failure) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
    if (png == nullptr) {
        std::snprintf(failure->text, sizeof(failure->text), "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure->text, sizeof(failure->text), "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // A key press waits for this: the fastest compression is still far smaller than raw.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows are blue, green, red, unused: swapped and stripped on the way out.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The folder part of `path` ("." for a bare name) and the name in it.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// `path` with "-number" before its ".png" (none for 0), its stem cut so that the name has at
// most `nameMax` bytes, the cut taking the bytes before the stem's last `keptEnd`; empty when
// not even one byte of the stem would be left before them.
std::string NumberedPath(const std::string& path, unsigned number, size_t nameMax, size_t keptEnd) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    const size_t dot = name.size() >= 4 ? name.size() - 4 : 0;
    const std::string extension = name.substr(dot);
    std::string stem = name.substr(0, dot);
    const std::string suffix = number > 0 ? "-" + std::to_string(number) : "";
    if (suffix.size() + extension.size() >= nameMax) {
        return std::string();
    }
    const size_t room = nameMax - suffix.size() - extension.size();
    if (stem.size() > room) {
        const size_t kept = std::min(keptEnd, stem.size());
        if (kept >= room) {
            return std::string();
        }
        size_t cut = room - kept;
        // Never through a UTF-8 sequence: back to the start of the character.
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        if (cut == 0) {
            return std::string();
        }
        stem = stem.substr(0, cut) + stem.substr(stem.size() - kept);
    }
    return folder + stem + suffix + extension;
}

// Gives the finished temporary file the first free name of `path`, `path`-1 and so on, never
// replacing a file; 0 with `given` set, or the errno.
int GiveFreeName(const std::string& temporary, const std::string& path, size_t nameMax,
                 size_t keptEnd, std::string* given) {
    // Far more than anyone saves of one frame and view; a bound, so that a folder that answers
    // every name with EEXIST cannot keep the key press for ever.
    constexpr unsigned kMostNumbers = 100000;
    for (unsigned number = 0; number < kMostNumbers; ++number) {
        const std::string candidate = NumberedPath(path, number, nameMax, keptEnd);
        if (candidate.empty()) {
            return ENAMETOOLONG;
        }
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            *given = candidate;
            return 0;
        }
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system that cannot rename without replacing: a hard link fails the same
            // way on a name that is taken.
            if (link(temporary.c_str(), candidate.c_str()) == 0) {
                unlink(temporary.c_str());
                *given = candidate;
                return 0;
            }
            error = errno;
        }
        if (error != EEXIST) {
            return error;
        }
    }
    return EEXIST;
}

}  // namespace

bool WritePicturePng(const std::string& path, size_t keptEnd, const BYTE* pixels, LONG pitch,
                     int width, int height, std::string* written, std::string* error) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        *error = "no picture";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[y] = const_cast<png_bytep>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    }

    std::string folder;
    std::string name;
    SplitPath(path, &folder, &name);
    const long nameLimit = pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t nameMax = nameLimit > 0 ? static_cast<size_t>(nameLimit) : 255;
    // Short, so that it fits wherever the picture's name does; hidden, so that a file manager
    // showing the folder meanwhile does not offer it.
    std::string temporary = (folder == "/" ? "" : folder) + "/.tovelix-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file its owner's alone; a picture is for anyone to look at.
    fchmod(fd, 0644);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        *error = std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    PngFailure failure{};
    bool done = EncodeRows(file, rows.data(), width, height, &failure);
    if (!done) {
        // The encoder says only "Write Error" when the file cannot take its bytes; the system
        // knows why (a full disk, a quota), and that is what the user can act on.
        *error = std::ferror(file) != 0 && failure.systemError != 0
                     ? std::strerror(failure.systemError)
                     : failure.text;
    }
    // A full disk may show only here, when the last buffer goes out.
    if (done && (std::fflush(file) != 0 || std::ferror(file) != 0)) {
        *error = std::strerror(errno);
        done = false;
    }
    if (done && fsync(fd) != 0) {
        *error = std::strerror(errno);
        done = false;
    }
    if (std::fclose(file) != 0 && done) {
        *error = std::strerror(errno);
        done = false;
    }
    if (done) {
        const int named = GiveFreeName(temporary, path, nameMax, keptEnd, written);
        if (named != 0) {
            *error = std::strerror(named);
            done = false;
        }
    }
    if (!done) {
        unlink(temporary.c_str());
    }
    return done;
}
