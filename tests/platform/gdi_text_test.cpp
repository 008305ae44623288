// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi/device_context_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/window_seam.h"

namespace {

// Draws one line of text twice, once with TextOutA into a raw pixel buffer and once with QPainter
// into a copy of that buffer, then compares the two byte by byte. A TextCase gives the pixel size,
// position, text and colours. The device context works on the test's own memory and is deleted
// before the comparison; the application has to be open before fonts are used. A second test asks
// the glyph cache which texts it can draw.
struct TextCase {
    const char* name;
    int bytesPerPixel;
    int x, y;
    const char* text;
    COLORREF background, foreground;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

// COLORREF keeps red in the lowest byte, so 0x102030 becomes red 0x30, green 0x20, blue 0x10.
QColor ColorOf(COLORREF color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

class TextOutTest : public ::testing::TestWithParam<TextCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::testing::OpenApplication()); }
};

// TextOutA writes what the painter writes for the line, byte for byte, clipped at every edge
// of the memory, and reports it drawn; the line's extent is the painter's too.
TEST_P(TextOutTest, WritesThePaintersPixelsOfTheLine) {
    const TextCase& c = GetParam();
    constexpr int width = 300;
    constexpr int height = 40;
    // 908 bytes for 3-byte pixels, 1208 for 4-byte ones. The last 8 bytes of a row belong to no
    // pixel, so a write past the row's end shows up as a difference.
    const int pitch = width * c.bytesPerPixel + 8;  // rows with a gap after them
    std::vector<uchar> memory(static_cast<size_t>(pitch) * height);
    for (size_t i = 0; i < memory.size(); ++i) {
        memory[i] = static_cast<uchar>(i * 13);
    }
    // Copied after the fill and before any drawing, so bytes that neither side touches stay equal.
    std::vector<uchar> expected = memory;

    HDC dc = platform::CreateSurfaceDC(memory.data(), width, height, pitch, c.bytesPerPixel);
    ASSERT_NE(dc, nullptr);
    SetBkColor(dc, c.background);
    SetTextColor(dc, c.foreground);
    ASSERT_TRUE(TextOutA(dc, c.x, c.y, c.text, static_cast<int>(std::strlen(c.text))));
    // Copied out because dc must not be read after DeleteSurfaceDC.
    const QRegion drawn = dc->drawn;
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, c.text, static_cast<int>(std::strlen(c.text)), &extent));
    platform::DeleteSurfaceDC(dc);

    // QImage wraps the vector without copying it, so the painter writes straight into expected.
    QImage image(expected.data(), width, height, pitch,
                 c.bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
    const QString line = QString::fromLatin1(c.text);
    const QFontMetrics metrics(platform::DefaultFont());
    const QRect cells(c.x, c.y, metrics.horizontalAdvance(line), metrics.height());
    {
        // The inner block ends the painter before the bytes are read.
        QPainter painter(&image);
        painter.setFont(platform::DefaultFont());
        painter.fillRect(cells, ColorOf(c.background));
        painter.setPen(ColorOf(c.foreground));
        // drawText takes the baseline, TextOutA here the top of the cells, hence the added ascent.
        painter.drawText(c.x, c.y + metrics.ascent(), line);
    }
    int wrong = 0;
    for (size_t i = 0; i < memory.size(); ++i) {
        wrong += memory[i] != expected[i];
    }
    EXPECT_EQ(wrong, 0) << "bytes that differ from the painter's";
    // At x 250, y 30 the cells are cut to at most 50 by 10 pixels. An empty text has no width, so
    // its region is empty.
    EXPECT_EQ(drawn, QRegion(cells.intersected(QRect(0, 0, width, height))));
    EXPECT_EQ(extent.cx, cells.width());
    EXPECT_EQ(extent.cy, cells.height());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextOutTest,
    ::testing::Values(
        TextCase{"InfoLine32", 4, 0, 0, "  Frame #   1 of  300, 10 fps (stopped)  ", 0, 0xFFFFFF},
        TextCase{"InfoLine24", 3, 0, 0, "  Frame #  17 of  300, 100 fps (playing)  ", 0, 0xFFFFFF},
        TextCase{"SecondLineBelow24", 3, 0, 19, "PSNR 38.21 dB", 0x102030, 0x00FFFF},
        TextCase{"EveryPrintableCharacter32", 4, 1, 3,
                 " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijk",
                 0x445566, 0xAA00BB},
        TextCase{"CutByTheLeftAndTopEdges32", 4, -13, -5, "lmnopqrstuvwxyz{|}~", 0, 0xFFFFFF},
        TextCase{"CutByTheRightAndBottomEdges24", 3, 250, 30, "gjpqy_ ended", 0xFFFFFF, 0},
        TextCase{"LatinOneByThePainter32", 4, 2, 2, "Caf\xe9 \xc0 \xff", 0, 0xFFFFFF},
        TextCase{"Empty32", 4, 5, 5, "", 0, 0xFFFFFF}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The lines the player writes come from the cache of glyphs, not from the painter.
TEST(GlyphCacheTest, TheDefaultFontsPrintableCharactersAreCached) {
    ASSERT_TRUE(platform::testing::OpenApplication());
    const std::string info = "  Frame #   1 of  300, 10 fps (stopped)  ";
    EXPECT_TRUE(platform::DefaultGlyphs().Draws(info.data(), static_cast<int>(info.size())));
    // One byte outside the cached characters is enough to refuse the whole text.
    EXPECT_FALSE(platform::DefaultGlyphs().Draws("caf\xe9", 4));
    EXPECT_FALSE(platform::DefaultGlyphs().Draws("tab\t", 4));
}

}  // namespace
