// SPDX-License-Identifier: Apache-2.0
#include "player/save_picture.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/user/message_box.h"
#include "player/player_state.h"
#include "player/player_window.h"
#include "render/picture_png.h"
#include "render/present.h"
#include "resources/caption.h"
#include "sequence/sequence_files.h"

namespace {

constexpr UINT savedLineMs = 3000;

const char* ViewName(ViewMode view) {
    switch (view) {
        case ModeLumaDifference:
            return "difference";
        case ModeLuma:
            return "luma";
        case ModeChroma:
            return "chroma";
        default:
            return "colour";
    }
}

// The current folder, or empty with `error` set.
std::string CurrentFolder(std::string* error) {
    std::string folder(PATH_MAX, '\0');
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            *error = std::strerror(errno);
            return std::string();
        }
        // ERANGE means only that the path did not fit, so the buffer doubles and the call is
        // repeated; any other error ends the search.
        folder.resize(folder.size() * 2);
    }
    // Cuts off the zero bytes left after the path, which would otherwise end up inside the joined
    // file name.
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    // The root folder already ends in a slash: "/" and "a.png" give "/a.png", not "//a.png".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Tries the current folder, then the pictures folder. Returns the path written, or empty with
// `failure` saying what went wrong where.
std::string WriteWhereAllowed(const std::string& name, const BYTE* pixels, LONG pitch, int width,
                              int height, std::string* failure) {
    // A name too long for the folder loses bytes of the sequence's name, never the frame's and
    // the view's ("_f0042_luma").
    const size_t frameAndView = name.size() - 4 - name.rfind("_f");
    std::string error;
    const std::string here = CurrentFolder(&error);
    if (!here.empty()) {
        const std::string path = InFolder(here, name);
        std::string written;
        if (WritePicturePng(path, frameAndView, pixels, pitch, width, height, &written, &error)) {
            return written;
        }
        *failure = path + ": " + error;
    } else {
        *failure = "the current folder: " + error;
    }
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures == nullptr || *pictures == '\0') {
        *failure += "\r\n(XDG_PICTURES_DIR is not set)";
        return std::string();
    }
    const std::string path = InFolder(pictures, name);
    std::string written;
    if (WritePicturePng(path, frameAndView, pixels, pitch, width, height, &written, &error)) {
        return written;
    }
    *failure += "\r\n" + path + ": " + error;
    return std::string();
}

}  // namespace

std::string PictureFileName(const char* sequencePath, uint32_t frame, ViewMode view,
                            uint16_t intensityShift) {
    std::string stem = sequencePath != nullptr ? sequencePath : "";
    const size_t slash = stem.rfind('/');
    if (slash != std::string::npos) {
        stem.erase(0, slash + 1);
    }
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem.erase(dot);
    }
    if (stem.empty()) {
        stem = "tovelix";
    }
    char suffix[48];
    if (view == ModeLumaDifference) {
        // Pictures of one frame at two intensities are two different pictures.
        std::snprintf(suffix, sizeof(suffix), "_f%04u_%s%u.png", static_cast<unsigned>(frame),
                      ViewName(view), static_cast<unsigned>(intensityShift));
    } else {
        std::snprintf(suffix, sizeof(suffix), "_f%04u_%s.png", static_cast<unsigned>(frame),
                      ViewName(view));
    }
    return stem + suffix;
}

void SaveShownPicture(HWND window) {
    const int width = PictureWidth();
    const int height = player.frameHeight;
    const LONG pitch = 4 * width;
    if (width == 0 || height == 0) {
        return;
    }
    std::unique_ptr<BYTE[]> pixels(
        new (std::nothrow) BYTE[static_cast<size_t>(pitch) * static_cast<size_t>(height)]);
    if (!pixels) {
        MessageBoxA(window, "Not enough memory to save the picture!", programCaption,
                    MB_ICONERROR | MB_OK);
        return;
    }
    // The buffers hold the frame read ahead; the shown one is read back for the conversion and
    // stays, as after any redraw: the next tick shows it once more and goes on from there.
    player.nextFrame = player.shownFrame;
    LoadFrame();
    ConvertLoadedFrame(pixels.get(), pitch, TRUE);

    const std::string name = PictureFileName(player.slots[0].path, player.shownFrame,
                                             player.viewMode, player.intensityShift);
    std::string failure;
    const std::string path = WriteWhereAllowed(name, pixels.get(), pitch, width, height, &failure);
    if (path.empty()) {
        const std::string text = "The picture could not be saved!\r\n" + failure;
        MessageBoxA(window, text.c_str(), programCaption, MB_ICONERROR | MB_OK);
        return;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    // The line has room for so much; the end of the path, which names the file, is what counts.
    std::string line = "Saved " + path;
    constexpr size_t room = sizeof(player.secondLineMessage) - 1;
    if (line.size() > room) {
        line = "Saved ..." + path.substr(path.size() - (room - 9));
    }
    ShowSecondLine(window, line.c_str(), savedLineMs);
}
