// SPDX-License-Identifier: Apache-2.0
// The inspector line on the screen: the text the viewer draws for a known sample of an 8-bit
// and a 10-bit pair, compared with the viewer's own text drawing of the expected line.
#include "viewer_fixture.h"

#include <cstdlib>
#include <cstring>

#include "platform/display/ddraw.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/window_seam.h"

namespace {

using namespace e2e;

// A line of text as the viewer writes its lines, white on black at the top left of a page,
// drawn in this process with the same drawing on Qt's offscreen platform.
struct TextDrawing {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

TextDrawing DrawLine(const std::string& line) {
    static const bool opened = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return platform::testing::OpenApplication();
    }();
    TextDrawing drawing;
    IDirectDraw* display = nullptr;
    if (!opened || DirectDrawCreate(nullptr, &display, nullptr) != DD_OK) {
        return drawing;
    }
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = 1920;
    desc.dwHeight = 64;
    IDirectDrawSurface* surface = nullptr;
    HDC dc = nullptr;
    if (display->CreateSurface(&desc, &surface, nullptr) == DD_OK && surface->GetDC(&dc) == DD_OK) {
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
        TextOutA(dc, 0, 0, line.c_str(), static_cast<int>(line.size()));
        surface->ReleaseDC(dc);
        DDSURFACEDESC locked{};
        locked.dwSize = sizeof(locked);
        if (surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) == DD_OK) {
            drawing.width = std::min<int>(size.cx, 1920);
            drawing.height = std::min<int>(size.cy, 64);
            const auto* bits = static_cast<const BYTE*>(locked.lpSurface);
            for (int y = 0; y < drawing.height; ++y) {
                for (int x = 0; x < drawing.width; ++x) {
                    const BYTE* pixel = bits + y * locked.lPitch + x * 4;
                    drawing.pixels.push_back(Rgb{pixel[2], pixel[1], pixel[0]});
                }
            }
            surface->Unlock(locked.lpSurface);
        }
    }
    if (surface != nullptr) {
        surface->Release();
    }
    display->Release();
    return drawing;
}

class InspectorTest : public LargeScreenTest {
  protected:
    // Whether the screen's third text row shows `text` as the viewer's lines show text: after
    // the info line's indent, with two blanks after it.
    ::testing::AssertionResult RowShows(const std::string& text) {
        const TextDrawing expected = DrawLine("  " + text + "  ");
        if (expected.width == 0) {
            return ::testing::AssertionFailure() << "the text could not be drawn here";
        }
        const Screenshot screen(display_);
        const int top = 2 * expected.height;
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                const Rgb& want = expected.pixels[static_cast<size_t>(y * expected.width + x)];
                if (!(screen.At(x, top + y) == want)) {
                    return ::testing::AssertionFailure()
                           << "at " << x << ", " << top + y << " saw "
                           << Describe(screen.At(x, top + y)) << ", expected " << Describe(want)
                           << " for \"" << text << "\"";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult EventuallyShows(const std::string& text) {
        if (WaitUntil([&] { return static_cast<bool>(RowShows(text)); })) {
            return ::testing::AssertionSuccess();
        }
        return RowShows(text);
    }

    void PointAt(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
    }
};

int Ramp(int x, int y) {
    return (x * 5 + y * 11) & 255;
}

TEST_F(InspectorTest, NamesAKnownSampleOfAnEightBitPair) {
    WriteFrames(folder_ / "a_640x360.yuv", {640, 360, false, 8, 90, 200}, 2,
                [](int, int x, int y) { return Ramp(x, y); });
    WriteFrames(folder_ / "b_640x360.yuv", {640, 360, false, 8, 92, 197}, 2,
                [](int, int x, int y) { return std::max(0, Ramp(x, y) - 5); });
    StartViewer(ClassicColours({Path("a_640x360.yuv"), Path("b_640x360.yuv")}));
    // 1280 x 360 at 1x from (320, 360); the pointer on A's sample (17, 23).
    ASSERT_TRUE(Shows(960, 540, Colour(std::max(0, Ramp(0, 180) - 5), 92, 197)));
    Press(XK_i);
    PointAt(320 + 17, 360 + 23);
    const int a = Ramp(17, 23);
    EXPECT_TRUE(EventuallyShows("x 17 y 23 in A  A: Y " + std::to_string(a) + " U 90 V 200  B: Y " +
                                std::to_string(a - 5) + " U 92 V 197  B-A: Y -5 U 2 V -3"));
    // On B's side, the same place.
    PointAt(320 + 640 + 17, 360 + 23);
    EXPECT_TRUE(EventuallyShows("x 17 y 23 in B  A: Y " + std::to_string(a) + " U 90 V 200  B: Y " +
                                std::to_string(a - 5) + " U 92 V 197  B-A: Y -5 U 2 V -3"));
}

TEST_F(InspectorTest, NamesAKnownSampleOfATenBitPairInItsOwnUnits) {
    const FrameSpec deep{320, 180, false, 10, 512, 700};
    WriteFrames(folder_ / "a_320x180_10bit.yuv", deep, 2,
                [](int, int x, int y) { return 600 + x + y; });
    WriteFrames(folder_ / "b_320x180_10bit.yuv", FrameSpec{320, 180, false, 10, 515, 690}, 2,
                [](int, int x, int y) { return 601 + x + y; });
    StartViewer(ClassicColours({Path("a_320x180_10bit.yuv"), Path("b_320x180_10bit.yuv")}));
    // 640 x 180 at 1x from (640, 450).
    ASSERT_TRUE(WaitUntil([this] { return !(PixelAt(700, 500) == Grey(0)); }));
    Press(XK_i);
    PointAt(640 + 100, 450 + 40);
    EXPECT_TRUE(EventuallyShows(
        "x 100 y 40 in A  A: Y 740 U 512 V 700  B: Y 741 U 515 V 690  B-A: Y 1 U 3 V -10"));
}

}  // namespace
