// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display/scaler.h"
#include "tests/vector_targets.h"

namespace {

using platform::display::ColumnSpec;
using platform::display::ColumnTable;
using platform::display::Mapping;
using platform::display::Overlay;
using platform::display::PixelFormat;
using platform::display::Sampling;
using platform::display::Stretch;

struct SizePair {
    int from;
    int to;
};

// Enlarging, shrinking, by whole and by odd ratios, and the sizes the player draws with.
const SizePair sizePairs[] = {{1, 1},       {1, 37},      {5, 4},      {7, 3},      {16, 16},
                              {17, 64},     {100, 99},    {100, 301},  {301, 100},  {352, 733},
                              {704, 800},   {800, 1440},  {800, 640},  {733, 1320}, {1600, 800},
                              {3840, 1920}, {1920, 1320}, {1000, 333}, {333, 1000}, {64, 5}};

const PixelFormat formats[] = {
    {3, 3, false},  // 24-bit blits
    {4, 4, false},  // 32-bit blits
    {3, 4, true},   // 24-bit pages on the screen
    {4, 4, true},   // 32-bit pages on the screen
};

std::string Describe(SizePair pair, PixelFormat format, Sampling sampling) {
    return std::to_string(pair.from) + " to " + std::to_string(pair.to) + ", " +
           std::to_string(format.inBytes) + " to " + std::to_string(format.outBytes) +
           (format.opaque ? " opaque" : "") +
           (sampling == Sampling::edge ? ", from the edges" : ", by the centres");
}

// A source row of exactly the readable bytes, so that the sanitizers see any read past them.
std::vector<uint8_t> SourceRow(int pixels, int bytes) {
    std::vector<uint8_t> row(static_cast<size_t>(pixels) * static_cast<size_t>(bytes));
    for (size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    return row;
}

// Calls check(pair, format, sampling, source row, table) for every size pair, format and
// mapping.
template <class Check>
void ForEachStretch(const Check& check) {
    for (const SizePair pair : sizePairs) {
        for (const PixelFormat format : formats) {
            for (const Sampling sampling : {Sampling::edge, Sampling::centre}) {
                const std::vector<uint8_t> in = SourceRow(pair.from, format.inBytes);
                const ColumnTable table = platform::display::MakeColumns(ColumnSpec{
                    Mapping{Stretch{sampling, 0, 0, pair.from, pair.to}, Stretch{}, 0, pair.to},
                    static_cast<int32_t>(in.size()), format});
                check(pair, format, sampling, in, table);
            }
        }
    }
}

// The fast row writes the reference row's bytes for every size pair, format and mapping, for
// whole rows and for ranges of them, and nothing outside the range asked for.
void ExpectFastRowsMatchTheReference() {
    constexpr uint8_t untouched = 0x5A;
    ForEachStretch([&](SizePair pair, PixelFormat format, Sampling sampling,
                       const std::vector<uint8_t>& in, const ColumnTable& table) {
        const int ranges[][2] = {
            {0, pair.to}, {pair.to / 3, pair.to - pair.to / 4}, {pair.to - 1, pair.to}, {1, 1}};
        for (const auto& range : ranges) {
            const int first = std::min(range[0], pair.to);
            const int end = std::max(first, std::min(range[1], pair.to));
            const size_t bytes = static_cast<size_t>(pair.to) * format.outBytes;
            std::vector<uint8_t> fast(bytes, untouched);
            std::vector<uint8_t> reference(bytes, untouched);
            table.Row(in.data(), fast.data(), first, end);
            table.ReferenceRow(in.data(), reference.data(), first, end);
            const std::string what = Describe(pair, format, sampling) + ", pixels " +
                                     std::to_string(first) + ".." + std::to_string(end);
            EXPECT_EQ(fast, reference) << what;
            for (size_t i = 0; i < bytes; ++i) {
                const bool inside = i >= static_cast<size_t>(first) * format.outBytes &&
                                    i < static_cast<size_t>(end) * format.outBytes;
                if (!inside && fast[i] != untouched) {
                    ADD_FAILURE() << what << ": byte " << i << " outside the range";
                    break;
                }
            }
        }
    });
}

// On every vector target the processor offers.
TEST(ScalerTest, FastRowsWriteTheReferenceRowsBytes) {
    ForEachVectorTarget([] { ExpectFastRowsMatchTheReference(); });
}

// Each destination pixel holds the bytes of the source pixel its mapping names, the fourth
// byte 0xFF on the screen.
TEST(ScalerTest, ReferenceRowsCopyTheMappedSourcePixel) {
    ForEachStretch([](SizePair pair, PixelFormat format, Sampling sampling,
                      const std::vector<uint8_t>& in, const ColumnTable& table) {
        std::vector<uint8_t> out(static_cast<size_t>(pair.to) * format.outBytes);
        table.ReferenceRow(in.data(), out.data(), 0, pair.to);
        int wrong = 0;
        for (int x = 0; x < pair.to; ++x) {
            const int64_t source = sampling == Sampling::edge
                                       ? int64_t{x} * pair.from / pair.to
                                       : (2 * int64_t{x} + 1) * pair.from / (2 * int64_t{pair.to});
            for (int c = 0; c < format.outBytes; ++c) {
                const uint8_t expected =
                    c == 3 && format.opaque ? 0xFF : in[source * format.inBytes + c];
                wrong += out[static_cast<size_t>(x) * format.outBytes + c] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << Describe(pair, format, sampling);
    });
}

// A table for part of a stretch (a clipped blit) maps its pixels as the whole stretch does,
// from its source column on.
TEST(ScalerTest, APartOfAStretchMapsAsTheWholeStretch) {
    const ColumnSpec whole{Mapping{Stretch{Sampling::edge, 10, 3, 50, 173}, Stretch{}, 10, 173},
                           60 * 4,
                           {4, 4, false}};
    ColumnSpec part = whole;
    part.columns.start = 50;
    part.columns.count = 90;
    const ColumnTable wholeTable = platform::display::MakeColumns(whole);
    const ColumnTable partTable = platform::display::MakeColumns(part);
    for (int i = 0; i < part.columns.count; ++i) {
        EXPECT_EQ(partTable.offset(i), wholeTable.offset(i + 40)) << i;
    }
    EXPECT_EQ(wholeTable.offset(0), 3 * 4);
    EXPECT_EQ(wholeTable.offset(172), (3 + 49) * 4);
}

// Where the part of a destination taken from a range of source pixels begins: the first
// destination pixel mapped to the source pixel or beyond, enlarging and shrinking.
TEST(ScalerTest, FirstMappedToFindsTheFirstDestinationPixelOfASourcePixel) {
    const Stretch stretches[] = {{Sampling::centre, 240, 0, 800, 1440},
                                 {Sampling::centre, 0, 0, 1600, 800},
                                 {Sampling::edge, 33, 0, 352, 733},
                                 {Sampling::edge, -7, 5, 1000, 333},
                                 {Sampling::centre, 3, 0, 7, 7}};
    for (const Stretch& stretch : stretches) {
        for (int64_t source = stretch.sourceLeft; source <= stretch.sourceLeft + stretch.from;
             ++source) {
            int64_t expected = stretch.destLeft;
            while (expected < stretch.destLeft + stretch.to && stretch.Map(expected) < source) {
                ++expected;
            }
            EXPECT_EQ(platform::display::FirstMappedTo(stretch, source), expected)
                << "source " << source << " of " << stretch.from << " on " << stretch.to;
        }
    }
}

// Tables kept for one geometry are not handed out for another that differs in one field, also
// once more geometries were asked for than are kept.
TEST(ScalerTest, KeptTablesBelongToTheirOwnGeometry) {
    const ColumnSpec base{
        Mapping{Stretch{Sampling::centre, 240, 0, 800, 1440}, Stretch{}, 240, 1440},
        800 * 4,
        {4, 4, true}};
    std::vector<ColumnSpec> specs(11, base);
    specs[1].columns.outer.sampling = Sampling::edge;
    specs[2].columns.outer.sourceLeft = 1;
    specs[3].columns.outer.from = 799;
    specs[4].columns.outer.to = 1441;
    specs[5].columns.outer.destLeft = 239;
    specs[6].columns.start = 241;
    specs[6].columns.count = 1439;
    specs[7].columns.count = 1439;
    specs[8].format = {4, 4, false};
    specs[9].readable = 801 * 4;
    specs[10].columns.inner = Stretch{Sampling::edge, 0, 0, 352, 800};
    specs[10].readable = 352 * 4;
    for (int round = 0; round < 2; ++round) {
        for (const ColumnSpec& spec : specs) {
            const ColumnTable& kept = platform::display::CachedColumns(spec);
            const ColumnTable made = platform::display::MakeColumns(spec);
            ASSERT_EQ(kept.pixels(), made.pixels());
            EXPECT_EQ(kept.format(), made.format());
            for (int i = 0; i < made.pixels(); ++i) {
                ASSERT_EQ(kept.offset(i), made.offset(i)) << i;
            }
        }
    }
}

// Rows scaled onto a destination through a table of one geometry: a page on a screen of its
// own size (straight tables), a blit that keeps its width, and one that does not quite. The
// screen's formats take the centre mapping, the blits' the edge one.
struct RowsCase {
    const char* name;
    PixelFormat format;
    int sourceLeft;   // the table's pixel 0 takes this source pixel (or the one next to it)...
    SizePair pixels;  // ...and `from` source pixels onto `to` table pixels
    int first;
    int end;
    std::vector<int32_t> sourceRows;
    int misalignment;  // bytes past a 64-byte boundary the destination starts at
    int padding;       // bytes between the end of one destination row and the next
    bool stream;
    std::vector<Overlay> overlays;
};

void PrintTo(const RowsCase& c, std::ostream* out) {
    *out << c.name;
}

class ScaleRowsTest : public ::testing::TestWithParam<RowsCase> {
  protected:
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

// ScaleRows writes, into every destination row and nothing else, the reference row of the
// source row it takes with the overlays laid over it.
TEST_P(ScaleRowsTest, WritesTheReferenceRowsWithTheOverlaysOverThem) {
    const RowsCase& c = GetParam();
    const int inBytes = c.format.inBytes;
    const int outBytes = c.format.outBytes;
    const int sourceRowCount = *std::max_element(c.sourceRows.begin(), c.sourceRows.end()) + 1;
    // Source rows packed without a gap, so that the sanitizers see a read past the last one.
    const int sourceWidth = c.sourceLeft + c.pixels.from;
    const ptrdiff_t sourcePitch = static_cast<ptrdiff_t>(sourceWidth) * inBytes;
    const std::vector<uint8_t> source = SourceRow(sourceWidth * sourceRowCount, inBytes);
    const Stretch columns{c.format.opaque ? Sampling::centre : Sampling::edge, 0, c.sourceLeft,
                          c.pixels.from, c.pixels.to};
    const ColumnTable table = platform::display::MakeColumns(ColumnSpec{
        Mapping{columns, Stretch{}, 0, c.pixels.to}, static_cast<int32_t>(sourcePitch), c.format});
    const int rows = static_cast<int>(c.sourceRows.size());
    const ptrdiff_t outPitch = static_cast<ptrdiff_t>(table.pixels()) * outBytes + c.padding;
    const size_t size = static_cast<size_t>(outPitch * rows) + 64 + 64;
    constexpr uint8_t untouched = 0x5A;

    std::vector<uint8_t> expected(size, untouched);
    for (int r = 0; r < rows; ++r) {
        uint8_t* row = expected.data() + 64 + c.misalignment + r * outPitch;
        table.ReferenceRow(source.data() + c.sourceRows[static_cast<size_t>(r)] * sourcePitch, row,
                           c.first, c.end);
        for (const Overlay& overlay : c.overlays) {
            if (r < overlay.top || r >= overlay.bottom) {
                continue;
            }
            for (int i = std::max(overlay.first, c.first); i < std::min(overlay.end, c.end); ++i) {
                std::memcpy(row + static_cast<ptrdiff_t>(i) * outBytes, overlay.pixel,
                            static_cast<size_t>(outBytes));
            }
        }
    }
    ForEachVectorTarget([&] {
        // 64-byte aligned storage, so that the misalignment is the one asked for.
        std::vector<uint8_t> storage(size + 64, untouched);
        uint8_t* base = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64);
        platform::display::ScaleRows(source.data(), sourcePitch, c.sourceRows.data(), rows, table,
                                     c.first, c.end, base + 64 + c.misalignment, outPitch, c.stream,
                                     c.overlays);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), base));
    });
}

constexpr PixelFormat screen32{4, 4, true};
constexpr PixelFormat blit32{4, 4, false};
constexpr PixelFormat blit24{3, 3, false};
constexpr PixelFormat screen24{3, 4, true};
constexpr Overlay white{40, 90, 1, 3, {0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Overlay red{0, 7, 0, 1, {0x00, 0x00, 0xFF, 0xFF}};

const RowsCase rowsCases[] = {
    {"PageOnItsOwnScreen", screen32, 0, {203, 203}, 0, 203, {0, 1, 2, 3}, 0, 0, true, {}},
    {"PartOfARowFromASourceOffset", screen32, 5, {190, 190}, 17, 171, {2, 0, 1}, 0, 0, true, {}},
    {"UnalignedRowsOfOddPitch", screen32, 3, {197, 197}, 1, 196, {0, 1, 2, 3, 4}, 4, 12, true, {}},
    {"RowsOffTheirPixelBoundary", screen32, 0, {150, 150}, 0, 150, {0, 1, 2}, 3, 5, true, {}},
    {"FewerBytesThanAVector", screen32, 2, {9, 9}, 1, 8, {0, 1}, 12, 1, true, {}},
    {"NotStreamed", screen32, 1, {130, 130}, 3, 129, {0, 1, 1}, 1, 2, false, {}},
    {"RowsTakenAgain", screen32, 0, {120, 120}, 0, 120, {0, 0, 0, 1, 1, 2, 2, 2}, 0, 0, true, {}},
    {"Overlays", screen32, 0, {160, 160}, 10, 150, {0, 0, 1, 2, 3}, 4, 4, true, {white, red}},
    {"FourthBytesKept", blit32, 7, {101, 101}, 2, 99, {1, 0, 2}, 1, 7, false, {}},
    {"ThreeByteRowsStreamed", blit24, 1, {85, 85}, 3, 84, {0, 1, 1, 2}, 3, 5, true, {}},
    {"ThreeBytesOntoTheScreen", screen24, 0, {100, 100}, 0, 100, {0, 1, 2}, 0, 0, true, {white}},
    {"ThreeBytesPartOfARow", screen24, 3, {90, 90}, 5, 87, {1, 0, 0, 2}, 8, 4, true, {}},
    {"ThreeBytesOffTheirPixelBoundary", screen24, 1, {70, 70}, 0, 69, {0, 1}, 2, 3, true, {}},
    {"ThreeBytesNotStreamed", screen24, 2, {41, 41}, 1, 41, {0, 1}, 4, 0, false, {}},
    {"ThreeBytesFewerThanAVector", screen24, 0, {5, 5}, 0, 5, {0, 1}, 12, 0, true, {}},
    {"ThreeBytesShrunkByOnePixel", screen24, 0, {65, 64}, 0, 64, {0, 1}, 0, 0, true, {}},
    {"ShrunkByOnePixel", screen32, 0, {65, 64}, 0, 64, {0, 1, 1}, 0, 0, true, {}}};

INSTANTIATE_TEST_SUITE_P(Geometries, ScaleRowsTest, ::testing::ValuesIn(rowsCases),
                         [](const ::testing::TestParamInfo<RowsCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
