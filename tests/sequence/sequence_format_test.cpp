#include "sequence/sequence_format.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SizeCase {
    const char* text;
    bool ok;
    uint32_t width = 0;
    uint32_t height = 0;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, ReadsWidthAndHeight) {
    const SizeCase& c = GetParam();
    uint32_t width = 7;
    uint32_t height = 7;
    ASSERT_EQ(ParseSizeText(c.text, &width, &height), c.ok);
    if (c.ok) {
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    } else {
        EXPECT_EQ(width, 7u);  // untouched on failure
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SizeTextTest,
                         ::testing::Values(SizeCase{"1920x1080", true, 1920, 1080},
                                           SizeCase{"1280X720", true, 1280, 720},
                                           SizeCase{"64*48", true, 64, 48},
                                           SizeCase{"0x0", true, 0, 0},
                                           SizeCase{"99999999x1", true, 99999999, 1},
                                           SizeCase{"123456789x1", false},
                                           SizeCase{"1920_1080", false}, SizeCase{"x1080", false},
                                           SizeCase{"1920x", false}, SizeCase{"1920x1080p", false},
                                           SizeCase{" 1920x1080", false}, SizeCase{"", false}));

TEST(SequenceFormatTest, PixelFormatNamesRoundTrip) {
    for (const char* name :
         {"yuv420p", "yuv420p10le", "yuv420p12le", "yuv420p16le", "yv12", "nv12", "nv21"}) {
        SampleLayout layout = LayoutPlanar;
        uint32_t depth = 0;
        ASSERT_TRUE(ParsePixelFormatName(name, &layout, &depth)) << name;
        EXPECT_STREQ(PixelFormatNameOf(layout, depth), name);
    }
    SampleLayout layout = LayoutPlanar;
    uint32_t depth = 0;
    EXPECT_TRUE(ParsePixelFormatName("NV12", &layout, &depth));
    EXPECT_EQ(layout, LayoutSemiPlanar);
    EXPECT_FALSE(ParsePixelFormatName("yuv420p10be", &layout, &depth));
    EXPECT_FALSE(ParsePixelFormatName("nv12 ", &layout, &depth));
    EXPECT_EQ(PixelFormatNameOf(LayoutSemiPlanar, 10), nullptr);
}

TEST(SequenceFormatTest, GeometryRoundsOddChromaUp) {
    const FrameGeometry cif = GeometryOf({352, 288, LayoutPlanar, 8});
    EXPECT_EQ(cif.lumaBytes, 101376u);
    EXPECT_EQ(cif.chromaBytes, 25344u);
    EXPECT_EQ(cif.frameBytes, 152064u);

    const FrameGeometry odd = GeometryOf({5, 3, LayoutSemiPlanar, 8});
    EXPECT_EQ(odd.chromaWidth, 3u);
    EXPECT_EQ(odd.chromaHeight, 2u);
    EXPECT_EQ(odd.frameBytes, 15u + 2 * 6u);

    const FrameGeometry deep = GeometryOf({16384, 16384, LayoutPlanar, 16});
    EXPECT_EQ(deep.bytesPerSample, 2u);
    EXPECT_EQ(deep.frameBytes, 16384ull * 16384 * 3);
}

TEST(SequenceFormatTest, ValidityAndPeaks) {
    EXPECT_TRUE(FormatIsValid({2, 2, LayoutPlanar, 8}));
    EXPECT_TRUE(FormatIsValid({16384, 16384, LayoutPlanar, 16}));
    EXPECT_FALSE(FormatIsValid({1, 2, LayoutPlanar, 8}));
    EXPECT_FALSE(FormatIsValid({2, 16385, LayoutPlanar, 8}));
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutSemiPlanar, 10}));
    // Planar samples take any depth of 8 to 16 bits (y4m files have them all).
    EXPECT_TRUE(FormatIsValid({64, 64, LayoutPlanar, 9}));
    EXPECT_TRUE(FormatIsValid({64, 64, LayoutPlanar, 11}));
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutPlanar, 7}));
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutPlanar, 17}));
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutPlanarSwapped, 10}));
    EXPECT_EQ(PeakSampleValue(8), 255u);
    EXPECT_EQ(PeakSampleValue(10), 1023u);
    EXPECT_EQ(PeakSampleValue(12), 4095u);
    EXPECT_EQ(PeakSampleValue(16), 65535u);
}

}  // namespace
