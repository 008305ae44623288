// SPDX-License-Identifier: Apache-2.0
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gdi/glyph_cache_internal.h"

namespace platform {
namespace {

// PaintLine on an image, through a painter of its own.
void PaintLineOn(QImage& image, const QFont& font, int x, int y, const QString& line,
                 const QColor& background, const QColor& foreground) {
    QPainter painter(&image);
    painter.setFont(font);
    PaintLine(painter, x, y, line, background, foreground);
}

}  // namespace

QRect PaintLine(QPainter& painter, int x, int y, const QString& line, const QColor& background,
                const QColor& foreground) {
    const QFontMetrics metrics(painter.font());
    const QRect cells(x, y, metrics.horizontalAdvance(line), metrics.height());
    painter.fillRect(cells, background);
    painter.setPen(foreground);
    painter.drawText(x, y + metrics.ascent(), line);
    return cells;
}

GlyphCache::GlyphCache(const QFont& font) {
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    advance = exact.horizontalAdvance(QChar(first));
    lineHeight = metrics.height();
    for (int c = first; c < first + count; ++c) {
        if (exact.horizontalAdvance(QChar(c)) != advance) {
            return;  // not a fixed-width font
        }
    }
    // Each glyph drawn alone on black with room around it for what reaches out of its cell.
    const int margin = lineHeight;
    const int cell = static_cast<int>(std::ceil(advance));
    for (int c = first; c < first + count; ++c) {
        QImage image(cell + 2 * margin, lineHeight + 2 * margin, QImage::Format_RGB32);
        image.fill(Qt::black);
        PaintLineOn(image, font, margin, margin, QString(QChar(c)), Qt::black, Qt::white);
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFFu) != 0) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        Glyph& glyph = glyphs[static_cast<size_t>(c - first)];
        glyph.box = box.translated(-margin, -margin);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                glyph.mask.push_back((image.pixel(x, y) & 0xFFFFFFu) != 0 ? 1 : 0);
            }
        }
    }
    // The painter places the glyphs of a line at fractional advances and lays it out as a
    // whole: the cache stands in for it only where it gives the same pixels, checked here on
    // every glyph and on lines of every length up to a long one, in both pixel sizes.
    std::string sample;
    for (int c = first; c < first + count; ++c) {
        sample += static_cast<char>(c);
    }
    sample += "  Frame #   1 of  300, 10 fps (stopped)  ";
    for (int length = 0; length <= 256; ++length) {
        if (metrics.horizontalAdvance(QString(length, QChar('x'))) != Width(length)) {
            return;
        }
    }
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
        const int width = static_cast<int>(std::ceil(advance * sample.size())) + 2 * margin;
        QImage painted(width, lineHeight + 2 * margin, format);
        painted.fill(QColor(0x12, 0x34, 0x56));
        QImage composed = painted.copy();
        PaintLineOn(painted, font, 3, 2, QString::fromLatin1(sample.data()), Qt::black, Qt::white);
        Draw(composed, 3, 2, sample.data(), static_cast<int>(sample.size()), 0, 0xFFFFFF);
        if (painted != composed) {
            return;
        }
    }
    usable = true;
}

int GlyphCache::Width(int length) const {
    return static_cast<int>(std::lround(length * advance));
}

bool GlyphCache::Draws(const char* text, int length) const {
    return usable && std::all_of(text, text + length, [](char c) {
               return static_cast<unsigned char>(c) >= first &&
                      static_cast<unsigned char>(c) < first + count;
           });
}

QRegion GlyphCache::Draw(QImage& image, int x, int y, const char* text, int length,
                         COLORREF background, COLORREF foreground) const {
    // The image's own memory: an image over outside memory is never copied for writing.
    uint8_t* bits = image.bits();
    const qsizetype pitch = image.bytesPerLine();
    const int bytesPerPixel = image.depth() / 8;
    const QRect memory = image.rect();
    const auto put = [&](int px, int py, COLORREF color) {
        uint8_t* pixel =
            bits + static_cast<ptrdiff_t>(py) * pitch + static_cast<ptrdiff_t>(px) * bytesPerPixel;
        pixel[0] = static_cast<uint8_t>(color >> 16);
        pixel[1] = static_cast<uint8_t>(color >> 8);
        pixel[2] = static_cast<uint8_t>(color);
        if (bytesPerPixel == 4) {
            pixel[3] = 0xFF;
        }
    };
    const QRect cells = QRect(x, y, Width(length), lineHeight).intersected(memory);
    for (int py = cells.top(); py <= cells.bottom(); ++py) {
        for (int px = cells.left(); px <= cells.right(); ++px) {
            put(px, py, background);
        }
    }
    QRegion written(cells);
    for (int i = 0; i < length; ++i) {
        const Glyph& glyph =
            glyphs[static_cast<size_t>(static_cast<unsigned char>(text[i]) - first)];
        // The painter puts a glyph of aliased text at the whole pixel left of its position.
        const int left = x + static_cast<int>(std::floor(i * advance));
        const QRect box = glyph.box.translated(left, y);
        const QRect shown = box.intersected(memory);
        if (shown.isEmpty()) {
            continue;
        }
        for (int py = shown.top(); py <= shown.bottom(); ++py) {
            const uint8_t* mask = glyph.mask.data() +
                                  static_cast<size_t>(py - box.top()) * glyph.box.width() -
                                  box.left();
            for (int px = shown.left(); px <= shown.right(); ++px) {
                if (mask[px] != 0) {
                    put(px, py, foreground);
                    // Only what the glyph sets counts as written outside the cells.
                    if (!cells.contains(px, py)) {
                        written += QRect(px, py, 1, 1);
                    }
                }
            }
        }
    }
    return written;
}

}  // namespace platform
