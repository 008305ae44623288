#include "render/picture_png.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct PngFailure {
    char text[256];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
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

}  // namespace

bool WritePicturePng(const std::string& path, const BYTE* pixels, LONG pitch, int width, int height,
                     std::string* error) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        *error = "no picture";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[y] = const_cast<png_bytep>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    }

    std::string temporary = path + ".XXXXXX";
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
    bool written = EncodeRows(file, rows.data(), width, height, &failure);
    if (!written) {
        *error = failure.text;
    }
    // A full disk may show only here, when the last buffer goes out.
    if (written && (std::fflush(file) != 0 || std::ferror(file) != 0)) {
        *error = std::strerror(errno);
        written = false;
    }
    if (written && fsync(fd) != 0) {
        *error = std::strerror(errno);
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        *error = std::strerror(errno);
        written = false;
    }
    if (written) {
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            *error = std::strerror(errno);
            written = false;
        }
    }
    if (!written) {
        unlink(temporary.c_str());
    }
    return written;
}
