// SPDX-License-Identifier: Apache-2.0
// Filling and text on surface memory through QPainter.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <unordered_set>

#include "platform/gdi/device_context_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/glyph_cache_internal.h"

// A brush is nothing but a colour. The only brushes made here are the two static ones below, so a
// brush handle stays valid for the whole run and is not freed.
struct HBRUSH__ {
    COLORREF color;
};

namespace {

HBRUSH__ whiteBrush{RGB(255, 255, 255)};
HBRUSH__ blackBrush{RGB(0, 0, 0)};

// Holds a context from the end of CreateSurfaceDC until DeleteSurfaceDC. A local static is built
// on first use, so it does not depend on the order in which globals are initialised.
std::unordered_set<HDC>& LiveContexts() {
    static std::unordered_set<HDC> contexts;
    return contexts;
}

// Looks the handle up by its address without reading through it, so a handle that has been deleted
// gives null instead of touching freed memory. Callers turn that null into their own failure
// value.
HDC__* Live(HDC dc) {
    return dc != nullptr && LiveContexts().count(dc) != 0 ? dc : nullptr;
}

// Red sits in the lowest byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
QColor ColorOf(COLORREF color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The context's painter, begun on first use: a context that draws only what the glyph cache or
// its surface takes (the info line, a line over a held blit) never starts one.
QPainter& Painter(HDC__& dc) {
    if (!dc.painter.isActive() && dc.painter.begin(&dc.image)) {
        dc.painter.setFont(platform::DefaultFont());
    }
    return dc.painter;
}

void PaintPendingFills(HDC__& dc) {
    for (const HDC__::SolidFill& fill : dc.fills) {
        Painter(dc).fillRect(fill.area, ColorOf(fill.color));
    }
    dc.fills.clear();
}

}  // namespace

namespace platform {

// The system's fixed-width font at about the height of the classic system font. Unhinted
// grey edges would make the line depend on the font renderer: it is drawn aliased.
const QFont& DefaultFont() {
    static const QFont font = [] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPixelSize(16);
        fixed.setStyleStrategy(QFont::NoAntialias);
        return fixed;
    }();
    return font;
}

// The first call draws and checks all glyphs, which is slow; later calls reuse the result. It is
// built from the same font that CreateSurfaceDC gives the painter, so both ways of drawing text
// agree.
const GlyphCache& DefaultGlyphs() {
    static const GlyphCache glyphs(DefaultFont());
    return glyphs;
}

HDC CreateSurfaceDC(uchar* bits, int width, int height, int pitch, int bytesPerPixel) {
    if (bits == nullptr || width <= 0 || height <= 0 ||
        (bytesPerPixel != 3 && bytesPerPixel != 4) || pitch < width * bytesPerPixel ||
        (bytesPerPixel == 4 && pitch % 4 != 0)) {
        return nullptr;
    }
    auto* dc = new HDC__;
    dc->image = QImage(bits, width, height, pitch,
                       bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
    if (dc->image.isNull()) {
        delete dc;
        return nullptr;
    }
    LiveContexts().insert(dc);
    return dc;
}

void DeleteSurfaceDC(HDC dc) {
    if (Live(dc) == nullptr) {
        return;
    }
    LiveContexts().erase(dc);
    PaintPendingFills(*dc);
    if (dc->painter.isActive()) {
        dc->painter.end();
    }
    delete dc;
}

}  // namespace platform

// The result points to a static brush. An unknown number gives null, which FillRect then refuses
// by returning 0.
HGDIOBJ GetStockObject(int object) {
    switch (object) {
        case WHITE_BRUSH:
            return &whiteBrush;
        case BLACK_BRUSH:
            return &blackBrush;
        default:
            return nullptr;
    }
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    HDC__* live = Live(dc);
    if (live == nullptr || rect == nullptr || brush == nullptr) {
        return 0;
    }
    // Widened: a rectangle reaching the far edge of the coordinate range must not wrap.
    const int64_t width = int64_t{rect->right} - rect->left;
    const int64_t height = int64_t{rect->bottom} - rect->top;
    if (width > 0 && height > 0) {
        const QRect area =
            QRect(0, 0, live->image.width(), live->image.height())
                .intersected(QRect(rect->left, rect->top,
                                   static_cast<int>(std::min<int64_t>(width, 1 << 30)),
                                   static_cast<int>(std::min<int64_t>(height, 1 << 30))));
        if (live->solidOnly) {
            if (!area.isEmpty()) {
                live->fills.push_back({area, brush->color & 0xFFFFFF});
            }
        } else {
            Painter(*live).fillRect(area, ColorOf(brush->color));
        }
        live->drawn |= area;
    }
    return 1;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    HDC__* live = Live(dc);
    if (live == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF previous = live->background;
    // Dropping the top byte means a colour stored here can never be mistaken for CLR_INVALID when
    // a later call returns it.
    live->background = color & 0xFFFFFF;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    HDC__* live = Live(dc);
    if (live == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF previous = live->text;
    live->text = color & 0xFFFFFF;
    return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    HDC__* live = Live(dc);
    if (live == nullptr || (text == nullptr && length > 0) || length < 0) {
        return FALSE;
    }
    const platform::GlyphCache& glyphs = platform::DefaultGlyphs();
    const bool cached = glyphs.Draws(text, length);
    // Text is in the system's 8-bit code page, one byte a character. Drawn by the painter, a
    // glyph may reach out of the cells, where nothing reports it drawn: the surface's memory is
    // brought up to date before anything of this call is written.
    if (!cached && live->beforeUnreportedDrawing) {
        live->beforeUnreportedDrawing();
    }
    PaintPendingFills(*live);
    live->solidOnly = false;
    if (cached) {
        live->drawn += glyphs.Draw(live->image, x, y, text, length, live->background, live->text);
        return TRUE;
    }
    const QRect cells = platform::PaintLine(Painter(*live), x, y, QString::fromLatin1(text, length),
                                            ColorOf(live->background), ColorOf(live->text));
    live->drawn |= cells.intersected(live->image.rect());
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    HDC__* live = Live(dc);
    if (live == nullptr || (text == nullptr && length > 0) || length < 0 || size == nullptr) {
        return FALSE;
    }
    if (const platform::GlyphCache& glyphs = platform::DefaultGlyphs();
        glyphs.Draws(text, length)) {
        size->cx = glyphs.Width(length);
        size->cy = glyphs.height();
        return TRUE;
    }
    const QFontMetrics metrics(Painter(*live).font());
    size->cx = metrics.horizontalAdvance(QString::fromLatin1(text, length));
    size->cy = metrics.height();
    return TRUE;
}
