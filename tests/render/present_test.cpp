// SPDX-License-Identifier: Apache-2.0
#include "render/present.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/message_box.h"
#include "tests/render/present_fixture.h"

namespace {

using platform::testing::DisplayCallCount;
using platform::testing::FailDisplayCall;
using platform::testing::ShownMessageBoxes;

// One placement: a source size and a page size with the rectangle expected for them, whose right
// and bottom edges are exclusive. `name` becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct RectCase {
    const char* name;
    DisplayScale scale;
    LONG sourceWidth;
    LONG sourceHeight;
    LONG backWidth;
    LONG backHeight;
    RECT expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RectCase& c, std::ostream* out) {
    *out << c.name;
}

class DestinationRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(DestinationRectTest, CentresThePictureAndFitsWhatDoesNotFitStrictlyInside) {
    const RectCase& c = GetParam();
    const RECT rect =
        DestinationRect(c.scale, c.sourceWidth, c.sourceHeight, c.backWidth, c.backHeight);
    // RECT has no comparison operator, and separate checks name the edge that is off.
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
}

// OneCif2x is 704 x 576 and fits 800 x 600, so its margins are 96 / 2 = 48 and 24 / 2 = 12.
// OneCif3x would be 1056 x 864, so it is fitted to the height: 352 * 600 / 288 = 733 wide, left
// (800 - 733) / 2 = 33, right 766. TwoCifFit is bound by the width: 800 * 288 / 704 = 327 high,
// from 136 to 463. Fractions are dropped at each division. An empty source gives an empty
// rectangle at the origin.
INSTANTIATE_TEST_SUITE_P(
    Scales, DestinationRectTest,
    ::testing::Values(RectCase{"OneCif1x", Scale1x, 352, 288, 800, 600, {224, 156, 576, 444}},
                      RectCase{"OneCif2x", Scale2x, 352, 288, 800, 600, {48, 12, 752, 588}},
                      RectCase{"OneCif3x", Scale3x, 352, 288, 800, 600, {33, 0, 766, 600}},
                      RectCase{"OneCif4x", Scale4x, 352, 288, 800, 600, {33, 0, 766, 600}},
                      RectCase{"OneCifFit", ScaleFit, 352, 288, 800, 600, {33, 0, 766, 600}},
                      RectCase{"TwoCif1x", Scale1x, 704, 288, 800, 600, {48, 156, 752, 444}},
                      RectCase{"TwoCif2x", Scale2x, 704, 288, 800, 600, {0, 136, 800, 463}},
                      RectCase{"TwoCif3x", Scale3x, 704, 288, 800, 600, {0, 136, 800, 463}},
                      RectCase{"TwoCif4x", Scale4x, 704, 288, 800, 600, {0, 136, 800, 463}},
                      RectCase{"TwoCifFit", ScaleFit, 704, 288, 800, 600, {0, 136, 800, 463}},
                      RectCase{"OneQcif1x", Scale1x, 176, 144, 800, 600, {312, 228, 488, 372}},
                      RectCase{"OneQcif2x", Scale2x, 176, 144, 800, 600, {224, 156, 576, 444}},
                      RectCase{"OneQcif3x", Scale3x, 176, 144, 800, 600, {136, 84, 664, 516}},
                      RectCase{"OneQcif4x", Scale4x, 176, 144, 800, 600, {48, 12, 752, 588}},
                      RectCase{"OneQcifFit", ScaleFit, 176, 144, 800, 600, {33, 0, 766, 600}},
                      RectCase{"TwoQcif1x", Scale1x, 352, 144, 800, 600, {224, 228, 576, 372}},
                      RectCase{"TwoQcif2x", Scale2x, 352, 144, 800, 600, {48, 156, 752, 444}},
                      RectCase{"TwoQcif3x", Scale3x, 352, 144, 800, 600, {0, 136, 800, 463}},
                      RectCase{"TwoQcif4x", Scale4x, 352, 144, 800, 600, {0, 136, 800, 463}},
                      RectCase{"TwoQcifFit", ScaleFit, 352, 144, 800, 600, {0, 136, 800, 463}},
                      RectCase{"OneCif1xOn640", Scale1x, 352, 288, 640, 480, {144, 96, 496, 384}},
                      RectCase{"OneCif2xOn640", Scale2x, 352, 288, 640, 480, {27, 0, 613, 480}},
                      RectCase{"TwoCif1xOn640", Scale1x, 704, 288, 640, 480, {0, 109, 640, 370}},
                      // Other sizes on a screen of their own size: 1x is one to one, and
                      // fit shrinks what is larger.
                      RectCase{"TwoHdFit", ScaleFit, 3840, 1080, 1920, 1080, {0, 270, 1920, 810}},
                      RectCase{"TwoHd1x", Scale1x, 3840, 1080, 1920, 1080, {0, 270, 1920, 810}},
                      RectCase{"OneHd1x", Scale1x, 1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
                      RectCase{"OneHd2x", Scale2x, 1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
                      RectCase{"One720p1x", Scale1x, 1280, 720, 1920, 1080, {320, 180, 1600, 900}},
                      RectCase{"One720p2x", Scale2x, 1280, 720, 1920, 1080, {0, 0, 1920, 1080}},
                      RectCase{"TwoUhdFit", ScaleFit, 7680, 2160, 1920, 1080, {0, 270, 1920, 810}},
                      RectCase{"OneUhd1x", Scale1x, 3840, 2160, 1920, 1200, {0, 60, 1920, 1140}},
                      RectCase{
                          "UnknownScaleIs1x", ScaleUnset, 352, 288, 800, 600, {224, 156, 576, 444}},
                      RectCase{"EmptySourceIsEmpty", ScaleFit, 0, 288, 800, 600, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

// A pixel of the frame surface as 0xRRGGBB: byte 0 is blue.
uint32_t FramePixel(int x, int y) {
    DDSURFACEDESC desc{};
    // DirectDraw refuses a description whose size field is not filled in.
    desc.dwSize = sizeof(desc);
    if (player.frameSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
        // More than 24 bits, so it can't be mistaken for a pixel that was read.
        return 0xDEADBEEF;
    }
    const int bytes = static_cast<int>(desc.dwRGBBitCount / 8);
    // Rows are `lPitch` bytes apart, which may be more than the width times 3 or 4 bytes.
    const BYTE* pixel = static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes;
    // The fourth byte of a 32-bit pixel is left out, so both depths give values that can be
    // compared. The value is taken before Unlock, after which the pointer is no longer valid.
    const uint32_t value = pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
    player.frameSurface->Unlock(nullptr);
    return value;
}

void FillPlanes(const SequenceSlot& slot, BYTE base) {
    for (uint32_t i = 0; i < player.lumaSize; ++i) {
        // The ramp wraps at 256: from base 16 it runs 16, 23, 30 and on to 254, then 5. Since 7 is
        // odd, 256 samples in a row all differ, so a picture shifted by a few pixels shows.
        slot.lumaPlane[i] = static_cast<BYTE>(base + i * 7);
    }
    // Flat chroma on either side of the neutral 128 gives the picture a colour.
    std::memset(slot.chromaPlane1, 90, player.chromaSize);
    std::memset(slot.chromaPlane2, 170, player.chromaSize);
}

class PresentTest : public PlayerDisplayFixture {
  protected:
    // Pattern 1 of the callers, after a cleared page: the frame, its info line, the flip.
    void ShowLoadedFrame() {
        // The clear would wipe out the picture, so it goes first. The flip goes last because
        // everything before it is drawn on the hidden page.
        ClearBackBuffer(window);
        PresentFrame(window);
        DrawInfoLine(TRUE);
        FlipPages();
    }
};

// TRUE draws on the hidden page and numbers the loaded frame; FALSE draws on the visible page and
// numbers the shown one. `pageToggle` is the entry of the visible page, and the hidden page has
// the other, so after a flip the same argument leads to the other entry.
TEST_F(PresentTest, TheInfoLineIsFormattedIntoTheEntryOfThePageItIsDrawnOn) {
    StartDisplay(MovieCif, 1);
    DrawInfoLine(TRUE);
    EXPECT_STREQ(player.infoText[1], "  Frame #   1 of  300, 10 fps (stopped)  ");
    EXPECT_STREQ(player.infoText[0], "");

    // Unlike `loadedFrame`, which is still 1, so the text tells which of the two was used. The
    // rate of 100 is wider than its two-character field and must not be cut.
    player.shownFrame = 299;
    player.framesPerSecond = 100;
    player.timerRunning = TRUE;
    DrawInfoLine(FALSE);
    EXPECT_STREQ(player.infoText[0], "  Frame # 299 of  300, 100 fps (playing)  ");

    FlipPages();  // pageToggle 1: the pages have swapped their entries
    // The flip has made the loaded frame the shown one, replacing the 299, so both lines below say
    // frame 1.
    player.framesPerSecond = 5;
    DrawInfoLine(FALSE);
    EXPECT_STREQ(player.infoText[1], "  Frame #   1 of  300,  5 fps (playing)  ");
    DrawInfoLine(TRUE);
    EXPECT_STREQ(player.infoText[0], "  Frame #   1 of  300,  5 fps (playing)  ");
}

TEST_F(PresentTest, ThePictureAndTheInfoLineAreOnTheVisiblePageAfterTheFlip) {
    StartDisplay(MovieCif, 1);
    FillPlanes(player.slots[0], 16);
    ShowLoadedFrame();
    EXPECT_EQ(player.shownFrame, 1u);
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    ASSERT_EQ(page.width, 800);
    ASSERT_EQ(page.height, 600);
    // Three corners and a point inside, in picture coordinates. The picture is at (224, 156), the
    // OneCif1x rectangle above.
    const int samples[][2] = {{0, 0}, {351, 0}, {17, 100}, {351, 287}};
    for (const auto& p : samples) {
        EXPECT_EQ(page.pixel(224 + p[0], 156 + p[1]), FramePixel(p[0], p[1]))
            << p[0] << "," << p[1];
    }
    // The pixels just outside the left and right edges: 224 + 352 = 576 is the first column past
    // the picture.
    EXPECT_EQ(page.pixel(223, 156), 0u);
    EXPECT_EQ(page.pixel(576, 443), 0u);

    // White text on black cells in the top left corner, nothing else there.
    int white = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 400; ++x) {
            const uint32_t pixel = page.pixel(x, y);
            // Fatal, so that a wrong page stops at its first bad pixel instead of reporting up to
            // 6400.
            ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << x << "," << y;
            white += pixel == 0xFFFFFF;
        }
    }
    // A loose lower bound: it tells text from an empty strip without depending on the font's exact
    // shapes.
    EXPECT_GT(white, 100);
}

TEST_F(PresentTest, TwoSequencesAtTwiceTheSizeFillTheWidthOfA24BitPage) {
    // Goes before StartDisplay, which sets this mode.
    platform::testing::AcceptDisplayModes({{640, 480, 24}});
    StartDisplay(MovieQcif, 2, 640, 480, 24);
    // Different bases, so that swapped halves would show.
    FillPlanes(player.slots[0], 30);
    FillPlanes(player.slots[1], 200);
    player.displayScale = Scale2x;  // 704 x 288 on 640 x 480: fitted to the width
    player.infoLineOn = FALSE;
    ClearBackBuffer(window);
    PresentFrame(window);
    FlipPages();
    // Fitted to the width, the pair is 640 * 144 / 352 = 261 high, from row 109 up to but not
    // including row 370.
    const RECT rect = DestinationRect(Scale2x, 352, 144, 640, 480);
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    EXPECT_EQ(page.pixel(rect.left, rect.top), FramePixel(0, 0));
    // The edges are exclusive, hence the - 1. Column 351 of the frame is the last column of the
    // second sequence, so the two corners cover both halves.
    EXPECT_EQ(page.pixel(rect.right - 1, rect.bottom - 1), FramePixel(351, 143));
    EXPECT_EQ(page.pixel(0, rect.top - 1), 0u);
}

TEST_F(PresentTest, AFlipStillDrawingIsRepeatedUntilItGoesThrough) {
    StartDisplay(MovieCif, 1);
    player.loadedFrame = 7;
    FailDisplayCall("Flip", DDERR_WASSTILLDRAWING, 3);
    FlipPages();
    // Three refusals and the flip that went through.
    EXPECT_EQ(DisplayCallCount("Flip"), 4);
    EXPECT_EQ(player.shownFrame, 7u);
    EXPECT_EQ(player.pageToggle, 1);
    FlipPages();
    // A second flip brings the first page back, and the toggle with it.
    EXPECT_EQ(player.pageToggle, 0);
}

TEST_F(PresentTest, ALostSurfaceIsRestoredAndThePagesStayAsTheyWere) {
    StartDisplay(MovieCif, 1);
    player.loadedFrame = 7;
    platform::testing::LoseSurfaces();
    FlipPages();
    // After the restore the flip is not tried again within the same call; the next FlipPages does
    // it.
    EXPECT_EQ(DisplayCallCount("Flip"), 1);
    EXPECT_EQ(DisplayCallCount("Restore"), 1);
    EXPECT_EQ(player.shownFrame, 0u);
    EXPECT_EQ(player.pageToggle, 0);
    FlipPages();  // the surface is back
    EXPECT_EQ(player.shownFrame, 7u);
    EXPECT_EQ(player.pageToggle, 1);

    // An error that is neither "still drawing" nor a lost surface: no retry and no message.
    // `shownFrame` and `pageToggle` move only when a flip succeeds, so they go on describing the
    // visible page.
    FailDisplayCall("Flip", DDERR_GENERIC);
    player.loadedFrame = 8;
    FlipPages();
    EXPECT_EQ(player.shownFrame, 7u);
    EXPECT_EQ(player.pageToggle, 1);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

// One display call made to fail during a clear or a presentation, and what must come of it. A null
// `message` means that no box may appear.
struct FailureCase {
    const char* name;
    const char* call;
    HRESULT code;
    bool clear;  // ClearBackBuffer rather than PresentFrame
    const char* message;
    int blits;  // how many blits followed: the operation carried on
    // How many calls in a row fail: a page that will not tell its size does not tell it to the
    // presentation's first, quiet question either.
    int times = 1;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface rather than TestWithParam, as PresentTest already derives from
// ::testing::Test and a second such base would be ambiguous.
class PresentFailureTest : public PresentTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PresentFailureTest, ShowsItsMessageOwnedByThePlayerWindowAndCarriesOn) {
    const FailureCase& c = GetParam();
    StartDisplay(MovieCif, 1);
    // The hidden page starts white, so that the clear can be seen.
    HDC dc = nullptr;
    ASSERT_EQ(player.backSurface->GetDC(&dc), DD_OK);
    RECT page{0, 0, 800, 600};
    FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    player.backSurface->ReleaseDC(dc);
    // Counted from here, so that only the blits of the operation under test are compared.
    const int blitsBefore = DisplayCallCount("Blt");

    // Set only after the page has been painted: the GetDC above would otherwise use up the failure
    // meant for the operation.
    FailDisplayCall(c.call, c.code, c.times);
    // Spare answers: a box too many is counted below rather than left waiting for a user.
    for (int i = 0; i < 3; ++i) {
        platform::testing::QueueMessageBoxAnswer(IDOK);
    }
    if (c.clear) {
        ClearBackBuffer(window);
    } else {
        PresentFrame(window);
    }

    const auto& boxes = ShownMessageBoxes();
    if (c.message == nullptr) {
        EXPECT_TRUE(boxes.empty());
    } else {
        // Fatal, because the lines below index the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Windows Tovelix");
        EXPECT_EQ(boxes[0].flags, MB_ICONERROR | MB_OK);
        EXPECT_EQ(boxes[0].owner, window);
    }
    EXPECT_EQ(DisplayCallCount("Blt") - blitsBefore, c.blits);
    if (c.clear) {
        // The hidden page can be examined only once it is the visible one.
        FlipPages();
        const platform::testing::Pixels shown = platform::testing::VisiblePage();
        // Without a context nothing can be painted and the page stays white. When only
        // GetSurfaceDesc fails, the message is shown and the page still turns black.
        const bool cleared = std::string(c.call) != "GetDC";
        EXPECT_EQ(shown.pixel(799, 599), cleared ? 0u : 0xFFFFFFu);
    } else {
        // Every lock granted was given back, unless giving it back is what failed.
        EXPECT_EQ(player.frameSurface2->PageUnlock(0),
                  std::string(c.call) == "PageUnlock" ? DD_OK : DDERR_NOTPAGELOCKED);
        // A lock left on the surface would make this one fail. It must be granted in every
        // presenting case, that of the refused Unlock included.
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        EXPECT_EQ(player.frameSurface2->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    }
}

// A failed lock or unlock still leads to one blit, while a page of unknown size gives no rectangle
// to blit to. In the last case the one blit is the failed call itself. Its message shows the low
// 16 bits of the error in decimal: DDERR_SURFACELOST is 0x887601C2, and 0x1C2 is 450.
INSTANTIATE_TEST_SUITE_P(
    Calls, PresentFailureTest,
    ::testing::Values(
        FailureCase{"ClearGetSurfaceDesc", "GetSurfaceDesc", DDERR_GENERIC, true,
                    "GetSurfaceDesc() failed!", 0},
        FailureCase{"ClearGetDC", "GetDC", DDERR_GENERIC, true, nullptr, 0},
        FailureCase{"PageLock", "PageLock", DDERR_GENERIC, false, "PageLock() failed!", 1},
        FailureCase{"Lock", "Lock", DDERR_SURFACELOST, false, "Lock() failed!", 1},
        FailureCase{"Unlock", "Unlock", DDERR_NOTLOCKED, false, "Unlock() failed!", 1},
        FailureCase{"PageUnlock", "PageUnlock", DDERR_GENERIC, false, "PageUnlock() failed!", 1},
        FailureCase{"PresentGetSurfaceDesc", "GetSurfaceDesc", DDERR_GENERIC, false,
                    "GetSurfaceDesc() failed!", 0, 2},
        FailureCase{"Blt", "Blt", DDERR_SURFACELOST, false,
                    "Blit() failed!\r\nDDERR code: 00000450 (see ddraw.h)", 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(PresentTest, AnInfoLineWithoutAContextIsSkippedSilently) {
    StartDisplay(MovieCif, 1);
    FailDisplayCall("GetDC", DDERR_SURFACELOST);
    DrawInfoLine(TRUE);
    // The entry stays empty, so the text is not recorded for a line that was never drawn.
    EXPECT_STREQ(player.infoText[1], "");
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

}  // namespace
