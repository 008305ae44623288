// A device context on surface memory, for the display's GetDC. Internal to platform/.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/gdi/gdi.h"

struct HDC__ {
    QImage image;  // over the surface's own memory, never a copy
    QPainter painter;
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    // Every pixel the context has drawn on. Each call overwrites all of what it adds here,
    // never blending with what was there: the display leaves a page's pixels unwritten where a
    // context is going to cover them anyway.
    QRegion drawn;
};

namespace platform {

// A context drawing straight into `bits` (3 or 4 bytes a pixel: byte 0 blue, 1 green, 2 red).
// The memory must stay put until DeleteSurfaceDC; a 4-byte pitch must be a multiple of 4.
// nullptr when the layout cannot be drawn on.
HDC CreateSurfaceDC(uchar* bits, int width, int height, int pitch, int bytesPerPixel);
void DeleteSurfaceDC(HDC dc);

}  // namespace platform
