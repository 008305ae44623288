// SPDX-License-Identifier: Apache-2.0
// A real player on the offscreen platform, started from sequence files written by the test,
// for the tests of the player's start and of its keys and timer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/process.h"
#include "platform/testing/allocation_seam.h"
#include "platform/testing/display_seam.h"
#include "platform/testing/file_seam.h"
#include "platform/testing/message_box_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "player/release_player.h"
#include "player/start_player.h"
#include "render/convert.h"
#include "render/loaded_frame.h"
#include "tests/render/present_fixture.h"

namespace player_testing {

// Frame k (from 1) of a test sequence is flat: luma FrameLuma(k) plus the sequence's offset,
// neutral chroma, so that the colour view shows it as that grey.
inline int FrameLuma(int frame) {
    return 20 + 10 * frame;
}

inline void WriteFlatSequence(const std::filesystem::path& path, int width, int height, int frames,
                              int lumaOffset = 0) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    const std::vector<unsigned char> chroma(width * height / 2, 128);
    for (int frame = 1; frame <= frames; ++frame) {
        const std::vector<unsigned char> luma(
            width * height, static_cast<unsigned char>(FrameLuma(frame) + lumaOffset));
        std::fwrite(luma.data(), 1, luma.size(), file);
        std::fwrite(chroma.data(), 1, chroma.size(), file);
    }
    ASSERT_EQ(std::fclose(file), 0);
}

// The grey value of a pixel of the page; -1 when it is not grey.
inline int Grey(const platform::testing::Pixels& page, int x, int y) {
    const uint32_t pixel = page.pixel(x, y);
    const int red = static_cast<int>((pixel >> 16) & 0xff);
    const int green = static_cast<int>((pixel >> 8) & 0xff);
    const int blue = static_cast<int>(pixel & 0xff);
    return red == green && green == blue ? green : -1;
}

class PlayerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSeams();
        player = PlayerState{};
        player.infoLineOn = TRUE;
        allocationsBefore = platform::testing::LiveAllocations();
        filesBefore = platform::testing::OpenFileHandles();
        surfacesBefore = platform::testing::LiveSurfaces();
        displayObjectsBefore = platform::testing::LiveDisplayObjects();
        windowsBefore = platform::testing::LiveWindows();
        std::string name = "/tmp/tovelix-player-XXXXXX";
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
    }

    void TearDown() override {
        // The player's window goes even when no question told the test which it is: one left
        // showing over the screen would take the pointer's entry, and the keys, of later tests.
        for (HWND made : platform::testing::LiveWindows()) {
            if (std::find(windowsBefore.begin(), windowsBefore.end(), made) ==
                windowsBefore.end()) {
                DestroyWindow(made);
            }
        }
        ReleasePlayer();
        // The quit message of the destroyed window, and anything else left, must not reach the
        // next test.
        MSG message{};
        while (platform::testing::PeekMessage(&message)) {
        }
        ResetSeams();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static void ResetSeams() {
        platform::testing::ResetDisplaySeam();
        platform::testing::ResetMessageBoxSeam();
        platform::testing::ResetWindowSeam();
        platform::testing::ResetAllocationSeam();
    }

    std::string Write(const char* name, int width, int height, int frames, int lumaOffset = 0) {
        const std::filesystem::path path = folder / name;
        WriteFlatSequence(path, width, height, frames, lumaOffset);
        return path.string();
    }

    // StartPlayer on these paths, as the command line names them.
    int Start(const std::vector<std::string>& paths) {
        arguments = {"tovelix"};
        arguments.insert(arguments.end(), paths.begin(), paths.end());
        entries.clear();
        for (std::string& argument : arguments) {
            entries.push_back(argument.data());
        }
        entries.push_back(nullptr);
        return StartPlayer(GetModuleHandleA(nullptr), SW_SHOW,
                           static_cast<int32_t>(arguments.size()), entries.data());
    }

    // StartPlayer on sequences named without an extension, answering the movie-type question
    // with `answer` (IDYES: CIF, IDNO: QCIF). The question's owner is the player window, which
    // the test needs for its messages; it is kept in `window`.
    int StartAsking(const std::vector<std::string>& paths, int answer) {
        platform::testing::QueueMessageBoxAnswer(answer);
        const int result = Start(paths);
        const auto& boxes = platform::testing::ShownMessageBoxes();
        if (!boxes.empty()) {
            window = boxes[0].owner;
        }
        return result;
    }

    // A running player on `frames` CIF frames (two sequences when `pair`, the second brighter
    // by `offset`), active, with no box left on the record.
    void StartRunning(int frames, bool pair = false, int offset = 1) {
        std::vector<std::string> paths{Write("first.yuv", 352, 288, frames)};
        if (pair) {
            paths.push_back(Write("second.yuv", 352, 288, frames, offset));
        }
        ASSERT_EQ(StartAsking(paths, IDYES), 1);
        ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 1u);
        ASSERT_NE(window, nullptr);
        platform::testing::ResetMessageBoxSeam();
        Send(WM_ACTIVATEAPP, TRUE);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        MSG posted{window, message, wParam, lParam, 0, {0, 0}};
        return DispatchMessageA(&posted);
    }

    LRESULT Key(WPARAM key) { return Send(WM_KEYDOWN, key); }
    void Tick() { Send(WM_TIMER, 1); }

    // The frame number the visible page shows in the middle of sequence 1's picture at 1x;
    // -1 when it shows none of the test frames.
    int VisibleFrame() const {
        const platform::testing::Pixels page = platform::testing::VisiblePage();
        if (page.empty()) {
            return -1;
        }
        const int pictureWidth = player.frameWidth * (player.sequenceCount > 1 ? 2 : 1);
        const int x = (page.width - pictureWidth) / 2 + player.frameWidth / 2;
        const int grey = Grey(page, x, page.height / 2);
        for (int frame = 1; FrameLuma(frame) <= 255; ++frame) {
            if (grey >= 0 && grey == ShownGrey(FrameLuma(frame))) {
                return frame;
            }
        }
        return -1;
    }

    // The grey that the player's conversion, under the colour equations the record holds, makes
    // of 8-bit luma `luma` with neutral chroma: the sample itself in the classic arithmetic,
    // stretched from limited range under the standard matrices.
    static int ShownGrey(int luma) {
        ConvertParameters parameters = ConvertParametersOfPlayer();
        parameters.width = 1;
        parameters.height = 1;
        parameters.bitDepth = 8;
        parameters.sequences = 1;
        parameters.view = ModeNormal;
        const BYTE y = static_cast<BYTE>(luma);
        const BYTE neutral = 128;
        const FramePlanes planes = PackedFramePlanes(&y, &neutral, &neutral, parameters);
        BYTE pixel[4] = {};
        ConvertPicture32(&planes, parameters, AllRows(parameters), pixel, 4);
        return pixel[0] == pixel[1] && pixel[1] == pixel[2] ? pixel[0] : -1;
    }

    // Whether the info line's white text is on the visible page, at its top left.
    static bool InfoLineVisible() {
        const platform::testing::Pixels page = platform::testing::VisiblePage();
        for (int y = 0; y < 20 && y < page.height; ++y) {
            for (int x = 0; x < 400 && x < page.width; ++x) {
                if (Grey(page, x, y) == 255) {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether a quit message waits in the queue (the player window's, posted when it was
    // destroyed); takes everything queued.
    static bool QuitMessageQueued() {
        MSG message{};
        bool quit = false;
        while (platform::testing::PeekMessage(&message)) {
            quit = quit || message.message == WM_QUIT;
        }
        return quit;
    }

    // Nothing of the player is held any more: every block, file, surface and display object it
    // obtained is given back.
    void ExpectAllReleased() const {
        ExpectNoPlayerObjectsHeld();
        EXPECT_EQ(platform::testing::LiveAllocations(), allocationsBefore);
        EXPECT_EQ(platform::testing::OpenFileHandles(), filesBefore);
        EXPECT_EQ(platform::testing::LiveSurfaces(), surfacesBefore);
        EXPECT_EQ(platform::testing::LiveDisplayObjects(), displayObjectsBefore);
    }

    std::filesystem::path folder;
    std::vector<std::string> arguments;
    std::vector<char*> entries;
    HWND window = nullptr;
    long allocationsBefore = 0;
    long filesBefore = 0;
    long surfacesBefore = 0;
    long displayObjectsBefore = 0;
    std::vector<HWND> windowsBefore;
};

}  // namespace player_testing
