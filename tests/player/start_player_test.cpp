// SPDX-License-Identifier: Apache-2.0
#include "player/start_player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display/ddraw.h"
#include "platform/testing/allocation_seam.h"
#include "platform/testing/display_seam.h"
#include "platform/testing/message_box_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/message_box.h"
#include "player/player_state.h"
#include "render/inspector_line.h"
#include "render/present.h"
#include "sequence/sequence_files.h"
#include "tests/player/start_player_fixture.h"

namespace {

using platform::testing::DisplayMode;
using player_testing::PlayerFixture;

// Runs StartPlayer on sequence files written for each test and reads the result from the global
// player record, the surfaces and the visible page. What the start should find, such as a size, a
// switched-off line or a failing call, is set before it; answers to message boxes are queued
// before it too, because the start asks while it runs. The handle in `window` is known only from a
// box's owner, so a start without a box leaves it null. Successful starts are judged by display
// mode, surfaces and picture, failed ones by their message and by everything being given back.
DDSURFACEDESC SizeOf(IDirectDrawSurface* surface) {
    DDSURFACEDESC desc{};
    // DirectDraw structures carry their own size, which the caller fills in before the call.
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    EXPECT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
    return desc;
}

class StartPlayerTest : public PlayerFixture {};

TEST_F(StartPlayerTest, ShowsFrameOnePausedAtOneToOneWithFrameTwoReadAhead) {
    ASSERT_EQ(StartAsking({Write("clip.yuv", 352, 288, 4)}, IDYES), 1);
    EXPECT_EQ(platform::testing::ShownMessageBoxes().size(), 1u) << "only the question";
    EXPECT_EQ(player.viewMode, ModeNormal);
    EXPECT_EQ(player.displayScale, Scale1x);
    EXPECT_EQ(player.shownFrame, 1u);
    // Frame 2 is already in the planes while frame 1 is on the screen, so loadedFrame and
    // shownFrame differ from the very start.
    EXPECT_EQ(player.loadedFrame, 2u);
    EXPECT_EQ(player.nextFrame, 2u);
    EXPECT_EQ(player.pageToggle, 1) << "one flip since the start";
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(VisibleFrame(), 1);
    EXPECT_TRUE(InfoLineVisible());
    // The text is kept per page, so the index is that of the page now shown. The frame number and
    // the count are padded to four places.
    EXPECT_STREQ(player.infoText[player.pageToggle], "  Frame #   1 of    4, 10 fps (stopped)  ");
    // The picture at 1x in the middle of the 800 x 600 page: 224..575 by 156..443.
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    // The edges are (800 - 352) / 2 = 224 and (600 - 288) / 2 = 156. Two opposite corners must be
    // grey 30 and the pixels just beyond the left and lower edges black, which catches a picture
    // off by one.
    EXPECT_EQ(player_testing::Grey(page, 224, 156), player_testing::FrameLuma(1));
    EXPECT_EQ(player_testing::Grey(page, 575, 443), player_testing::FrameLuma(1));
    EXPECT_EQ(player_testing::Grey(page, 223, 300), 0);
    EXPECT_EQ(player_testing::Grey(page, 400, 444), 0);
}

TEST_F(StartPlayerTest, WithTheInfoLineOffNoLineIsDrawn) {
    player.infoLineOn = FALSE;
    ASSERT_EQ(StartAsking({Write("clip.yuv", 352, 288, 2)}, IDYES), 1);
    EXPECT_EQ(VisibleFrame(), 1);
    EXPECT_FALSE(InfoLineVisible());
}

TEST_F(StartPlayerTest, AOneFrameSequenceReadsFrameOneAhead) {
    ASSERT_EQ(StartAsking({Write("still.yuv", 352, 288, 1)}, IDYES), 1);
    EXPECT_EQ(player.shownFrame, 1u);
    // There is no frame 2, so the read-ahead goes round to frame 1.
    EXPECT_EQ(player.loadedFrame, 1u);
}

TEST_F(StartPlayerTest, ASecondSequenceThatCannotBeOpenedLeavesTheFirstAloneWithoutAMessage) {
    ASSERT_EQ(
        StartAsking({Write("clip.yuv", 352, 288, 2), (folder / "missing.yuv").string()}, IDYES), 1);
    EXPECT_EQ(platform::testing::ShownMessageBoxes().size(), 1u) << "only the question";
    // The second path must leave no trace: one sequence, and a surface 352 wide and not 704.
    EXPECT_EQ(player.sequenceCount, 1);
    EXPECT_EQ(SizeOf(player.frameSurface).dwWidth, 352u);
}

TEST_F(StartPlayerTest, CancelOnTheMovieTypeQuestionEndsWithoutAMessage) {
    // Cancel is the user's own choice, so the result is 0 as for a failure but no error box
    // follows.
    EXPECT_EQ(StartAsking({Write("clip.yuv", 352, 288, 2)}, IDCANCEL), 0);
    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "only the question";
    EXPECT_EQ(boxes[0].flags, MB_ICONQUESTION | MB_YESNOCANCEL);
    EXPECT_NE(boxes[0].owner, nullptr);
    ExpectAllReleased();
    EXPECT_TRUE(QuitMessageQueued());
    // StartAsking stored the handle of a window that is destroyed by now; nothing may be sent to
    // it.
    window = nullptr;
}

TEST_F(StartPlayerTest, ARateInTheNameIsTheStartingRate) {
    ASSERT_EQ(StartAsking({Write("clip_25fps.yuv", 352, 288, 2)}, IDYES), 1);
    // The 25 is read from 25fps in the name; without it the rate would be 10, as in the first
    // test.
    EXPECT_EQ(player.framesPerSecond, 25u);
    EXPECT_STREQ(player.infoText[player.pageToggle], "  Frame #   1 of    2, 25 fps (stopped)  ");
}

TEST_F(StartPlayerTest, ASecondSequenceNamedAnotherSizeGivesOneBoxAndTheFirstAlone) {
    const std::string first = Write("orig_352x288.yuv", 352, 288, 3);
    const std::string second = Write("dec_176x144.yuv", 176, 144, 3);
    // Both names carry a size, so the movie-type question does not come up and this answer goes to
    // the warning.
    platform::testing::QueueMessageBoxAnswer(IDOK);
    ASSERT_EQ(Start({first, second}), 1);
    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    window = boxes[0].owner;
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(boxes[0].flags, MB_ICONWARNING | MB_OK);
    EXPECT_NE(boxes[0].text.find("352x288"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("176x144"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(player.sequenceCount, 1);
    EXPECT_EQ(player.frameCount, 3u);
    EXPECT_EQ(SizeOf(player.frameSurface).dwWidth, 352u);
    EXPECT_EQ(VisibleFrame(), 1);
}

TEST_F(StartPlayerTest, ASizeOutOfRangeIsRefusedWithThePathAndTheSize) {
    // The name wins over the contents: the file holds one CIF frame, but 20000 is above the limit
    // of 16384, so the start refuses it although 16 is in range.
    const std::string path = Write("clip_20000x16.yuv", 352, 288, 1);
    platform::testing::QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(Start({path}), 0);
    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unsupported picture size 20000x16 (read from the name) for \"" +
                                 path + "\"!\r\nWidth and height must each be 2 to 16384.");
    EXPECT_EQ(boxes[0].flags, MB_ICONERROR | MB_OK);
    ExpectAllReleased();
    EXPECT_TRUE(QuitMessageQueued()) << "the window was not destroyed";
}

// modesTried counts the accepted attempt as well as the refused ones before it; width, height and
// use32Bpp describe the mode that is left in force.
struct ModeCase {
    const char* name;
    std::vector<DisplayMode> accepted;
    DWORD width;
    DWORD height;
    BOOL use32Bpp;
    int modesTried;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class StartPlayerModeTest : public PlayerFixture, public ::testing::WithParamInterface<ModeCase> {};

// The player asks for 800 x 600 and then 640 x 480 at 24 bits, then for the same two at 32 bits.
// For Only32Bit the first two are refused and the third is taken, hence 3 calls and an 800 x 600
// page.
TEST_P(StartPlayerModeTest, TakesTheFirstAcceptedModeOfFour) {
    platform::testing::AcceptDisplayModes(GetParam().accepted);
    ASSERT_EQ(StartAsking({Write("clip.yuv", 352, 288, 2)}, IDYES), 1);
    EXPECT_EQ(player.use32Bpp, GetParam().use32Bpp);
    EXPECT_EQ(platform::testing::DisplayCallCount("SetDisplayMode"), GetParam().modesTried);
    const DDSURFACEDESC back = SizeOf(player.backSurface);
    EXPECT_EQ(back.dwWidth, GetParam().width);
    EXPECT_EQ(back.dwHeight, GetParam().height);
    EXPECT_EQ(SizeOf(player.frameSurface).dwRGBBitCount, GetParam().use32Bpp ? 32u : 24u);
    EXPECT_EQ(VisibleFrame(), 1);
}

const DisplayMode large24{800, 600, 24};
const DisplayMode small24{640, 480, 24};
const DisplayMode large32{800, 600, 32};
const DisplayMode small32{640, 480, 32};

// Each case after the first drops one more mode from the front of the player's order, so the
// number of attempts goes from 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartPlayerModeTest,
    ::testing::Values(
        ModeCase{"AllAccepted", {large24, small24, large32, small32}, 800, 600, FALSE, 1},
        ModeCase{"Large24Refused", {small24, large32, small32}, 640, 480, FALSE, 2},
        ModeCase{"Only32Bit", {large32, small32}, 800, 600, TRUE, 3},
        ModeCase{"OnlySmall32", {small32}, 640, 480, TRUE, 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct SurfaceCase {
    const char* name;
    int answer;  // to the movie-type question: IDYES CIF, IDNO QCIF
    int width;
    int height;
    bool pair;
    DWORD surfaceWidth;
    DWORD surfaceHeight;
};

void PrintTo(const SurfaceCase& c, std::ostream* out) {
    *out << c.name;
}

class StartPlayerSurfaceTest : public PlayerFixture,
                               public ::testing::WithParamInterface<SurfaceCase> {};

// Two sequences double the width and leave the height: two QCIF pictures of 176 x 144 need 352 x
// 144. frameSurface2 is a second interface to the same surface, so it is checked only for being
// there.
TEST_P(StartPlayerSurfaceTest, FrameSurfaceHoldsTheSequencesSideBySide) {
    const SurfaceCase& test = GetParam();
    std::vector<std::string> paths{Write("first.yuv", test.width, test.height, 2)};
    if (test.pair) {
        paths.push_back(Write("second.yuv", test.width, test.height, 2));
    }
    ASSERT_EQ(StartAsking(paths, test.answer), 1);
    const DDSURFACEDESC frame = SizeOf(player.frameSurface);
    EXPECT_EQ(frame.dwWidth, test.surfaceWidth);
    EXPECT_EQ(frame.dwHeight, test.surfaceHeight);
    EXPECT_NE(player.frameSurface2, nullptr);
    EXPECT_EQ(VisibleFrame(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sequences, StartPlayerSurfaceTest,
                         ::testing::Values(SurfaceCase{"OneCif", IDYES, 352, 288, false, 352, 288},
                                           SurfaceCase{"TwoCif", IDYES, 352, 288, true, 704, 288},
                                           SurfaceCase{"OneQcif", IDNO, 176, 144, false, 176, 144},
                                           SurfaceCase{"TwoQcif", IDNO, 176, 144, true, 352, 144}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Breakage {
    missingFile,
    noQuestionBox,
    noMemory,
    displayCall,
};

// `times` is how many calls of `call` fail and `after` how many are let through first. `message`
// is the whole text, except for missingFile, where the test adds the path and the system's reason.
struct FailureCase {
    const char* name;
    Breakage breakage;
    const char* call;  // for Breakage::displayCall
    int times;
    int after;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class StartPlayerFailureTest : public PlayerFixture,
                               public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartPlayerFailureTest, ShowsOneMessageOwnedByTheWindowAndReleasesEverything) {
    const FailureCase& test = GetParam();
    // The .cif extension settles the size, so no question is asked and the error is the only box.
    std::string path = Write("clip.cif", 352, 288, 3);
    switch (test.breakage) {
        case Breakage::missingFile:
            path = (folder / "missing.cif").string();
            break;
        case Breakage::noQuestionBox:
            path = Write("clip.yuv", 352, 288, 3);
            platform::testing::QueueMessageBoxAnswer(platform::testing::MessageBoxAnswerNoBox);
            break;
        case Breakage::noMemory:
            platform::testing::FailAllocation(2);
            break;
        case Breakage::displayCall:
            platform::testing::FailDisplayCall(test.call, DDERR_GENERIC, test.times, test.after);
            break;
    }
    // Queued last because answers are taken in order: in noQuestionBox the question gets the first
    // and the error box this one.
    platform::testing::QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(Start({path}), 0);

    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    // The error comes last. front() is the question when there was one and otherwise this same
    // box, so the owner check below holds in both situations.
    const platform::testing::ShownMessageBox& box = boxes.back();
    std::string expected = test.message;
    if (test.breakage == Breakage::missingFile) {
        expected += path + "\"!\r\nNo such file or directory";
    }
    EXPECT_EQ(box.text, expected);
    EXPECT_EQ(box.caption, "Windows Tovelix");
    EXPECT_EQ(box.flags, MB_ICONERROR | MB_OK);
    EXPECT_NE(box.owner, nullptr);
    EXPECT_EQ(boxes.front().owner, box.owner);
    EXPECT_EQ(boxes.size(), test.breakage == Breakage::noQuestionBox ? 2u : 1u);

    ExpectAllReleased();
    EXPECT_TRUE(platform::testing::VisiblePage().empty()) << "the flip chain is gone";
    EXPECT_TRUE(QuitMessageQueued()) << "the window was not destroyed";
}

// CreateSurface is called first for the flip chain and then for the frame surface, so `after`
// tells the two apart: 0 fails the primary, 1 the frame surface. SetDisplayMode has to fail 4
// times, once for each mode the player tries, or the start could go on with a later one.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartPlayerFailureTest,
    ::testing::Values(FailureCase{"MissingFile", Breakage::missingFile, "", 0, 0,
                                  "Failed to open specified file:\""},
                      FailureCase{"QuestionCannotBeShown", Breakage::noQuestionBox, "", 0, 0,
                                  "unspecified movie type!"},
                      FailureCase{"PlaneBufferRefused", Breakage::noMemory, "", 0, 0,
                                  "Not enough memory for raw image data!"},
                      FailureCase{"DirectDrawCreate", Breakage::displayCall, "DirectDrawCreate", 1,
                                  0, "DirectDrawCreate() failed!"},
                      FailureCase{"SetCooperativeLevel", Breakage::displayCall,
                                  "SetCooperativeLevel", 1, 0, "SetCooperativeLevel() failed!"},
                      FailureCase{"AllDisplayModes", Breakage::displayCall, "SetDisplayMode", 4, 0,
                                  "SetDisplayMode() failed!"},
                      FailureCase{"PrimarySurface", Breakage::displayCall, "CreateSurface", 1, 0,
                                  "CreateSurface() failed!"},
                      FailureCase{"BackBuffer", Breakage::displayCall, "GetAttachedSurface", 1, 0,
                                  "GetAttachedSurface() failed!"},
                      FailureCase{"FrameSurface", Breakage::displayCall, "CreateSurface", 1, 1,
                                  "CreateSurface() failed!"},
                      FailureCase{"SecondInterface", Breakage::displayCall, "QueryInterface", 1, 0,
                                  "QueryInterface failed!"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Sizes other than CIF and QCIF: the screen's own size as the display mode.

class StartPlayerOtherSizeTest : public PlayerFixture {
  protected:
    static DWORD ScreenWidth() { return static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)); }
    static DWORD ScreenHeight() { return static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)); }

    // A flat 10-bit sequence of `frames` frames: luma `luma`, neutral chroma (512).
    std::string WriteDeep(const char* name, int width, int height, int frames, uint16_t luma) {
        const std::filesystem::path path = folder / name;
        std::vector<unsigned char> frame;
        const size_t lumaSamples = static_cast<size_t>(width) * height;
        // Chroma has half the width and height, rounded up for odd sizes. At 320 x 240 that is
        // 76800 luma samples and twice 19200 chroma samples, 230400 bytes a frame.
        const size_t chromaSamples = static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
        for (size_t i = 0; i < lumaSamples + 2 * chromaSamples; ++i) {
            const uint16_t value = i < lumaSamples ? luma : 512;
            // Two bytes a sample, low byte first: 513 is written as 1, 2 and 512 as 0, 2.
            frame.push_back(static_cast<unsigned char>(value));
            frame.push_back(static_cast<unsigned char>(value >> 8));
        }
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        for (int k = 0; k < frames; ++k) {
            std::fwrite(frame.data(), 1, frame.size(), file);
        }
        std::fclose(file);
        return path.string();
    }
};

TEST_F(StartPlayerOtherSizeTest, TakesTheScreensOwnSizeWithoutAQuestion) {
    // With the format filled in before the start, the size is known and there is nothing to ask.
    player.slots[0].format = SequenceFormat{1280, 720, LayoutPlanar, 8};
    ASSERT_EQ(Start({Write("hd.yuv", 1280, 720, 3)}), 1);
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    // The seam's display, like a present-day one, refuses 24 bits and takes the screen at 32.
    EXPECT_EQ(platform::testing::DisplayCallCount("SetDisplayMode"), 2);
    EXPECT_TRUE(player.use32Bpp);
    const DDSURFACEDESC back = SizeOf(player.backSurface);
    EXPECT_EQ(back.dwWidth, ScreenWidth());
    EXPECT_EQ(back.dwHeight, ScreenHeight());
    EXPECT_EQ(SizeOf(player.frameSurface).dwWidth, 1280u);
    EXPECT_EQ(player.frameCount, 3u);
    EXPECT_EQ(VisibleFrame(), 1);
}

// Only the extension and the question keep the usual modes: CIF given as a size takes the
// screen's own, where F1 to F4 are true zooms.
TEST_F(StartPlayerOtherSizeTest, CifGivenAsASizeTakesTheScreensOwnMode) {
    player.slots[0].format = SequenceFormat{352, 288, LayoutPlanar, 8};
    player.sizeSource = SizeFromOptions;
    // 640 x 480 is accepted too, so a start that wrongly went to the usual modes would succeed
    // there and show up in the page's width.
    platform::testing::AcceptDisplayModes({{ScreenWidth(), ScreenHeight(), 32}, {640, 480, 32}});
    ASSERT_EQ(Start({Write("clip.yuv", 352, 288, 2)}), 1);
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    EXPECT_EQ(platform::testing::DisplayCallCount("SetDisplayMode"), 2) << "24 bits, then 32";
    EXPECT_EQ(SizeOf(player.backSurface).dwWidth, ScreenWidth());
    EXPECT_FALSE(player.fittedScaleKeys);
}

// The screen's own mode is on the accepted list, as in the test before, but a size known from the
// extension passes it over and ends at 640 x 480.
TEST_F(StartPlayerOtherSizeTest, CifByItsExtensionKeepsTheUsualModes) {
    platform::testing::AcceptDisplayModes({{ScreenWidth(), ScreenHeight(), 32}, {640, 480, 32}});
    ASSERT_EQ(Start({Write("clip.cif", 352, 288, 2)}), 1);
    EXPECT_EQ(platform::testing::DisplayCallCount("SetDisplayMode"), 4) << "800x600 is not asked";
    EXPECT_EQ(SizeOf(player.backSurface).dwWidth, 640u);
    EXPECT_TRUE(player.fittedScaleKeys);
}

TEST_F(StartPlayerOtherSizeTest, AScreenSizeRefusedFallsBackToTheUsualModes) {
    player.slots[0].format = SequenceFormat{1280, 720, LayoutPlanar, 8};
    platform::testing::AcceptDisplayModes({{640, 480, 32}});
    ASSERT_EQ(Start({Write("hd.yuv", 1280, 720, 2)}), 1);
    // Two attempts at the screen's size, at 24 and 32 bits, then the four usual modes, of which
    // the last is accepted.
    EXPECT_EQ(platform::testing::DisplayCallCount("SetDisplayMode"), 6);
    EXPECT_EQ(SizeOf(player.backSurface).dwWidth, 640u);
    // This works although the picture is wider than the page: VisibleFrame looks at x = (640 -
    // 1280) / 2 + 1280 / 2 = 320, the middle of the page.
    EXPECT_EQ(VisibleFrame(), 1);
}

struct InspectedPair {
    const char* name;
    bool deep;
    const char* expected;
};

void PrintTo(const InspectedPair& c, std::ostream* out) {
    *out << c.name;
}

class InspectorLineTest : public StartPlayerOtherSizeTest,
                          public ::testing::WithParamInterface<InspectedPair> {};

// The line names the sample in the samples' own units: the 8-bit pair's flat test frames
// (luma 30 and 33, chroma 128), the 10-bit pair's (luma 512 and 513, chroma 512).
TEST_P(InspectorLineTest, NamesTheSampleAtThePointInItsOwnUnits) {
    const InspectedPair& c = GetParam();
    player.slots[0].format = SequenceFormat{320, 240, LayoutPlanar, c.deep ? 10u : 8u};
    // The second sequence is 3 brighter at 8 bits and 1 brighter at 10 bits; these are the
    // differences that the line has to show as B-A.
    const std::vector<std::string> paths =
        c.deep
            ? std::vector<std::string>{WriteDeep("a.yuv", 320, 240, 2, 512),
                                       WriteDeep("b.yuv", 320, 240, 2, 513)}
            : std::vector<std::string>{Write("a.yuv", 320, 240, 2), Write("b.yuv", 320, 240, 2, 3)};
    ASSERT_EQ(Start(paths), 1);
    ASSERT_EQ(player.sequenceCount, 2);
    // The frame on the screen in the planes, as the player reads it back for the line.
    player.nextFrame = player.shownFrame;
    // The start left frame 2 in the planes, whose 8-bit luma is 40; the expected text has frame
    // 1's 30.
    LoadFrame();
    // 640 x 240 at 1x in the middle of the screen's own page.
    const LONG left = (static_cast<LONG>(ScreenWidth()) - 640) / 2;
    const LONG top = (static_cast<LONG>(ScreenHeight()) - 240) / 2;
    char text[128];
    // 330 is 10 past the first picture's 320 columns, hence x 10 in B; both sequences are read at
    // that same place.
    FormatInspectorLine(text, sizeof(text), POINT{left + 330, top + 20});
    EXPECT_STREQ(text, c.expected);
    FormatInspectorLine(text, sizeof(text), POINT{left - 1, top});
    EXPECT_STREQ(text, "no sample here");

    player.inspectorLineOn = TRUE;
    player.inspectedPoint = POINT{left + 330, top + 20};
    // The line goes over the finished picture on the back page, and the flip then brings that page
    // up; until then VisiblePage would give the old one.
    ClearBackBuffer(nullptr);
    PresentFrame(nullptr);
    DrawInspectorLine(TRUE);
    FlipPages();
    EXPECT_STREQ(player.inspectorText[player.pageToggle], c.expected) << "drawn on the screen";
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    int white = 0;
    for (int y = 32; y < 48; ++y) {
        for (int x = 0; x < page.width; ++x) {
            // The flat pictures are dark or middle grey, so a white pixel in these rows comes from
            // text.
            white += player_testing::Grey(page, x, y) == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 100) << "the third text row";
}

// The 10-bit case must show 512 and 513 and not the 8-bit 128, so the line has to be made from the
// full samples.
INSTANTIATE_TEST_SUITE_P(
    Depths, InspectorLineTest,
    ::testing::Values(
        InspectedPair{"EightBits", false,
                      "x 10 y 20 in B  A: Y 30 U 128 V 128  B: Y 33 U 128 V 128  B-A: Y 3 U 0 V 0"},
        InspectedPair{"TenBits", true,
                      "x 10 y 20 in B  A: Y 512 U 512 V 512  B: Y 513 U 512 V 512  B-A: Y 1 U 0 V "
                      "0"}),
    [](const ::testing::TestParamInfo<InspectedPair>& info) {
        return std::string(info.param.name);
    });

// One 10-bit unit apart: the 8-bit planes are equal, the difference view still shows it.
TEST_F(StartPlayerOtherSizeTest, ADeepPairOneUnitApartShowsInTheDifferenceView) {
    player.slots[0].format = SequenceFormat{320, 240, LayoutPlanar, 10};
    ASSERT_EQ(Start({WriteDeep("a.yuv", 320, 240, 2, 512), WriteDeep("b.yuv", 320, 240, 2, 513)}),
              1);
    ASSERT_EQ(player.sequenceCount, 2);
    player.viewMode = ModeLumaDifference;
    player.infoLineOn = FALSE;
    ClearBackBuffer(nullptr);
    PresentFrame(nullptr);
    FlipPages();
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    const int left = (page.width - 640) / 2;
    // The first picture's middle is at 160 and the second's at 320 + 160 = 480. 512 and 513 both
    // round to 128 at 8 bits, so a difference made from the 8-bit planes would be 0 where 1 is
    // expected.
    EXPECT_EQ(player_testing::Grey(page, left + 160, page.height / 2), 128) << "512 rounded";
    EXPECT_EQ(player_testing::Grey(page, left + 480, page.height / 2), 1);
    // The shift multiplies the difference by 128, so the single unit becomes 1 << 7 = 128.
    player.intensityShift = 7;
    PresentFrame(nullptr);
    FlipPages();
    EXPECT_EQ(player_testing::Grey(platform::testing::VisiblePage(), left + 480, page.height / 2),
              128);
}

}  // namespace
