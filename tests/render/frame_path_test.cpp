// SPDX-License-Identifier: Apache-2.0
// The road of a frame to the screen in one pass (the frame surface scaled straight onto the
// screen) against the two stages it stands for: the blit into the hidden page, then the page
// scaled onto the screen.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "render/present.h"
#include "tests/render/present_fixture.h"

namespace {

struct FramePathCase {
    int32_t sequences;
    DisplayScale scale;
    DWORD bits;
    DWORD modeWidth;
    DWORD modeHeight;
    PairView view = PairSideBySide;
};

std::string NameOf(const FramePathCase& c) {
    const char* scale = c.scale == ScaleFit ? "Fit" : nullptr;
    std::string name = std::to_string(c.sequences) + "Cif";
    name += scale != nullptr ? scale : std::to_string(static_cast<int>(c.scale) - '0') + "x";
    name += c.view == PairWipe ? "Wiped" : c.view == PairSecondAlone ? "BAlone" : "";
    return name + "_" + std::to_string(c.bits) + "Bits_" + std::to_string(c.modeWidth) + "x" +
           std::to_string(c.modeHeight);
}

std::string CaseName(const ::testing::TestParamInfo<FramePathCase>& info) {
    return NameOf(info.param);
}

void PrintTo(const FramePathCase& c, std::ostream* out) {
    *out << NameOf(c);
}

// Noise in every plane: a wrong pixel anywhere shows.
void LoadNoise(uint32_t seed) {
    std::mt19937 random(seed);
    for (int32_t s = 0; s < player.sequenceCount; ++s) {
        SequenceSlot& slot = player.slots[s];
        for (BYTE* plane : {slot.lumaPlane, slot.chromaPlane1, slot.chromaPlane2}) {
            const size_t size = plane == slot.lumaPlane ? player.lumaSize : player.chromaSize;
            for (size_t i = 0; i < size; ++i) {
                plane[i] = static_cast<BYTE>(random());
            }
        }
    }
}

// Frame `frame` of noise shown as playback shows it, at 100 frames a second.
void ShowNoiseFrame(HWND window, uint32_t frame) {
    player.timerRunning = TRUE;
    player.framesPerSecond = 100;
    LoadNoise(frame);
    player.loadedFrame = frame;
    PresentFrame(window);
    DrawInfoLine(TRUE);
    FlipPages();
}

class FramePathTest : public PlayerDisplayFixture,
                      public ::testing::WithParamInterface<FramePathCase> {
  protected:
    // The screen as the display paints it now, against the screen painted again once the
    // visible page holds in its memory what the blit stands for: the two stages.
    void ExpectOnePassEqualsTwoStages(const std::string& step) {
        const auto onePass = platform::testing::PaintedScreen(1920, 1080);
        const auto window = platform::testing::ScreenImage();
        const auto page = platform::testing::VisiblePage();  // writes the blit into the page
        const auto twoStages = platform::testing::PaintedScreen(1920, 1080);
        ASSERT_EQ(onePass.width, 1920) << step;
        ASSERT_EQ(twoStages.width, 1920) << step;
        int wrong = 0;
        for (size_t i = 0; i < onePass.rgb.size(); ++i) {
            wrong += onePass.rgb[i] != twoStages.rgb[i];
        }
        EXPECT_EQ(wrong, 0) << step << ": pixels of the 1920 x 1080 screen that differ";
        // The test's own 800 x 800 window likewise.
        const auto windowAgain = platform::testing::PaintedScreen(window.width, window.height);
        EXPECT_EQ(window.rgb, windowAgain.rgb) << step << ": the window";
        ASSERT_FALSE(page.empty());
    }
};

// Pattern 2 (a change of view) and then pattern 1 (playback) twice, each frame different, the
// info line on: the screen shows exactly what the two stages would have put there.
TEST_P(FramePathTest, OnePassToTheScreenGivesThePixelsOfTheTwoStages) {
    const FramePathCase& c = GetParam();
    platform::testing::AcceptDisplayModes({{c.modeWidth, c.modeHeight, c.bits}});
    StartDisplay(MovieCif, c.sequences, c.modeWidth, c.modeHeight, c.bits);
    player.displayScale = c.scale;
    player.pairView = c.view;
    ClearBackBuffer(window);
    ShowNoiseFrame(window, 1);
    ClearBackBuffer(window);
    ExpectOnePassEqualsTwoStages("after a change of view");
    for (uint32_t frame = 2; frame <= 3; ++frame) {
        ShowNoiseFrame(window, frame);
        ExpectOnePassEqualsTwoStages("frame " + std::to_string(frame));
    }
    // The wipe's line moved by the pointer, over the info line's rows too: the line on one
    // page, where it was on the other.
    player.wipeX = 101;
    ShowNoiseFrame(window, 4);
    ExpectOnePassEqualsTwoStages("frame 4");
    player.wipeX = 7;
    ShowNoiseFrame(window, 5);
    ExpectOnePassEqualsTwoStages("frame 5");
    // The info line redrawn on the visible page alone (a change of rate).
    player.framesPerSecond = 99;
    DrawInfoLine(FALSE);
    ExpectOnePassEqualsTwoStages("info line on the visible page");
}

std::vector<FramePathCase> FramePathCases() {
    std::vector<FramePathCase> cases;
    for (const int32_t sequences : {1, 2}) {
        for (const DisplayScale scale : {Scale1x, Scale2x, Scale3x, Scale4x, ScaleFit}) {
            for (const DWORD bits : {24u, 32u}) {
                cases.push_back({sequences, scale, bits, 800, 600});
                cases.push_back({sequences, scale, bits, 640, 480});
            }
        }
    }
    for (const PairView view : {PairWipe, PairSecondAlone}) {
        for (const DisplayScale scale : {Scale1x, Scale2x, Scale3x, ScaleFit}) {
            for (const DWORD bits : {24u, 32u}) {
                cases.push_back({2, scale, bits, 800, 600, view});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scales, FramePathTest, ::testing::ValuesIn(FramePathCases()), CaseName);

using ShownRegionTest = PlayerDisplayFixture;

// Which pixels of the 800 x 800 screen the last shown region covers.
std::vector<bool> ShownPixels() {
    std::vector<bool> shown(800 * 800, false);
    for (const auto& part : platform::testing::LastShownRegion()) {
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                shown[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] = true;
            }
        }
    }
    return shown;
}

// Playing, only what changed goes to the window system: a change of view shows the whole
// page, borders included; after that a frame shows its picture, and of the info line over it
// only the pixels that changed (the frame number's last digit); the black borders are not sent
// again.
TEST_F(ShownRegionTest, APlayedFrameShowsItsPictureAndNotTheBorders) {
    StartDisplay(MovieCif, 1);  // 800 x 600, on the 800 x 800 screen from row 100
    player.displayScale = ScaleFit;
    ClearBackBuffer(window);
    ShowNoiseFrame(window, 1);
    std::vector<bool> shown = ShownPixels();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 800 * 600);
    ClearBackBuffer(window);
    ShowNoiseFrame(window, 2);
    ShowNoiseFrame(window, 3);
    // The picture covers the page's columns 33 to 765, all of its rows.
    shown = ShownPixels();
    // Where the info line lies, in the context's font: its cells, and the frame number's last
    // digit (its 13th character).
    HDC dc = nullptr;
    ASSERT_EQ(player.backSurface->GetDC(&dc), DD_OK);
    const char* line = player.infoText[player.pageToggle];
    SIZE cells{};
    SIZE beforeDigit{};
    SIZE withDigit{};
    GetTextExtentPoint32A(dc, line, static_cast<int>(std::strlen(line)), &cells);
    GetTextExtentPoint32A(dc, line, 12, &beforeDigit);
    GetTextExtentPoint32A(dc, line, 13, &withDigit);
    player.backSurface->ReleaseDC(dc);
    ASSERT_EQ(std::string(line, 13), "  Frame #   3");
    int outsideThePicture = 0;
    int missedOfThePicture = 0;
    int ofTheCells = 0;
    int outsideTheDigit = 0;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool picture = x >= 33 && x < 766 && y >= 100 && y < 700;
            const bool inCells = x < cells.cx && y >= 100 && y < 100 + cells.cy;
            const bool on = shown[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
            outsideThePicture += on && !picture;
            missedOfThePicture += picture && !inCells && !on;
            ofTheCells += on && inCells;
            outsideTheDigit += on && inCells && (x < beforeDigit.cx || x >= withDigit.cx);
        }
    }
    EXPECT_EQ(outsideThePicture, 0);
    EXPECT_EQ(missedOfThePicture, 0);
    EXPECT_GT(ofTheCells, 0);
    EXPECT_EQ(outsideTheDigit, 0);
}

}  // namespace
