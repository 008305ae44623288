// SPDX-License-Identifier: Apache-2.0
#include "sequence/sequence_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks how size text and pixel-format names are parsed, how a format yields its frame geometry
// and stored planes, and which formats count as valid. The two parameterized suites each draw
// their rows from a case struct with the expected results written out. The plane suite also holds
// its planes against the geometry's frame size, and the table tests split the printed list of
// names and look each one up again. The tests share no mutable state, so they can run in any
// order.
struct SizeCase {
    const char* text;
    bool ok;
    uint32_t width = 0;
    uint32_t height = 0;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of SizeCase;
// otherwise a failure would not show the text that was parsed.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, ReadsWidthAndHeight) {
    const SizeCase& c = GetParam();
    // 7 is not an expected size in any row, so a success that leaves an output unset shows up as
    // well as a failure that writes the width.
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

// The rows pin the grammar: x, X or * as separator, digits on both sides, and nothing before or
// after. Eight digits pass and nine fail. 0x0 parses, because the limits on size belong to
// FormatIsValid.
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
        // Compares characters, and a null result fails the check instead of crashing it.
        EXPECT_STREQ(PixelFormatNameOf(layout, depth), name);
    }
    SampleLayout layout = LayoutPlanar;
    uint32_t depth = 0;
    // Names match in either case, but the whole text must match: the trailing space below is
    // refused.
    EXPECT_TRUE(ParsePixelFormatName("NV12", &layout, &depth));
    EXPECT_EQ(layout, LayoutSemiPlanar);
    EXPECT_FALSE(ParsePixelFormatName("yuv420p9be", &layout, &depth));
    EXPECT_FALSE(ParsePixelFormatName("nv12 ", &layout, &depth));
    // A layout and depth without a named row give null, so a caller must check before using the
    // result as a string.
    EXPECT_EQ(PixelFormatNameOf(LayoutSemiPlanar, 10), nullptr);
}

TEST(SequenceFormatTest, GeometryRoundsOddChromaUp) {
    const FrameGeometry cif = GeometryOf({352, 288, LayoutPlanar, 8});
    EXPECT_EQ(cif.lumaBytes, 101376u);
    EXPECT_EQ(cif.chromaBytes, 25344u);
    EXPECT_EQ(cif.frameBytes, 152064u);

    // Halves round up: 5x3 luma has (5+1)/2 = 3 by (3+1)/2 = 2 chroma samples, 6 for each
    // component. chromaWidth counts samples of one component even where U and V share a row, so it
    // is 3 and not 6.
    const FrameGeometry odd = GeometryOf({5, 3, LayoutSemiPlanar, 8});
    EXPECT_EQ(odd.chromaWidth, 3u);
    EXPECT_EQ(odd.chromaHeight, 2u);
    EXPECT_EQ(odd.frameBytes, 15u + 2 * 6u);

    // At two bytes a sample, luma takes 2 bytes per pixel and the two quarter-size chroma planes 1
    // more, hence the factor 3.
    const FrameGeometry deep = GeometryOf({16384, 16384, LayoutPlanar, 16});
    EXPECT_EQ(deep.bytesPerSample, 2u);
    EXPECT_EQ(deep.frameBytes, 16384ull * 16384 * 3);
}

TEST(SequenceFormatTest, ValidityAndPeaks) {
    // Both limits are inclusive: 2 and 16384 pass, while 1 and 16385 fail.
    EXPECT_TRUE(FormatIsValid({2, 2, LayoutPlanar, 8}));
    EXPECT_TRUE(FormatIsValid({16384, 16384, LayoutPlanar, 16}));
    EXPECT_FALSE(FormatIsValid({1, 2, LayoutPlanar, 8}));
    EXPECT_FALSE(FormatIsValid({2, 16385, LayoutPlanar, 8}));
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutSemiPlanar, 10}));
    // Planar samples take any depth of 8 to 16 bits (y4m files have them all).
    EXPECT_TRUE(FormatIsValid({64, 64, LayoutPlanar, 9}));
    // A format can be valid without having a name: the list of names has no 11-bit entry.
    EXPECT_TRUE(FormatIsValid({64, 64, LayoutPlanar, 11}));
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutPlanar, 7}));
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutPlanar, 17}));
    // The free choice of depth does not extend to the swapped planar layout.
    EXPECT_FALSE(FormatIsValid({64, 64, LayoutPlanarSwapped, 10}));
    // The peak is 2^depth - 1, so 10 bits give 1023.
    EXPECT_EQ(PeakSampleValue(8), 255u);
    EXPECT_EQ(PeakSampleValue(10), 1023u);
    EXPECT_EQ(PeakSampleValue(12), 4095u);
    EXPECT_EQ(PeakSampleValue(16), 65535u);
}

// ---------------------------------------------------------------------------------------------
// The pixel-format table: the stored planes of a frame of each layout, and the list of names.

struct StoredCase {
    // Also serves as the gtest parameter name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    SequenceFormat format;
    // Per stored plane in file order: offset, row bytes, rows, and the components ("Y", "U",
    // "UV", ...).
    struct Plane {
        uint64_t offset;
        // Bytes, not samples: a row of five 10-bit samples takes 10.
        uint64_t rowBytes;
        uint32_t height;
        const char* components;
    };
    std::vector<Plane> planes;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

std::string ComponentsOf(const StoredPlane& plane) {
    std::string text;
    for (uint32_t i = 0; i < plane.componentCount; ++i) {
        // Component numbers index the literal: 0 is Y, 1 is U, 2 is V. A number above 3 would read
        // past its end.
        text += "YUV"[plane.components[i]];
    }
    return text;
}

class StoredPlanesTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredPlanesTest, FollowTheLayoutsRowAndFillTheFrame) {
    const StoredCase& c = GetParam();
    const StoredPlanes stored = StoredPlanesOf(c.format);
    // Must stop the test on a mismatch, since the loop indexes the expected planes by the stored
    // count.
    ASSERT_EQ(stored.count, c.planes.size());
    // Where the next plane must begin; starting at 0 also requires the first plane to sit at the
    // start of the frame.
    uint64_t end = 0;
    for (uint32_t p = 0; p < stored.count; ++p) {
        SCOPED_TRACE("plane " + std::to_string(p));
        const StoredPlane& plane = stored.plane[p];
        EXPECT_EQ(plane.offset, c.planes[p].offset);
        EXPECT_EQ(plane.rowBytes, c.planes[p].rowBytes);
        EXPECT_EQ(plane.height, c.planes[p].height);
        EXPECT_EQ(ComponentsOf(plane), c.planes[p].components);
        EXPECT_EQ(plane.offset, end) << "planes follow each other";
        end = plane.offset + plane.rowBytes * plane.height;
    }
    // No padding may follow the last plane. For 5x3 at 10 bits the planes end at 30, 42 and 54,
    // and 54 is 2 * (15 + 2 * 6).
    EXPECT_EQ(end, GeometryOf(c.format).frameBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StoredPlanesTest,
    ::testing::Values(
        StoredCase{"Yuv420pCif",
                   {352, 288, LayoutPlanar, 8},
                   {{0, 352, 288, "Y"}, {101376, 176, 144, "U"}, {126720, 176, 144, "V"}}},
        StoredCase{"Yv12StoresVFirst",
                   {352, 288, LayoutPlanarSwapped, 8},
                   {{0, 352, 288, "Y"}, {101376, 176, 144, "V"}, {126720, 176, 144, "U"}}},
        StoredCase{"Nv12Pairs", {6, 4, LayoutSemiPlanar, 8}, {{0, 6, 4, "Y"}, {24, 6, 2, "UV"}}},
        StoredCase{"Nv21PairsVFirst",
                   {6, 4, LayoutSemiPlanarSwapped, 8},
                   {{0, 6, 4, "Y"}, {24, 6, 2, "VU"}}},
        StoredCase{"TenBitOddSizeInWords",
                   {5, 3, LayoutPlanar, 10},
                   {{0, 10, 3, "Y"}, {30, 6, 2, "U"}, {42, 6, 2, "V"}}},
        StoredCase{"Nv12OddSize", {5, 3, LayoutSemiPlanar, 8}, {{0, 5, 3, "Y"}, {15, 6, 2, "UV"}}}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    const std::string list = PixelFormatNames();
    // The last name has no separator after it, so end becomes the list's size and start moves past
    // it, ending the loop. An empty list would still yield one empty name.
    for (size_t start = 0; start <= list.size();) {
        // find gives npos when no separator is left; the minimum turns that into the end of the
        // list.
        const size_t end = std::min(list.find(", ", start), list.size());
        names.push_back(list.substr(start, end - start));
        start = end + 2;
    }
    return names;
}

TEST(PixelFormatTableTest, ListsEachShownFormatOnceAliasesLeftOut) {
    EXPECT_EQ(PixelFormatNames(),
              "yuv420p, yuv420p10le, yuv420p12le, yuv420p16le, yv12, nv12, nv21, yuv422p, "
              "yuv422p10le, yuv422p12le, yuv422p16le, yuv444p, yuv444p10le, yuv444p12le, "
              "yuv444p16le, gray, gray10le, gray12le, gray16le, yuyv422, uyvy422, yuv420p10be, "
              "yuv420p12be, yuv420p16be, yuv422p10be, yuv422p12be, yuv422p16be, yuv444p10be, "
              "yuv444p12be, yuv444p16be, gray10be, gray12be, gray16be");
    // An alias is found by name and carries its layout, yet stays out of the printed list.
    const PixelFormatRow* alias = FindPixelFormat("I420");
    ASSERT_NE(alias, nullptr);
    EXPECT_TRUE(alias->alias);
    EXPECT_EQ(alias->layout, LayoutPlanar);
    EXPECT_EQ(FindPixelFormat("yuv420p9le"), nullptr);
    EXPECT_EQ(FindPixelFormat(nullptr), nullptr);
}

// Every listed name is found as itself, names its own layout and depth back, is not also one the
// viewer refuses, and its layout's first row says the same storage and order.
TEST(PixelFormatTableTest, EveryListedRowIsConsistent) {
    for (const std::string& name : ListedNames()) {
        SCOPED_TRACE(name);
        const PixelFormatRow* row = FindPixelFormat(name.c_str());
        // Guards the dereferences below; a missing row ends the test, leaving later names
        // unchecked.
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->alias);
        // Requires each layout and depth pair to lead to one listed name. yuv420p10le and
        // yuv420p10be share a depth, so their layouts must differ.
        EXPECT_STREQ(PixelFormatNameOf(row->layout, row->bitDepth), row->name);
        EXPECT_FALSE(IsUnshownPixelFormatName(row->name));
        // 64x64 is well inside the size limits, so the result depends on the layout and depth.
        EXPECT_TRUE(FormatIsValid({64, 64, row->layout, row->bitDepth}));
        EXPECT_EQ(LayoutRow(row->layout).storage, row->storage);
        EXPECT_EQ(LayoutRow(row->layout).order, row->order);
        // Chroma halved both ways (4:2:0), across only (4:2:2), or not at all (4:4:4); the
        // layout's first row says the same.
        EXPECT_EQ(LayoutRow(row->layout).chromaSubsamplingX, row->chromaSubsamplingX);
        EXPECT_EQ(LayoutRow(row->layout).chromaSubsamplingY, row->chromaSubsamplingY);
        // Rules out chroma halved down the rows but not across them.
        EXPECT_TRUE(row->chromaSubsamplingX == 2 || row->chromaSubsamplingY == 1);
        // Big-endian rows are deep ones.
        EXPECT_TRUE(row->endianness == SamplesLittleEndian || row->bitDepth > 8);
    }
}

}  // namespace
