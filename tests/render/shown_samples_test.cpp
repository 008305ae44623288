// SPDX-License-Identifier: Apache-2.0
// The frame converted for only the samples that reach the page against the frame converted
// whole and stretched by the blit: the same page, byte for byte, in every view, pair view,
// layout, depth, pixel size and placement.
#include "render/shown_samples.h"

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/user/message_box.h"
#include "render/present.h"
#include "tests/render/present_fixture.h"

namespace {

struct ShownCase {
    const char* name;
    uint32_t width;  // of one sequence
    uint32_t height;
    SampleLayout layout;
    uint32_t depth;
    int32_t sequences;
    ViewMode view;
    PairView pairView;
    DWORD pageWidth;
    DWORD pageHeight;
    DWORD bits;
    Placement placement;  // kZoomByScaleKey: by `scale`, F1 to F4 fitted when too large
    DisplayScale scale;
    LONG wipeX;  // the wipe's line; negative: the page's middle
    ColourMatrix matrix = ColourMatrix::Classic;
    ColourRange range = ColourRange::Limited;
};

void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr Placement kFit{Placement::kZoomFit, 0, 0};
constexpr Placement kByKey{};

// Frame `seed` of noise in every plane the layout fills (gray's chroma stays at its midpoint):
// a sample taken from the wrong place shows. With `contrast`, sequence 1 is light and sequence
// 2 dark, without colour, so that the wipe's line takes the colour the seam's pixels call for.
void LoadNoise(uint32_t seed, bool contrast) {
    const SequenceFormat& format = player.slots[0].format;
    const FrameGeometry geometry = GeometryOf(format);
    const bool words = format.bitDepth > 8;
    std::mt19937 random(seed);
    for (int32_t s = 0; s < player.sequenceCount; ++s) {
        SequenceSlot& slot = player.slots[s];
        for (BYTE* plane : {slot.lumaPlane, slot.chromaPlane1, slot.chromaPlane2}) {
            const bool luma = plane == slot.lumaPlane;
            if (!luma && StoresNoChroma(format.layout)) {
                continue;
            }
            const uint64_t bytes = luma ? geometry.lumaBytes : geometry.chromaBytes;
            for (uint64_t i = 0; i < bytes; ++i) {
                BYTE sample = static_cast<BYTE>(random());
                // The byte that decides a sample's value: the high one of a word.
                const bool top = !words || i % 2 == 1;
                if (contrast && luma && top) {
                    const BYTE light =
                        words ? static_cast<BYTE>((1u << (format.bitDepth - 8)) - 1) : BYTE{0xC0};
                    sample = s == 0 ? static_cast<BYTE>(sample | light) : BYTE(sample & 0x3F);
                    if (words && s == 1) {
                        sample = 0;
                    }
                } else if (contrast && !luma) {
                    sample = top ? static_cast<BYTE>(words ? 1u << (format.bitDepth - 9) : 128u)
                                 : BYTE{0};
                }
                plane[i] = sample;
            }
        }
    }
}

class ShownSamplesTest : public PlayerDisplayFixture,
                         public ::testing::WithParamInterface<ShownCase> {
  protected:
    void Open(const ShownCase& c) {
        platform::testing::AcceptDisplayModes({{c.pageWidth, c.pageHeight, c.bits}});
        player.slots[0].format = SequenceFormat{c.width, c.height, c.layout, c.depth};
        player.slots[1].format = player.slots[0].format;
        player.movieType = MovieTypeOf(player.slots[0].format);
        player.sequenceCount = c.sequences;
        SetGeometry();
        ASSERT_EQ(AllocatePlanes().status, SequenceOk);
        player.frameCount = 300;
        player.nextFrame = player.loadedFrame = 1;
        player.viewMode = c.view;
        player.intensityShift = 3;
        player.pairView = c.pairView;
        player.wipeX = c.wipeX;
        player.displayScale = c.scale;
        player.placement = c.placement;
        player.fittedScaleKeys = c.placement.zoom == Placement::kZoomByScaleKey ? TRUE : FALSE;
        player.infoLineOn = TRUE;
        player.colourMatrix = c.matrix;
        player.colourRange = c.range;
        TakeDisplay(c.pageWidth, c.pageHeight, c.bits);
        MakePrimary();
        AttachBack();
        MakeFrameSurface();
        QuerySecondInterface();
    }

    // The loaded frame shown as a change of view shows it, by `present`: the page it leaves.
    platform::testing::Pixels Show(void (*present)(HWND)) {
        ClearBackBuffer(window);
        present(window);
        DrawInfoLine(TRUE);
        FlipPages();
        return platform::testing::VisiblePage();
    }
};

// Where two pages first differ, or "" when they do not.
std::string FirstDifference(const platform::testing::Pixels& a,
                            const platform::testing::Pixels& b) {
    if (a.width != b.width || a.height != b.height) {
        return "the pages' sizes differ";
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(a.pixel(x, y)) + " against " +
                       std::to_string(b.pixel(x, y));
            }
        }
    }
    return "";
}

TEST_P(ShownSamplesTest, ThePageEqualsTheWholeConversionStretched) {
    const ShownCase& c = GetParam();
    Open(c);
    for (uint32_t frame = 1; frame <= 2; ++frame) {
        LoadNoise(frame, c.pairView == PairWipe);
        const platform::testing::Pixels whole = Show(PresentFrameWhole);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(FirstDifference(whole, Show(PresentFrame)), "") << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, ShownSamplesTest,
    ::testing::Values(
        // Fitted: shrunk by factors that are not whole, odd sizes, both pixel sizes.
        ShownCase{"PairFitNormal420", 301, 203, LayoutPlanar, 8, 2, ModeNormal, PairSideBySide, 320,
                  240, 32, kFit, ScaleFit, -1},
        ShownCase{"PairFitNormal420Bits24", 301, 203, LayoutPlanar, 8, 2, ModeNormal,
                  PairSideBySide, 320, 240, 24, kFit, ScaleFit, -1},
        ShownCase{"PairFitDifference10Bit", 301, 203, LayoutPlanar, 10, 2, ModeLumaDifference,
                  PairSideBySide, 320, 240, 32, kFit, ScaleFit, -1},
        ShownCase{"PairFitDifference10BitBits24", 301, 203, LayoutPlanar, 10, 2, ModeLumaDifference,
                  PairSideBySide, 320, 240, 24, kFit, ScaleFit, -1},
        ShownCase{"PairFitChroma10Bit", 301, 203, LayoutPlanar, 10, 2, ModeChroma, PairSideBySide,
                  320, 240, 32, kFit, ScaleFit, -1},
        ShownCase{"PairFitLuma12Bit", 301, 203, LayoutPlanar, 12, 2, ModeLuma, PairSideBySide, 320,
                  240, 32, kFit, ScaleFit, -1},
        ShownCase{"OneFitNormal16Bit", 301, 203, LayoutPlanar, 16, 1, ModeNormal, PairSideBySide,
                  160, 120, 32, kFit, ScaleFit, -1},
        ShownCase{"OneFitDifferenceIsLuma", 301, 203, LayoutPlanar, 8, 1, ModeLumaDifference,
                  PairSideBySide, 160, 120, 24, kFit, ScaleFit, -1},
        // Whole factors: every second and every fourth sample, the vector gathers' even steps.
        ShownCase{"OneHalved422Deep", 640, 360, LayoutPlanar422, 10, 1, ModeNormal, PairSideBySide,
                  320, 180, 32, kFit, ScaleFit, -1},
        ShownCase{"OneQuartered420", 640, 360, LayoutPlanar, 8, 1, ModeNormal, PairSideBySide, 160,
                  90, 32, kFit, ScaleFit, -1},
        ShownCase{"PairQuarteredDeep", 640, 360, LayoutPlanar, 10, 2, ModeNormal, PairSideBySide,
                  320, 180, 32, kFit, ScaleFit, -1},
        ShownCase{"PairThirdsChroma", 480, 270, LayoutPlanar, 8, 2, ModeChroma, PairSideBySide, 320,
                  180, 24, kFit, ScaleFit, -1},
        // Halved pairs, the fitted 1080p pair in small: chroma rows and runs of chroma columns
        // read where they lie; sequence 2's run from an odd column when the width is odd.
        ShownCase{"PairHalved420Bt709", 640, 360, LayoutPlanar, 8, 2, ModeNormal, PairSideBySide,
                  640, 360, 32, kFit, ScaleFit, -1, ColourMatrix::Bt709, ColourRange::Limited},
        ShownCase{"PairHalved420Bits24", 640, 360, LayoutPlanar, 8, 2, ModeNormal, PairSideBySide,
                  640, 360, 24, kFit, ScaleFit, -1},
        ShownCase{"PairHalvedOddWidthBt709Deep", 641, 361, LayoutPlanar, 10, 2, ModeNormal,
                  PairSideBySide, 641, 361, 32, kFit, ScaleFit, -1, ColourMatrix::Bt709,
                  ColourRange::Full},
        ShownCase{"PairHalvedOddWidthBt601Bits24", 641, 361, LayoutPlanar, 8, 2, ModeNormal,
                  PairSideBySide, 641, 361, 24, kFit, ScaleFit, -1, ColourMatrix::Bt601,
                  ColourRange::Limited},
        ShownCase{"PairHalvedChroma10BitBt2020", 640, 360, LayoutPlanar, 10, 2, ModeChroma,
                  PairSideBySide, 640, 360, 24, kFit, ScaleFit, -1, ColourMatrix::Bt2020,
                  ColourRange::Limited},
        ShownCase{"PairHalvedDifference", 640, 360, LayoutPlanar, 8, 2, ModeLumaDifference,
                  PairSideBySide, 640, 360, 32, kFit, ScaleFit, -1},
        ShownCase{"PairHalvedLuma10Bit", 640, 360, LayoutPlanar, 10, 2, ModeLuma, PairSideBySide,
                  640, 360, 32, kFit, ScaleFit, -1},
        // The standard matrices.
        ShownCase{"PairFitBt709Limited", 301, 203, LayoutPlanar, 10, 2, ModeNormal, PairSideBySide,
                  320, 240, 32, kFit, ScaleFit, -1, ColourMatrix::Bt709, ColourRange::Limited},
        ShownCase{"OneFitBt2020FullChroma", 301, 203, LayoutPlanar422, 12, 1, ModeChroma,
                  PairSideBySide, 160, 120, 24, kFit, ScaleFit, -1, ColourMatrix::Bt2020,
                  ColourRange::Full},
        ShownCase{"WipeZoom3Bt601", 301, 203, LayoutPlanar, 8, 2, ModeNormal, PairWipe, 160, 120,
                  32, Placement{3, 30, -20}, Scale1x, 70, ColourMatrix::Bt601, ColourRange::Full},
        // Every layout.
        ShownCase{"Fit444Deep", 301, 203, LayoutPlanar444, 12, 1, ModeNormal, PairSideBySide, 160,
                  120, 32, kFit, ScaleFit, -1},
        ShownCase{"FitGray", 301, 203, LayoutGray, 8, 2, ModeNormal, PairSideBySide, 320, 240, 32,
                  kFit, ScaleFit, -1},
        ShownCase{"FitPackedYuyv", 302, 203, LayoutPackedYuyv, 8, 1, ModeNormal, PairSideBySide,
                  160, 120, 24, kFit, ScaleFit, -1},
        ShownCase{"FitPackedUyvyPair", 302, 203, LayoutPackedUyvy, 8, 2, ModeChroma, PairSideBySide,
                  320, 240, 32, kFit, ScaleFit, -1},
        ShownCase{"FitSemiPlanar", 301, 203, LayoutSemiPlanarSwapped, 8, 1, ModeNormal,
                  PairSideBySide, 160, 120, 32, kFit, ScaleFit, -1},
        ShownCase{"FitBigEndian422", 301, 203, LayoutPlanar422Be, 10, 2, ModeLumaDifference,
                  PairSideBySide, 320, 240, 32, kFit, ScaleFit, -1},
        // One sequence of a pair alone, and wiped with its line.
        ShownCase{"SecondAloneFit", 301, 203, LayoutPlanar, 10, 2, ModeNormal, PairSecondAlone, 160,
                  120, 32, kFit, ScaleFit, -1},
        ShownCase{"SecondAloneDifference", 301, 203, LayoutPlanar, 10, 2, ModeLumaDifference,
                  PairSecondAlone, 160, 120, 32, kFit, ScaleFit, -1},
        ShownCase{"FirstAloneFit", 301, 203, LayoutPlanar, 8, 2, ModeLuma, PairFirstAlone, 160, 120,
                  24, kFit, ScaleFit, -1},
        ShownCase{"WipeFit", 301, 203, LayoutPlanar, 8, 2, ModeNormal, PairWipe, 160, 120, 32, kFit,
                  ScaleFit, -1},
        ShownCase{"WipeFitDifferenceNearTheLeft", 301, 203, LayoutPlanar, 10, 2, ModeLumaDifference,
                  PairWipe, 160, 120, 24, kFit, ScaleFit, 9},
        ShownCase{"WipeFitChromaAtTheRight", 301, 203, LayoutPlanar422, 8, 2, ModeChroma, PairWipe,
                  160, 120, 32, kFit, ScaleFit, 160},
        // Partly on the page: a true zoom, panned, from an odd column and row.
        ShownCase{"PairZoom1Panned", 301, 203, LayoutPlanar, 8, 2, ModeNormal, PairSideBySide, 160,
                  120, 32, Placement{1, -17, 9}, Scale1x, -1},
        ShownCase{"PairZoom1DifferenceAcrossTheMiddle", 301, 203, LayoutPlanar, 10, 2,
                  ModeLumaDifference, PairSideBySide, 160, 120, 32, Placement{1, 0, 0}, Scale1x,
                  -1},
        ShownCase{"PairZoom3DifferenceInTheSecond", 301, 203, LayoutPlanar, 10, 2,
                  ModeLumaDifference, PairSideBySide, 160, 120, 24, Placement{3, -400, 13}, Scale1x,
                  -1},
        ShownCase{"OneZoom3PannedOdd", 301, 203, LayoutPlanar422, 12, 1, ModeNormal, PairSideBySide,
                  160, 120, 32, Placement{3, 41, -37}, Scale1x, -1},
        ShownCase{"WipeZoom2LineAtTheLeftEdge", 301, 203, LayoutPlanar, 8, 2, ModeNormal, PairWipe,
                  160, 120, 32, Placement{2, 55, 0}, Scale1x, 0},
        ShownCase{"WipeZoom2DifferencePanned", 301, 203, LayoutPlanar, 10, 2, ModeLumaDifference,
                  PairWipe, 160, 120, 32, Placement{2, -60, 20}, Scale1x, 100},
        ShownCase{"PairZoom32WithValues", 301, 203, LayoutPlanar, 10, 2, ModeLumaDifference,
                  PairSideBySide, 320, 240, 32, Placement{32, -123, 45}, Scale1x, -1},
        ShownCase{"OneZoom64WithChromaValues", 301, 203, LayoutPlanar, 8, 1, ModeNormal,
                  PairSideBySide, 320, 240, 24, Placement{64, 77, -31}, Scale1x, -1},
        // Enlarged or one to one: all of it, as before.
        ShownCase{"CifPairFitEnlarged", 352, 288, LayoutPlanar, 8, 2, ModeNormal, PairSideBySide,
                  800, 600, 32, kByKey, ScaleFit, -1},
        ShownCase{"Cif2xKeyFitted", 352, 288, LayoutPlanar, 8, 2, ModeLumaDifference,
                  PairSideBySide, 640, 480, 24, kByKey, Scale2x, -1},
        ShownCase{"QcifPair1x", 176, 144, LayoutPlanar, 8, 2, ModeNormal, PairSideBySide, 640, 480,
                  32, kByKey, Scale1x, -1},
        ShownCase{"SmallFitEnlarged", 99, 77, LayoutPlanar444, 8, 1, ModeNormal, PairSideBySide,
                  320, 240, 32, kFit, ScaleFit, -1},
        // Wider than the page and shrunk to its width, but not as high.
        ShownCase{"WideFitByWidth", 1001, 51, LayoutPlanar, 8, 1, ModeNormal, PairSideBySide, 320,
                  240, 32, kFit, ScaleFit, -1}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

using ShownSamplesLockTest = ShownSamplesTest;

// A refused lock converts nothing: the page shows the frame converted last, where it showed it,
// also when that was only its shown samples.
TEST_F(ShownSamplesLockTest, ARefusedLockShowsTheFrameConvertedLastWhereItWasShown) {
    Open(ShownCase{"PairFit", 301, 203, LayoutPlanar, 10, 2, ModeNormal, PairSideBySide, 320, 240,
                   32, kFit, ScaleFit, -1});
    LoadNoise(1, false);
    const platform::testing::Pixels before = Show(PresentFrame);
    LoadNoise(2, false);
    platform::testing::FailDisplayCall("Lock", DDERR_SURFACELOST);
    platform::testing::QueueMessageBoxAnswer(IDOK);
    const platform::testing::Pixels refused = Show(PresentFrame);
    ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(FirstDifference(before, refused), "");
}

// Bands of rows on several threads write the bytes of one thread's conversion, the difference
// view's second half (which writes left of itself) and the first sequence's alone among them.
TEST_F(ShownSamplesLockTest, ThreadsGiveTheBytesOfOne) {
    for (const ViewMode view : {ModeNormal, ModeLumaDifference, ModeChroma}) {
        for (const PairView pairView : {PairSideBySide, PairFirstAlone}) {
            ReleasePlayer();
            player = PlayerState{};
            Open(ShownCase{"Pair", 1001, 701, LayoutPlanar, 10, 2, view, pairView, 320, 240, 32,
                           kFit, ScaleFit, -1});
            LoadNoise(3, false);
            const PictureOnPage placed = PlacementOnPage();
            const ShownSamples shown = ShownSamplesOf(placed, CurrentPlacementSizes());
            ASSERT_GE(shown.rows.size(), 64u);
            const LONG room = LeftRoom(shown);
            const LONG pitch = static_cast<LONG>(shown.columns.size() + room) * 4;
            std::vector<BYTE> one(static_cast<size_t>(pitch) * shown.rows.size(), 0x11);
            std::vector<BYTE> four(one.size(), 0x22);
            ConvertShownSamplesOn(shown, one.data() + room * 4, pitch, TRUE, 1);
            ConvertShownSamplesOn(shown, four.data() + room * 4, pitch, TRUE, 4);
            for (size_t r = 0; r < shown.rows.size(); ++r) {
                const auto begin = static_cast<ptrdiff_t>(r * pitch + room * 4);
                ASSERT_TRUE(std::equal(one.begin() + begin,
                                       one.begin() + begin + shown.columns.size() * 4,
                                       four.begin() + begin))
                    << "view " << view << ", pair view " << pairView << ", row " << r;
            }
        }
    }
}

}  // namespace
