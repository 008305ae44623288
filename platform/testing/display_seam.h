// SPDX-License-Identifier: Apache-2.0
// Test seam for the full-screen display. Never called by the viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/ddraw.h"

namespace platform::testing {

struct DisplayMode {
    DWORD width;
    DWORD height;
    DWORD bitsPerPixel;
};

// From now on SetDisplayMode accepts exactly these modes; every other one fails with
// DDERR_INVALIDMODE. Without this call every size at 32 bits per pixel is accepted, as a
// present-day display does, and no 24-bit mode.
void AcceptDisplayModes(const std::vector<DisplayMode>& modes);

// The display call named `call` ("Flip", "Lock", "CreateSurface", ... as in ddraw.h, or
// "DirectDrawCreate") lets `after` calls through, then fails `times` times with `code`.
// Several requests for one call queue up.
void FailDisplayCall(const std::string& call, HRESULT code, int times = 1, int after = 0);
// How often `call` has been made since the last reset, failed ones included.
int DisplayCallCount(const std::string& call);

// Display objects and surfaces not yet released, whoever made them (the two pages of a flip
// chain count as two): a test's leak check. A surface outlives the display object that made
// it, so both counts are needed.
long LiveDisplayObjects();
long LiveSurfaces();

// Every surface alive is lost: drawing, locking and flipping answer DDERR_SURFACELOST until
// the surface (or, for the flip chain, its front page) is restored.
void LoseSurfaces();

// A copy of pixels as 0xRRGGBB, row by row. Plain data: no Qt type reaches the tests'
// viewer-side code through this header.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;

    bool empty() const { return rgb.empty(); }
    uint32_t pixel(int x, int y) const {
        return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The visible page's pixels; empty when no flip chain exists.
Pixels VisiblePage();
// What the window owning the display shows right now, in device pixels; empty when none.
Pixels ScreenImage();
// What the display paints on a screen of width x height device pixels, the whole of it drawn
// as the window's own paint draws it; empty while no display object is in exclusive mode.
Pixels PaintedScreen(int width, int height);

// A rectangle of device pixels, right and bottom exclusive.
struct ScreenRect {
    int left, top, right, bottom;
};
// What the display last handed to the window system to show after a flip or a drawing on the
// visible page, in device pixels: the parts of the screen that changed. Empty after a reset.
std::vector<ScreenRect> LastShownRegion();

// Back to the defaults: the mode list above, no failures, the counts at zero.
void ResetDisplaySeam();

}  // namespace platform::testing
