// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display/ddraw.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/display_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"

namespace {

using platform::testing::DisplayMode;

// Builds the window the display object takes over: a topmost popup without a frame, as large as
// the screen metrics say at that moment. Returns null when the class can't be registered, which
// SetUp turns into a failed assertion.
HWND MakeFullScreenWindow() {
    // The static runs the registration once per process. The fixture makes a new window for each
    // test, and registering the same class name a second time would fail.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "DisplayTest";
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "DisplayTest", "display", WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                  nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    return window;
}

// Fills a locked surface with one colour per pixel worked out by `color(x, y)`.
template <typename Color>
void Paint(IDirectDrawSurface* surface, Color color) {
    // Paint takes and gives back the lock itself, so the surface must not be locked on entry. A
    // failed ASSERT leaves only this function: the calling test is marked as failed but runs on.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // 3 or 4 bytes per pixel. The loop writes three of them, so the surface must have at least 24
    // bits per pixel; at 32 bits the fourth byte keeps what it held.
    const int bytes = static_cast<int>(desc.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        // Rows are reached by the pitch, not by width times bytes, because rows may be padded: 353
        // pixels at 24 bits are 1059 bytes, and a pitch divisible by 4 is then at least 1060.
        auto* row = static_cast<BYTE*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            const uint32_t rgb = color(x, y);
            // The lowest byte goes first, giving blue, green, red in memory: 0xC04040 is stored as
            // 40 40 C0.
            row[x * bytes + 0] = static_cast<BYTE>(rgb);
            row[x * bytes + 1] = static_cast<BYTE>(rgb >> 8);
            row[x * bytes + 2] = static_cast<BYTE>(rgb >> 16);
        }
    }
    ASSERT_EQ(surface->Unlock(desc.lpSurface), DD_OK);
}

// Gives each test a full-screen window and a display object that holds exclusive mode. Tests that
// draw call MakeChain for the surfaces; those that don't leave the surface pointers null, which
// TearDown allows for.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application has to run before a window can be made. If an assertion in here fails,
        // the test body is skipped but TearDown still runs, so it may find pointers that were
        // never set.
        ASSERT_TRUE(platform::testing::OpenApplication());
        // Accepted modes, lost surfaces and failing calls are set through free functions, not on
        // the display object, so they are reset before each test and again after it.
        platform::testing::ResetDisplaySeam();
        window = MakeFullScreenWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
        // Without exclusive mode SetDisplayMode answers DDERR_NOEXCLUSIVEMODE, so this has to come
        // before any MakeChain.
        ASSERT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                  DD_OK);
    }

    // Releases in reverse order of creation: surfaces, then the display object, then the window it
    // was bound to. A test that releases one of these itself must set the pointer to null, or it
    // would be released twice here.
    void TearDown() override {
        if (offscreen != nullptr) {
            offscreen->Release();
        }
        if (primary != nullptr) {
            primary->Release();
        }
        if (directDraw != nullptr) {
            directDraw->Release();
        }
        DestroyWindow(window);
        platform::testing::ResetDisplaySeam();
    }

    // Sets the mode, then makes a primary surface with one back buffer and a separate off-screen
    // frame for tests to paint and blit from. Call it at most once per test, since it overwrites
    // the pointers TearDown releases. A 24-bit mode must first be allowed with AcceptDisplayModes.
    // A failed ASSERT returns from here only, not from the test.
    void MakeChain(DWORD width, DWORD height, DWORD bits, DWORD frameWidth = 4,
                   DWORD frameHeight = 2) {
        // The mode comes first because the primary surface's description gives no size: the pages
        // take the width, height and depth of the mode.
        ASSERT_EQ(directDraw->SetDisplayMode(width, height, bits), DD_OK);
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        // dwFlags says which fields of the description count; a field filled in without its flag
        // would not be taken as asked for.
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        // One back buffer makes two pages in all, so two flips bring the same page back. Several
        // tests below rely on that.
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(directDraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
        DDSURFACEDESC frame{};
        frame.dwSize = sizeof(frame);
        // Unlike the primary, the frame must state its size. No pixel format is asked for, so it
        // follows the depth of the display mode.
        frame.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        frame.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        frame.dwWidth = frameWidth;
        frame.dwHeight = frameHeight;
        ASSERT_EQ(directDraw->CreateSurface(&frame, &offscreen, nullptr), DD_OK);
    }

    HWND window = nullptr;
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primary = nullptr;
    // Stands for the hidden page, whichever that is: after a flip the same pointer is used to draw
    // the next page, with no need to fetch it again.
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* offscreen = nullptr;
};

// An off-screen surface holds two pictures of the largest side beside each other; its height
// stops at the largest side.
TEST_F(DisplayTest, OffscreenSurfacesAreUpToTwiceTheLargestSideWide) {
    MakeChain(800, 600, 32);
    struct Size {
        DWORD width;
        DWORD height;
        HRESULT result;
    };
    // Each limit is tried on both sides. With a largest side of 16384, a width of 2 * 16384 =
    // 32768 is accepted and 32769 refused, while a height of 16384 is accepted and 16385 refused.
    // The other side is 1 to keep the surfaces small.
    for (const Size& size : {Size{32768, 1, DD_OK}, Size{32769, 1, DDERR_OUTOFMEMORY},
                             Size{1, 16384, DD_OK}, Size{1, 16385, DDERR_OUTOFMEMORY}}) {
        DDSURFACEDESC frame{};
        frame.dwSize = sizeof(frame);
        frame.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        frame.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        frame.dwWidth = size.width;
        frame.dwHeight = size.height;
        // Starts as null so that the sizes meant to be refused skip the checks of the description
        // below.
        IDirectDrawSurface* surface = nullptr;
        EXPECT_EQ(directDraw->CreateSurface(&frame, &surface, nullptr), size.result)
            << size.width << " x " << size.height;
        if (surface != nullptr) {
            DDSURFACEDESC described{};
            described.dwSize = sizeof(described);
            ASSERT_EQ(surface->GetSurfaceDesc(&described), DD_OK);
            EXPECT_EQ(described.dwWidth, size.width);
            // At 32 bits a row needs 4 bytes per pixel, so the widest surface has a pitch of at
            // least 32768 * 4 = 131072 bytes.
            EXPECT_GE(described.lPitch, static_cast<LONG>(size.width) * 4);
            surface->Release();
        }
    }
}

// Covers which modes are accepted and who may set them: first the default rule, then a list from
// the seam, then a second display object competing for exclusive mode.
TEST_F(DisplayTest, ModesAreAcceptedAt32BitsUnlessTheSeamSaysOtherwise) {
    EXPECT_EQ(directDraw->SetDisplayMode(800, 600, 24), DDERR_INVALIDMODE);
    EXPECT_EQ(directDraw->SetDisplayMode(800, 600, 32), DD_OK);
    // The list replaces the default rule instead of adding to it: 800 x 600 at 32 bits, accepted a
    // line earlier, is refused from here on.
    platform::testing::AcceptDisplayModes({{640, 480, 24}});
    EXPECT_EQ(directDraw->SetDisplayMode(800, 600, 32), DDERR_INVALIDMODE);
    EXPECT_EQ(directDraw->SetDisplayMode(640, 480, 24), DD_OK);

    // This object asks for a mode the list allows, so the refusal can only come from its lack of
    // exclusive mode. It then can't get that either, even for the same window, while the fixture's
    // object holds it.
    IDirectDraw* other = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
    EXPECT_EQ(other->SetDisplayMode(640, 480, 24), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_EXCLUSIVEMODEALREADYSET);
    // Releasing the display object ends its exclusive mode.
    directDraw->Release();
    // Keeps TearDown from releasing the object again.
    directDraw = nullptr;
    EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    other->Release();
}

// Checks the descriptions the surfaces give, then the rules for pairing Lock with Unlock and
// PageLock with PageUnlock. The frame is 353 wide because 353 * 3 = 1059 is not divisible by 4, so
// the alignment check means something.
TEST_F(DisplayTest, TheChainHasTheModesSizeAndTheOffscreenSurfaceARowAlignedPitch) {
    platform::testing::AcceptDisplayModes({{800, 600, 24}});
    MakeChain(800, 600, 24, 353, 3);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(back->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 800u);
    EXPECT_EQ(desc.dwHeight, 600u);
    EXPECT_EQ(desc.dwRGBBitCount, 24u);
    ASSERT_EQ(offscreen->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(desc.dwWidth, 353u);
    EXPECT_GE(desc.lPitch, 353 * 3);
    EXPECT_EQ(desc.lPitch % 4, 0);
    // A second lock is refused at once, even with DDLOCK_WAIT: the holder is this same thread, so
    // waiting would never end.
    EXPECT_EQ(offscreen->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(offscreen->Unlock(desc.lpSurface), DD_OK);
    EXPECT_EQ(offscreen->Unlock(nullptr), DDERR_NOTLOCKED);

    IDirectDrawSurface2* second = nullptr;
    ASSERT_EQ(offscreen->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&second)),
              DD_OK);
    // The newer interface is the same object, not a copy, so locks and references are shared
    // between the two pointers.
    EXPECT_EQ(static_cast<IDirectDrawSurface*>(second), offscreen);
    EXPECT_EQ(second->PageLock(0), DD_OK);
    EXPECT_EQ(second->PageUnlock(0), DD_OK);
    // Each PageUnlock has to answer a PageLock. The single lock was given back one line up, so
    // another unlock is an error.
    EXPECT_EQ(second->PageUnlock(0), DDERR_NOTPAGELOCKED);
    // Release returns the references left: the one QueryInterface added is gone, and the fixture's
    // own remains for TearDown.
    EXPECT_EQ(second->Release(), 1u);
}

// The rectangle hangs over the left and bottom edges of the page. Clipping must not change the
// scale: pixels are still measured from the rectangle's own corner, not from the part that is
// visible.
TEST_F(DisplayTest, BltStretchesNearestIntoTheRectangleClippedToThePage) {
    MakeChain(640, 480, 32);
    // Four columns of two rows: each pixel its own colour.
    Paint(offscreen, [](DWORD x, DWORD y) { return 0x101010u * (x + 1) + 0x800000u * y; });
    RECT rect{-8, 470, 8, 482};  // 4x scale horizontally, 6x vertically; half outside
    ASSERT_EQ(back->Blt(&rect, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    ASSERT_EQ(page.width, 640);
    ASSERT_EQ(page.height, 480);
    // The rectangle is 16 x 12 for a 4 x 2 source. Page column 0 lies 8 pixels in, and 8 * 4 / 16
    // = 2; row 470 is its first row. Source column 2 holds 0x101010 * 3 = 0x303030.
    EXPECT_EQ(page.pixel(0, 470), 0x303030u);  // source column 2, row 0
    EXPECT_EQ(page.pixel(3, 475), 0x303030u);
    // Here (4 + 8) * 4 / 16 = 3 and (476 - 470) * 2 / 12 = 1, so the colour is 0x404040 +
    // 0x800000. Row 475 above still gives 5 * 2 / 12 = 0.
    EXPECT_EQ(page.pixel(4, 476), 0xC04040u);  // column 3, row 1
    EXPECT_EQ(page.pixel(7, 479), 0xC04040u);
    // The right edge is exclusive and the row above the top edge is outside, so both pixels keep
    // the black the page started with.
    EXPECT_EQ(page.pixel(8, 479), 0u);
    EXPECT_EQ(page.pixel(0, 469), 0u);
}

// Repeats blits on the same pair of surfaces. The first and third rectangles both draw 8 page
// columns, yet at widths of 8 and 12, so a result kept by column count alone would show up as
// wrong colours.
TEST_F(DisplayTest, BltsOfChangingGeometryEachTakeTheirOwnColumns) {
    MakeChain(640, 480, 32);
    Paint(offscreen, [](DWORD x, DWORD y) { return 0x101010u * (x + 1) + 0x800000u * y; });
    // Blit after blit with the same number of columns drawn but another stretch or start:
    // columns worked out for the blit before would land in the wrong places.
    const RECT rects[] = {{0, 0, 8, 2}, {0, 0, 12, 2}, {-4, 0, 8, 2}, {0, 0, 8, 2}, {2, 0, 5, 2}};
    for (const RECT& rect : rects) {
        RECT to = rect;
        ASSERT_EQ(back->Blt(&to, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
        const platform::testing::Pixels page = platform::testing::VisiblePage();
        // The full width, including any part left of the page. For the rectangle from -4 to 8 it
        // is 12, so page column 0 takes source column 4 * 4 / 12 = 1.
        const LONG width = rect.right - rect.left;
        // Only the covered columns are looked at, since the two pages alternate and still hold
        // pixels of earlier blits elsewhere.
        for (LONG x = std::max<LONG>(rect.left, 0); x < rect.right; ++x) {
            const auto column = static_cast<DWORD>((x - rect.left) * 4 / width);
            EXPECT_EQ(page.pixel(x, 0), 0x101010u * (column + 1))
                << "column " << x << " of a blit " << width << " wide from " << rect.left;
        }
    }
}

// The source has the size of the page, so the blit is one to one and what is tested is the way
// from page to screen.
TEST_F(DisplayTest, FlipShowsTheNewPageFittedOnTheScreenWithBlackAround) {
    MakeChain(800, 600, 32, 800, 600);
    Paint(offscreen, [](DWORD x, DWORD) { return x < 400 ? 0xFF0000u : 0x0000FFu; });
    ASSERT_EQ(back->Blt(nullptr, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    // The default offscreen screen is 800 x 800: the page sits in the middle 600 rows.
    const platform::testing::Pixels screen = platform::testing::ScreenImage();
    ASSERT_EQ(screen.width, 800);
    ASSERT_EQ(screen.height, 800);
    EXPECT_EQ(screen.pixel(10, 99), 0u);
    EXPECT_EQ(screen.pixel(10, 100), 0xFF0000u);
    EXPECT_EQ(screen.pixel(799, 699), 0x0000FFu);
    EXPECT_EQ(screen.pixel(799, 700), 0u);
    // The old visible page is now the hidden one.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(static_cast<BYTE*>(desc.lpSurface)[0], 0);
    back->Unlock(nullptr);
}

// `screen` (800 x 800) against the visible page fitted into it, aspect kept, black around,
// each screen pixel taking the page pixel under its centre.
void ExpectShowsVisiblePage(const platform::testing::Pixels& screen, const std::string& step) {
    // Reads the visible page as the reference, so this proves that screen and page agree, not that
    // the page itself is right. Callers check the page's contents separately where that matters.
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    ASSERT_EQ(screen.width, 800) << step;
    ASSERT_EQ(screen.height, 800) << step;
    int width = 800;
    int height = 800;
    // The longer side of the page fills the 800 pixels and the other keeps the aspect: 640 x 480
    // becomes 800 x 600 with 100 black rows above and below, and 300 x 500 becomes 480 x 800 with
    // 160 black columns on each side.
    if (page.width >= page.height) {
        height = page.height * 800 / page.width;
    } else {
        width = page.width * 800 / page.height;
    }
    const int left = (800 - width) / 2;
    const int top = (800 - height) / 2;
    // Mismatches are counted and reported once; an expectation per pixel could print 640000
    // failures.
    int wrong = 0;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 800; ++x) {
            uint32_t expected = 0;
            if (y >= top && y < top + height && x >= left && x < left + width) {
                // The centre of screen pixel x is at x + 1/2; both sides are doubled to stay in
                // whole numbers. For a page 640 wide, screen columns 2 and 3 give 5 * 640 / 1600 =
                // 2 and 7 * 640 / 1600 = 2. For one 1600 wide, column 0 gives page column 1, where
                // measuring from the left edge would give 0.
                expected = page.pixel((2 * (x - left) + 1) * page.width / (2 * width),
                                      (2 * (y - top) + 1) * page.height / (2 * height));
            }
            wrong += screen.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0) << step;
}

void ExpectScreenShowsVisiblePage(const char* step) {
    ExpectShowsVisiblePage(platform::testing::ScreenImage(), step);
}

// Fills the rows from `top` up to but not including `bottom`, 640 columns wide, with a stock
// brush. The surface may be the hidden or the visible page, but must have no device context open,
// as a second one is refused.
void FillRows(IDirectDrawSurface* surface, LONG top, LONG bottom, int stock) {
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    RECT rows{0, top, 640, bottom};
    FillRect(dc, &rows, static_cast<HBRUSH>(GetStockObject(stock)));
    // The context is given back before returning, so callers can flip or fill again straight away.
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

// Flips put on the screen only the rows in which the pages differ; whatever was drawn where,
// the screen must show the whole visible page.
TEST_F(DisplayTest, TheScreenAlwaysShowsTheWholeVisiblePage) {
    // Throughout this test the two pages differ in changing places, so each flip has to redraw
    // both what the new page adds and what only the old page had.
    MakeChain(640, 480, 32, 64, 48);
    // With x below 64 and y below 48 the products reach at most 252 and 235, so each stays in its
    // own byte. The fixed red part keeps every pixel of the picture from being black like the
    // empty page.
    Paint(offscreen, [](DWORD x, DWORD y) { return (x * 4) | (y * 5) << 8 | 0x800000u; });
    RECT picture{100, 100, 420, 340};
    ASSERT_EQ(back->Blt(&picture, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    FillRows(back, 0, 16, WHITE_BRUSH);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("picture and line on the new page");
    // This changes the page already on the screen, and the next check comes without a flip:
    // drawing through the primary has to reach the screen by itself.
    FillRows(primary, 400, 410, WHITE_BRUSH);  // drawn on the visible page, below the picture
    ExpectScreenShowsVisiblePage("band on the visible page");
    // The page shown now has not been drawn on, so the picture, the white line and the band all
    // have to vanish from the screen.
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("back to the untouched page");
    // The hidden page is again the one with the picture. Clearing it leaves both pages black, and
    // the flips that follow exchange equal pages.
    FillRows(back, 0, 480, BLACK_BRUSH);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("cleared page");
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("blank page again");
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("the banded page again");
}

// Contexts drawn on the hidden page over an enlarged blit: each a list of fills (or text
// over them), in the order they are drawn.
struct OverBlitDrawing {
    // Later fills win where they overlap. The colour goes by position in the list: even indices
    // are white, odd ones black.
    std::vector<RECT> fills;  // white and black by turns, each fill its own context...
    bool oneContext = false;  // ...or all in one
    // Then a line of text over the top left corner, in a context of its own or in the fills'
    // (the last one's); "\xe9" is drawn by the painter, past what the context reports.
    const char* textAfter = nullptr;
    // Keeps the context of the last fill open for the text. With `oneContext` set it is open at
    // that point anyway.
    bool textInTheFillsContext = false;
};

// One blit and the drawing done over it. `name` becomes part of the test's name, so it has to be
// unique within the suite and made of letters and digits.
struct HeldFillCase {
    const char* name;
    DWORD bits;
    // May reach past the page's edges, as {-20, 30, 660, 470} does; the stretch is then worked out
    // over all 680 columns.
    RECT picture;  // where the 4 x 2 frame is stretched to on the 640 x 480 page
    OverBlitDrawing drawing;
};

// GoogleTest finds this by the argument's type and prints the name of a failing case instead of
// the bytes of the struct. It has to stay in the same namespace as the type.
void PrintTo(const HeldFillCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldFillTest : public DisplayTest, public ::testing::WithParamInterface<HeldFillCase> {};

// Fills drawn over an enlarged blit, as a wipe's line is: the screen shows the page as the
// blit and the fills one after the other would have left it, and so does the page's memory,
// on this flip and when the page comes back after the next.
TEST_P(HeldFillTest, TheScreenAndThePageShowTheFillsOverTheBlit) {
    // The test keeps a second copy of the page in `model` and applies each blit and fill to both.
    // Comparing them at the end shows whether the surface kept the drawing order.
    const HeldFillCase& c = GetParam();
    // Needed before MakeChain, since 24-bit modes are refused by default.
    platform::testing::AcceptDisplayModes({{640, 480, c.bits}});
    MakeChain(640, 480, c.bits);
    Paint(offscreen, [](DWORD x, DWORD y) { return 0x203040u * (x + 1) + 0x400000u * y; });
    RECT picture = c.picture;
    ASSERT_EQ(back->Blt(&picture, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // What the page must hold, worked out plainly.
    std::vector<uint32_t> model(640 * 480, 0);
    // Taken before clipping, because the stretch depends on the whole rectangle. With left at -20
    // and a width of 680, page column 149 gives 169 * 4 / 680 = 0 and column 150 gives 170 * 4 /
    // 680 = 1.
    const LONG width = picture.right - picture.left;
    const LONG height = picture.bottom - picture.top;
    // The loops are cut to the page, as the model holds just 640 x 480 pixels and a negative
    // coordinate would index outside it.
    for (LONG y = std::max<LONG>(picture.top, 0); y < std::min<LONG>(picture.bottom, 480); ++y) {
        for (LONG x = std::max<LONG>(picture.left, 0); x < std::min<LONG>(picture.right, 640);
             ++x) {
            const auto column = static_cast<uint32_t>((x - picture.left) * 4 / width);
            const auto row = static_cast<uint32_t>((y - picture.top) * 2 / height);
            model[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] =
                0x203040u * (column + 1) + 0x400000u * row;
        }
    }
    HDC dc = nullptr;
    for (size_t i = 0; i < c.drawing.fills.size(); ++i) {
        // A context left open by the fill before is used again; asking for a second one while it
        // is open would fail.
        if (dc == nullptr) {
            ASSERT_EQ(back->GetDC(&dc), DD_OK);
        }
        const bool white = i % 2 == 0;
        const RECT& fill = c.drawing.fills[i];
        FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(white ? WHITE_BRUSH : BLACK_BRUSH)));
        for (LONG y = std::max<LONG>(fill.top, 0); y < std::min<LONG>(fill.bottom, 480); ++y) {
            for (LONG x = std::max<LONG>(fill.left, 0); x < std::min<LONG>(fill.right, 640); ++x) {
                model[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] =
                    white ? 0xFFFFFFu : 0u;
            }
        }
        const bool last = i + 1 == c.drawing.fills.size();
        // The context is closed after each fill unless all fills share it or the text is to follow
        // in the last one's. Closing it is what makes the next fill start a context of its own.
        if (!c.drawing.oneContext && !(last && c.drawing.textInTheFillsContext)) {
            ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
            dc = nullptr;
        }
    }
    // The text goes to the page only, not into the model, since the shapes of the letters depend
    // on the font.
    if (c.drawing.textAfter != nullptr) {
        if (dc == nullptr) {
            ASSERT_EQ(back->GetDC(&dc), DD_OK);
        }
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutA(dc, 0, 0, c.drawing.textAfter, static_cast<int>(std::strlen(c.drawing.textAfter)));
    }
    // Closes whatever context is still open, from the fills or from the text, so that none is held
    // during the flip.
    if (dc != nullptr) {
        ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
    }
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("the flip");
    // The check above compares the screen with the page; this one compares the page with the
    // model. Both are needed, as a fill lost from both screen and page would pass the first.
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    int wrong = 0;
    // Where text was drawn the top 40 rows are left out, as the model knows nothing of it. The
    // comparison of the screen with the page still covers them.
    for (int y = c.drawing.textAfter != nullptr ? 40 : 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            wrong +=
                page.pixel(x, y) != model[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the page unlike the blit and the fills";
    // Away and back: the same page shown again.
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    // With two pages the second flip returns to the page just checked. It has to look the same
    // when shown from its memory, with no new drawing to go by.
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("shown again");
}

// The cases vary how many contexts are used, whether fills overlap, and how they lie on the blit:
// inside it, over all of it, or across its edge, as the fill from 200 to 400 does on a blit ending
// at 320. In the nested braces the outer pair is the drawing, the next its list of fills, the
// inner ones the rectangles.
INSTANTIATE_TEST_SUITE_P(
    Drawings, HeldFillTest,
    ::testing::Values(
        HeldFillCase{"OneLineAcross32", 32, {0, 0, 640, 480}, {{{300, 0, 301, 480}}}},
        HeldFillCase{"OneLineAcross24", 24, {-20, 30, 660, 470}, {{{5, 30, 6, 470}}}},
        HeldFillCase{"TwoFillsInOneContext32",
                     32,
                     {0, 0, 640, 480},
                     {{{10, 5, 11, 400}, {12, 0, 200, 480}}, true}},
        HeldFillCase{"OverlappingContexts24",
                     24,
                     {0, 0, 640, 480},
                     {{{10, 10, 300, 300}, {200, 200, 400, 400}}}},
        HeldFillCase{"OverTheWholeBlit32", 32, {0, 0, 640, 480}, {{{0, 0, 640, 480}}}},
        HeldFillCase{"PartlyBesideTheBlit32", 32, {0, 0, 320, 480}, {{{200, 0, 400, 10}}}},
        HeldFillCase{"NineContexts32",
                     32,
                     {0, 0, 640, 480},
                     {{{1, 1, 2, 470},
                       {5, 1, 6, 470},
                       {9, 1, 10, 470},
                       {13, 1, 14, 470},
                       {17, 1, 18, 470},
                       {21, 1, 22, 470},
                       {25, 1, 26, 470},
                       {29, 1, 30, 470},
                       {33, 1, 34, 470}}}},
        HeldFillCase{"TextOverALine32", 32, {0, 0, 640, 480}, {{{30, 0, 31, 480}}, false, "F 12"}},
        HeldFillCase{"PaintersTextAfterALineInItsContext32",
                     32,
                     {0, 0, 640, 480},
                     {{{30, 0, 31, 480}}, false, "F\xe9 12", true}},
        HeldFillCase{"TextAfterFillsInTheirContext24",
                     24,
                     {-20, 30, 660, 470},
                     {{{5, 30, 6, 470}, {300, 100, 320, 200}}, true, "Frame 12", true}}),
    [](const ::testing::TestParamInfo<HeldFillCase>& info) {
        return std::string(info.param.name);
    });

// Checks the byte order from both sides: through device contexts and the screen's colours, and
// directly in the locked memory.
TEST_F(DisplayTest, TwentyFourBitPagesHoldBlueGreenRedAndTakeDeviceContexts) {
    platform::testing::AcceptDisplayModes({{800, 600, 24}});
    MakeChain(800, 600, 24);
    HDC dc = nullptr;
    ASSERT_EQ(back->GetDC(&dc), DD_OK);
    HDC second = nullptr;
    // A page gives out one context at a time; the first stays valid and is used for the fill
    // below.
    EXPECT_EQ(back->GetDC(&second), DDERR_DCALREADYCREATED);
    RECT rect{0, 0, 2, 1};
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
    Paint(offscreen, [](DWORD, DWORD) { return 0x0000FFu; });  // red in COLORREF terms
    // The whole 4 x 2 frame shrinks into one pixel of row 1, so it leaves the white pixels in row
    // 0 alone.
    RECT one{0, 1, 1, 2};
    ASSERT_EQ(back->Blt(&one, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // One pitch further is the start of row 1, where the blit went.
    const BYTE* row = static_cast<BYTE*>(desc.lpSurface) + desc.lPitch;
    EXPECT_EQ(row[0], 0xFF);  // byte 0 blue...
    EXPECT_EQ(row[2], 0x00);
    back->Unlock(nullptr);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    // The fill's right edge, 2, is exclusive, so column 1 is the last white pixel.
    EXPECT_EQ(page.pixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(page.pixel(0, 1), 0x0000FFu);  // ...shown as blue
}

// A colour of its own for every pixel of any surface used here.
uint32_t Pattern(DWORD x, DWORD y) {
    // Twelve bits for each coordinate, so colours repeat only after 4096 pixels and still fit in
    // 24 bits: (33, 1) gives 0x001021. Surfaces wider or higher than 4096 would need another
    // scheme, or a wrong pixel could pass for the right one.
    return (x & 0xFFFu) | (y & 0xFFFu) << 12;
}

// One stretch: the mode, the size of the source frame and the rectangle it is blitted into, which
// may hang over the page's edges.
struct BltCase {
    const char* name;
    DWORD bits;
    DWORD pageWidth, pageHeight;
    DWORD sourceWidth, sourceHeight;
    RECT to;
};

void PrintTo(const BltCase& c, std::ostream* out) {
    *out << c.name;
}

class BltPixelsTest : public DisplayTest, public ::testing::WithParamInterface<BltCase> {};

// Every page pixel the rectangle covers takes the source pixel at the same fraction of the
// way from the rectangle's left and top edges (the first and last pixels of the source on the
// first and last of the rectangle); nothing outside the page or the rectangle is touched.
TEST_P(BltPixelsTest, EachPixelTakesTheSourcePixelMeasuredFromTheRectanglesEdges) {
    // The expected page is worked out pixel by pixel with the plain formula and compared with what
    // the blit produced, so faster ways of stretching have to agree with it exactly.
    const BltCase& c = GetParam();
    platform::testing::AcceptDisplayModes({{c.pageWidth, c.pageHeight, c.bits}});
    MakeChain(c.pageWidth, c.pageHeight, c.bits, c.sourceWidth, c.sourceHeight);
    Paint(offscreen, Pattern);
    RECT to = c.to;
    ASSERT_EQ(back->Blt(&to, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    ASSERT_EQ(page.width, static_cast<int>(c.pageWidth));
    // Taken from the case's own rectangle, unclipped, so that a part outside the page still counts
    // towards the scale.
    const int64_t width = c.to.right - c.to.left;
    const int64_t height = c.to.bottom - c.to.top;
    int wrong = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            // The page starts black, so any pixel written outside the rectangle counts as wrong.
            uint32_t expected = 0;
            // This test has to come before the formula: the source sizes are unsigned, and a
            // negative distance from the edge would not survive the multiplication.
            if (x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom) {
                // Division rounds down. For 352 columns stretched over 33 to 766, which is 733
                // wide, page column 33 takes source column 0 and column 765 takes 732 * 352 / 733
                // = 351, the last one. When 1600 columns are halved to 800, page column 3 takes
                // source column 6.
                expected = Pattern(static_cast<DWORD>((x - c.to.left) * c.sourceWidth / width),
                                   static_cast<DWORD>((y - c.to.top) * c.sourceHeight / height));
            }
            wrong += page.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Enlarging, shrinking and both at once (3 x 300 into 601 x 100), at even and odd ratios and over
// two corners. For the rectangle starting at (-50, -7), page pixel (0, 0) takes source column 50 *
// 30 / 140 = 10 and row 7 * 20 / 60 = 2.
INSTANTIATE_TEST_SUITE_P(
    Stretches, BltPixelsTest,
    ::testing::Values(
        BltCase{"CifFitted32", 32, 800, 600, 352, 288, {33, 0, 766, 600}},
        BltCase{"CifFitted24", 24, 800, 600, 352, 288, {33, 0, 766, 600}},
        BltCase{"PairFittedByWidth24", 24, 800, 600, 704, 288, {0, 136, 800, 463}},
        BltCase{"QcifAt3x32", 32, 640, 480, 176, 144, {56, 24, 584, 456}},
        BltCase{"HalvedBothWays32", 32, 800, 600, 1600, 400, {0, 0, 800, 200}},
        BltCase{"ShrunkByOddRatios24", 24, 640, 480, 1000, 333, {7, 5, 400, 140}},
        BltCase{"FullHdPairFitted32", 32, 1920, 1080, 3840, 1080, {0, 270, 1920, 810}},
        BltCase{"OverTheTopLeftCorner32", 32, 640, 480, 30, 20, {-50, -7, 90, 53}},
        BltCase{"OverTheBottomRightCorner24", 24, 640, 480, 50, 40, {600, 450, 700, 500}},
        BltCase{"WiderAndLower24", 24, 640, 480, 3, 300, {10, 10, 611, 110}}),
    [](const ::testing::TestParamInfo<BltCase>& info) { return std::string(info.param.name); });

// A display mode whose page is to be fitted on the 800 x 800 screen.
struct ScreenCase {
    const char* name;
    DWORD bits;
    DWORD pageWidth, pageHeight;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenPixelsTest : public DisplayTest, public ::testing::WithParamInterface<ScreenCase> {};

// The window shows the visible page fitted, each screen pixel taking the page pixel under its
// centre, whether the page is drawn straight into the window's memory or through a painter
// onto something else (a grab of the widget).
TEST_P(ScreenPixelsTest, TheScreenTakesThePagePixelUnderEachPixelsCentre) {
    // The frame is made as large as the page, so the pattern arrives on it unscaled and the only
    // scaling under test is that from page to screen.
    const ScreenCase& c = GetParam();
    platform::testing::AcceptDisplayModes({{c.pageWidth, c.pageHeight, c.bits}});
    MakeChain(c.pageWidth, c.pageHeight, c.bits, c.pageWidth, c.pageHeight);
    Paint(offscreen, Pattern);
    ASSERT_EQ(back->Blt(nullptr, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectScreenShowsVisiblePage("the window's memory");
    // Grabbing makes the widget paint itself into a pixmap, which takes the painter's way instead
    // of the window's memory. The conversion gives every case the same pixel layout to read.
    const QImage grabbed =
        platform::WidgetOfWindow(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    platform::testing::Pixels painted;
    painted.width = grabbed.width();
    painted.height = grabbed.height();
    for (int y = 0; y < grabbed.height(); ++y) {
        for (int x = 0; x < grabbed.width(); ++x) {
            // QImage returns opaque pixels with 0xFF in the top byte; it is masked off because the
            // expected colours have just 24 bits. Pixels are appended row by row, left to right.
            painted.rgb.push_back(grabbed.pixel(x, y) & 0xFFFFFFu);
        }
    }
    ExpectShowsVisiblePage(painted, "a grab of the widget");
}

// Covers pages shown larger, smaller and at their own width, with bands on either pair of sides:
// 320 x 200 becomes 800 x 500 with 150 black rows above, and 1920 x 1080 becomes 800 x 450 with
// 175.
INSTANTIATE_TEST_SUITE_P(Pages, ScreenPixelsTest,
                         ::testing::Values(ScreenCase{"Enlarged32", 32, 640, 480},
                                           ScreenCase{"OneToOneWide24", 24, 800, 600},
                                           ScreenCase{"SmallEnlarged24", 24, 320, 200},
                                           ScreenCase{"Halved32", 32, 1600, 1200},
                                           ScreenCase{"ShrunkByOddRatios24", 24, 1000, 700},
                                           ScreenCase{"TallPage32", 32, 300, 500},
                                           ScreenCase{"FullHd32", 32, 1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name);
                         });

// A pixel in coordinates of the page, not of the locked rectangle.
struct Changed {
    int x;
    int y;
};

// Describes the last of three flips: which part of the page is written again and which pixels in
// it come out different.
struct DifferCase {
    const char* name;
    DWORD bits;
    RECT locked;  // drawn on for the last flip: the pixels below change in it, nothing else
    // They have to lie inside `locked`, as DrawPattern writes them through that lock, and none may
    // be listed twice.
    std::vector<Changed> pixels;
};

void PrintTo(const DifferCase& c, std::ostream* out) {
    *out << c.name;
}

class DifferingPixelsTest : public DisplayTest, public ::testing::WithParamInterface<DifferCase> {};

// Writes Pattern into `area` of the hidden page, the pixels in `changed` made unlike it.
void DrawPattern(IDirectDrawSurface* page, RECT area, const std::vector<Changed>& changed) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    // Locking a part yields a pointer to that part's top left pixel, while the pitch remains that
    // of the whole surface.
    ASSERT_EQ(page->Lock(&area, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const int bytes = static_cast<int>(desc.dwRGBBitCount / 8);
    // Turns page coordinates into an address by taking off the corner of the locked part. For the
    // part {100, 50, 140, 60} at 32 bits, pixel (139, 55) is 5 pitches and 39 * 4 = 156 bytes from
    // the start.
    const auto at = [&](LONG x, LONG y) {
        return static_cast<BYTE*>(desc.lpSurface) +
               static_cast<ptrdiff_t>(y - area.top) * desc.lPitch +
               static_cast<ptrdiff_t>(x - area.left) * bytes;
    };
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            const uint32_t rgb = Pattern(static_cast<DWORD>(x), static_cast<DWORD>(y));
            at(x, y)[0] = static_cast<BYTE>(rgb);
            at(x, y)[1] = static_cast<BYTE>(rgb >> 8);
            at(x, y)[2] = static_cast<BYTE>(rgb >> 16);
        }
    }
    for (const Changed& pixel : changed) {
        // Flipping one bit guarantees a colour unlike the pattern, whatever was there, in a single
        // byte of the pixel. Doing it twice would restore the pattern.
        at(pixel.x, pixel.y)[1] ^= 0x40;
    }
    ASSERT_EQ(page->Unlock(desc.lpSurface), DD_OK);
}

// A flip hands the window system, of what was drawn on, exactly the screen pixels of each
// row's span from its first to its last pixel unlike the page shown before.
TEST_P(DifferingPixelsTest, AFlipShowsEachRowFromItsFirstToItsLastDifferingPixel) {
    const DifferCase& c = GetParam();
    platform::testing::AcceptDisplayModes({{640, 480, c.bits}});
    MakeChain(640, 480, c.bits);
    const RECT whole{0, 0, 640, 480};
    // The pattern is drawn and flipped twice so that both pages hold it. Otherwise the last flip
    // would also find differences left from the black start.
    DrawPattern(back, whole, {});
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    DrawPattern(back, whole, {});
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    // Rewrites the locked part with the same pattern and only the listed pixels changed. Being
    // drawn on is not enough to be shown: pixels equal to the page before have to be left out.
    DrawPattern(back, c.locked, c.pixels);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);

    // The 640 x 480 page on the 800 x 800 screen: 800 x 600 from row 100, each screen pixel
    // taking the page pixel under its centre.
    std::vector<bool> expected(800 * 800, false);
    for (int y = 0; y < 480; ++y) {
        // Start values for a row without changes: no page column is 640 or more, so the span stays
        // empty.
        int first = 640;
        int last = -1;
        for (const Changed& pixel : c.pixels) {
            if (pixel.y == y) {
                first = std::min(first, pixel.x);
                last = std::max(last, pixel.x);
            }
        }
        for (int screenY = 100; screenY < 700; ++screenY) {
            // Picks the screen rows whose centre falls in page row y. Page row 10 is shown by
            // screen rows 112 and 113: 25 * 480 / 1200 = 10 and 27 * 480 / 1200 = 10, while row
            // 111 gives 9.
            if ((2 * (screenY - 100) + 1) * 480 / 1200 != y) {
                continue;
            }
            for (int x = 0; x < 800; ++x) {
                // The same rule across, with 800 columns for 640: page column 300 is shown by
                // screen column 375 alone, as 751 * 640 / 1600 = 300. With changes in columns 0
                // and 639 the whole row is expected, though just two pixels differ.
                const int pageX = (2 * x + 1) * 640 / 1600;
                expected[static_cast<size_t>(screenY) * 800 + static_cast<size_t>(x)] =
                    pageX >= first && pageX <= last;
            }
        }
    }
    std::vector<bool> shown(800 * 800, false);
    // The region is flattened into one flag per screen pixel, so it doesn't matter how it was
    // divided into rectangles, or whether they overlap.
    for (const auto& part : platform::testing::LastShownRegion()) {
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                shown[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] = true;
            }
        }
    }
    // Equality works both ways: a pixel missing from the region fails, and so does one shown
    // without need.
    EXPECT_EQ(shown, expected);
}

// Runs of 32 pixels (96 or 128 bytes) are compared at once: differences on either side of
// their edges, at the ends of a row and of the page, in a part narrower than one run.
INSTANTIATE_TEST_SUITE_P(
    Changes, DifferingPixelsTest,
    ::testing::Values(
        DifferCase{"OnePixel32", 32, {0, 0, 640, 480}, {{300, 10}}},
        DifferCase{"BothEndsOfARow24", 24, {0, 0, 640, 480}, {{0, 5}, {639, 5}}},
        DifferCase{
            "EitherSideOfRunEdges32", 32, {0, 0, 640, 480}, {{31, 7}, {608, 7}, {32, 8}, {607, 8}}},
        DifferCase{
            "EitherSideOfRunEdges24", 24, {0, 0, 640, 480}, {{31, 7}, {608, 7}, {32, 8}, {607, 8}}},
        DifferCase{
            "ABarOfRows32", 32, {0, 0, 640, 480}, {{100, 20}, {131, 20}, {100, 21}, {131, 21}}},
        DifferCase{"TheLastRowOfThePage24", 24, {0, 0, 640, 480}, {{5, 479}, {600, 479}}},
        DifferCase{"APartNarrowerThanARun32", 32, {100, 50, 140, 60}, {{139, 55}, {100, 59}}},
        DifferCase{"APartOfARunAndAHalf24", 24, {7, 50, 55, 52}, {{40, 50}, {8, 51}, {9, 51}}}),
    [](const ::testing::TestParamInfo<DifferCase>& info) { return std::string(info.param.name); });

// After a loss, flipping, blitting and locking all report it. Restoring the primary brings back
// the whole chain, but the off-screen frame is a surface of its own and needs its own Restore
// before the blit works again.
TEST_F(DisplayTest, LostSurfacesRefuseWorkUntilRestored) {
    MakeChain(640, 480, 32);
    platform::testing::LoseSurfaces();
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(back->Blt(nullptr, offscreen, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(offscreen->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DD_OK);  // the whole chain
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(offscreen->Restore(), DD_OK);
    EXPECT_EQ(back->Blt(nullptr, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

// Shows how the seam injects failures: the last two arguments are how many calls fail and how many
// succeed before them, so the four flips run good, bad, bad, good.
TEST_F(DisplayTest, ANamedCallFailsAsOftenAsAskedAfterLettingSomeThrough) {
    MakeChain(640, 480, 32);
    platform::testing::FailDisplayCall("Flip", DDERR_WASSTILLDRAWING, 2, 1);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
    // Calls made to fail are counted too.
    EXPECT_EQ(platform::testing::DisplayCallCount("Flip"), 4);
    // Flipping starts from the front of the chain; the back buffer refuses it.
    EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
}

// Runs in a child process of its own, on a screen of exactly 800 x 600.
[[noreturn]] void ShowOnModeSizedScreen() {
    // A configuration for Qt's offscreen platform with one screen of 800 x 600 at a scale of 1, in
    // place of the 800 x 800 default.
    QTemporaryFile config;
    config.open();
    config.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 800,
            "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Qt opens the file by name, so the text has to leave this object's buffer first.
    config.flush();
    // Qt reads the platform setting when the application starts, so it has to be in place before
    // the first window is made. Changing it here is why the test needs a process to itself.
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit(), 1);
    HWND window = MakeFullScreenWindow();
    IDirectDraw* directDraw = nullptr;
    // Results are not checked one by one: if a step fails, the picture is wrong or the process
    // ends some other way, and neither gives the expected exit code.
    DirectDrawCreate(nullptr, &directDraw, nullptr);
    directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    directDraw->SetDisplayMode(800, 600, 32);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface* primary = nullptr;
    directDraw->CreateSurface(&desc, &primary, nullptr);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    primary->GetAttachedSurface(&caps, &back);
    HDC dc = nullptr;
    back->GetDC(&dc);
    // Marks only the last pixel of the page, where any scaling or offset would show first.
    RECT dot{799, 599, 800, 600};
    FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    back->ReleaseDC(dc);
    primary->Flip(nullptr, 0);
    const platform::testing::Pixels screen = platform::testing::ScreenImage();
    // The black neighbour matters as much as the white corner: an enlarged page would spread the
    // dot over more than one pixel.
    const bool oneToOne = GetSystemMetrics(SM_CXSCREEN) == 800 && screen.width == 800 &&
                          screen.height == 600 && screen.pixel(799, 599) == 0xFFFFFFu &&
                          screen.pixel(798, 599) == 0u;
    // 7 is used instead of 0 so that a process ending normally before it gets here can't pass for
    // success.
    std::exit(oneToOne ? 7 : 1);
}

TEST(DisplayScreenDeathTest, OnAScreenOfTheModesSizeThePageIsShownOneToOne) {
    // In this style the child starts the test program anew instead of going on from a fork, so it
    // doesn't inherit an application already running on the default screen.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShowOnModeSizedScreen(), ::testing::ExitedWithCode(7), "");
}

}  // namespace
