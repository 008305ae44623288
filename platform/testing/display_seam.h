// Test seam for the full-screen display. Never called by the viewer.
#pragma once

#include <QImage>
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

// Every surface alive is lost: drawing, locking and flipping answer DDERR_SURFACELOST until
// the surface (or, for the flip chain, its front page) is restored.
void LoseSurfaces();

// A copy of the visible page's pixels as 32-bit RGB; a null image when no flip chain exists.
QImage VisiblePage();
// What the window owning the display shows right now, in device pixels; null when none.
QImage ScreenImage();

// Back to the defaults: the mode list above, no failures, the counts at zero.
void ResetDisplaySeam();

}  // namespace platform::testing
