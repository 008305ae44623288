// SPDX-License-Identifier: Apache-2.0
// A device context on surface memory, for the display's GetDC. Internal to platform/.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/glyph_cache_internal.h"

struct HDC__ {
    QImage image;      // over the surface's own memory, never a copy
    QPainter painter;  // begun when first needed
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    // Every pixel the context has drawn on. Each call overwrites all of what it adds here,
    // never blending with what was there: the display leaves a page's pixels unwritten where a
    // context is going to cover them anyway.
    QRegion drawn;
    // While the context has drawn nothing but fills of one colour: those fills, in order, not
    // yet written into the memory. The surface may take them as a description of what it shows
    // instead; whatever it leaves is written before anything else is drawn, or when the context
    // goes. Nothing can read the memory in between: the surface is busy while its context is out.
    struct SolidFill {
        QRect area;
        COLORREF color;
    };
    std::vector<SolidFill> fills;
    bool solidOnly = true;
    // Called before a drawing that may set pixels outside what it can report as drawn: the
    // surface brings all of its memory up to date first. May be empty.
    std::function<void()> beforeUnreportedDrawing;
};

namespace platform {

// The font of every context, and its glyphs for TextOutA.
const QFont& DefaultFont();
const GlyphCache& DefaultGlyphs();

// A context drawing straight into `bits` (3 or 4 bytes a pixel: byte 0 blue, 1 green, 2 red).
// The memory must stay put until DeleteSurfaceDC; a 4-byte pitch must be a multiple of 4.
// nullptr when the layout cannot be drawn on.
HDC CreateSurfaceDC(uchar* bits, int width, int height, int pitch, int bytesPerPixel);
void DeleteSurfaceDC(HDC dc);

}  // namespace platform
