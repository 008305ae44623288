// SPDX-License-Identifier: Apache-2.0
// Lines of printable ASCII text in one font, put together from glyphs that the painter drew
// once each: the pixels are the painter's own, without laying out and rasterising the line
// again on every call (the info line is written on every frame). Internal to platform/.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

// The painter's way of writing a line, in its font: the cells in the background colour, then
// the text over them. Answers the cells; a glyph may reach out of them.
QRect PaintLine(QPainter& painter, int x, int y, const QString& line, const QColor& background,
                const QColor& foreground);

class GlyphCache {
  public:
    // Built from `font` by drawing each glyph once, then checked against the painter's own
    // drawing of whole lines; a font whose lines are not a plain row of equal advances fails
    // the check, and then Draws answers false for every text.
    explicit GlyphCache(const QFont& font);

    // Whether the cache draws `text`: every byte a printable ASCII character, and the cache
    // passed its check.
    bool Draws(const char* text, int length) const;

    // The width of a line of `length` characters the cache draws, as the font's metrics give
    // it; and the height of every line.
    int Width(int length) const;
    int height() const { return lineHeight; }

    // Writes the line into the memory of `image` (RGB32 or BGR888) as PaintLine would: its
    // cells, `length` advances wide and one line high, from (x, y) in `background`, the glyphs'
    // pixels over them in `foreground`, all clipped to the image. Answers what it wrote.
    QRegion Draw(QImage& image, int x, int y, const char* text, int length, COLORREF background,
                 COLORREF foreground) const;

  private:
    // A glyph's pixels: `box` relative to the top-left corner of its cell, one byte a pixel
    // of it, 1 where the glyph sets the pixel.
    struct Glyph {
        QRect box;
        std::vector<uint8_t> mask;
    };
    static constexpr int first = 0x20;
    static constexpr int count = 0x7F - 0x20;

    bool usable = false;
    double advance = 0;
    int lineHeight = 0;
    std::array<Glyph, count> glyphs;
};

}  // namespace platform
