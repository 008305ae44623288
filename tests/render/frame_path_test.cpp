// The road of a frame to the screen in one pass (the frame surface scaled straight onto the
// screen) against the two stages it stands for: the blit into the hidden page, then the page
// scaled onto the screen.
#include <random>
#include <string>
#include <vector>

#include "render/present.h"
#include "tests/render/present_fixture.h"

namespace {

struct FramePathCase {
    int32_t sequences;
    DisplayScale scale;
    DWORD bits;
    DWORD modeWidth;
    DWORD modeHeight;
};

std::string CaseName(const ::testing::TestParamInfo<FramePathCase>& info) {
    const FramePathCase& c = info.param;
    const char* scale = c.scale == ScaleFit ? "Fit" : nullptr;
    std::string name = std::to_string(c.sequences) + "Cif";
    name += scale != nullptr ? scale : std::to_string(static_cast<int>(c.scale) - '0') + "x";
    return name + "_" + std::to_string(c.bits) + "Bits_" + std::to_string(c.modeWidth) + "x" +
           std::to_string(c.modeHeight);
}

class FramePathTest : public PlayerDisplayFixture,
                      public ::testing::WithParamInterface<FramePathCase> {
  protected:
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
    player.timerRunning = TRUE;
    player.framesPerSecond = 100;
    LoadNoise(1);
    ClearBackBuffer(window);
    PresentFrame(window);
    DrawInfoLine(TRUE);
    FlipPages();
    ClearBackBuffer(window);
    ExpectOnePassEqualsTwoStages("after a change of view");
    for (uint32_t frame = 2; frame <= 3; ++frame) {
        LoadNoise(frame);
        player.loadedFrame = frame;
        PresentFrame(window);
        DrawInfoLine(TRUE);
        FlipPages();
        ExpectOnePassEqualsTwoStages("frame " + std::to_string(frame));
    }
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
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scales, FramePathTest, ::testing::ValuesIn(FramePathCases()), CaseName);

}  // namespace
