// SPDX-License-Identifier: Apache-2.0
#include "render/convert.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "render/convert_reference.h"
#include "tests/render/convert_cases.h"
#include "tests/vector_targets.h"

namespace {

// Checks the picture conversion functions by running them on planes built in memory and reading
// back the surface bytes. A test fills a Planes, sets the fixture's parameters, converts into a
// Surface preset to this byte, then compares the result with listed colours, with a per-pixel
// definition or with the reference path. Since the surface starts out as this byte, writes outside
// the expected pixels show up as changed bytes. The fixture's parameters are the state the steps
// share: they have to be set before a conversion and must describe the same size, depth and chroma
// layout as the planes.
constexpr BYTE kCanary = 0xA5;

// The planes of two sequences, in file order per sequence; chroma rounded up for odd sizes. One
// byte a sample, or with `words` one little-endian 16-bit word (samples deeper than 8 bits).
struct Planes {
    int width;
    int height;
    // Luma samples per chroma sample across and down: 2 and 2 (4:2:0), 2 and 1, 1 and 1.
    int across;
    int down;
    // Both sequences get storage even when a test shows one; PlanesFor decides whether the
    // converter is given the second. Sizes are in bytes, so with words the sample count is half
    // the vector's size.
    std::vector<BYTE> luma[2];
    std::vector<BYTE> first[2];
    std::vector<BYTE> second[2];

    Planes(int frameWidth, int frameHeight, bool words = false, int chromaAcross = 2,
           int chromaDown = 2)
        : width(frameWidth), height(frameHeight), across(chromaAcross), down(chromaDown) {
        // Starting the product with a size_t keeps the whole size calculation in that type instead
        // of int.
        const size_t bytes = words ? 2 : 1;
        for (int s = 0; s < 2; ++s) {
            luma[s].assign(bytes * width * height, 0);
            // Chroma rounds up in both directions so that an odd last column or row still has a
            // sample: 67 x 33 at 2 x 2 gives 34 x 17 = 578 samples. ChromaWidth reads members,
            // which the initialiser list has already set here. The fill is by byte, so 128 is
            // neutral chroma for 8-bit samples, while with words each sample becomes 0x8080; deep
            // tests that show chroma write their own words.
            first[s].assign(bytes * ChromaWidth() * ((height + down - 1) / down), 128);
            second[s].assign(first[s].size(), 128);
        }
    }
    int ChromaWidth() const { return (width + across - 1) / across; }

    // Overwrites one sequence with uniform planes and keeps their sizes. The values go in byte by
    // byte, so this suits planes of one byte a sample.
    void Fill(int sequence, BYTE lumaValue, BYTE firstValue, BYTE secondValue) {
        luma[sequence].assign(luma[sequence].size(), lumaValue);
        first[sequence].assign(first[sequence].size(), firstValue);
        second[sequence].assign(second[sequence].size(), secondValue);
    }

    // One generator runs through all six planes in a fixed order, so the two sequences differ from
    // each other. The standard fixes the output of mt19937 for a given seed, so a failing picture
    // can be reproduced by running the test again.
    void Randomise(uint32_t seed) {
        std::mt19937 random(seed);
        for (int s = 0; s < 2; ++s) {
            for (auto* plane : {&luma[s], &first[s], &second[s]}) {
                for (BYTE& sample : *plane) {
                    sample = static_cast<BYTE>(random());
                }
            }
        }
    }
};

// A locked surface stand-in: rows `pitch` apart (the pitch may be negative: the top row is then
// the last in memory), with guard bytes before and after, everything preset to kCanary.
struct Surface {
    std::vector<BYTE> bytes;
    LONG pitch;
    int rows;
    // Offset in bytes of the first byte of picture row 0, which is not the lowest row in memory
    // when the pitch is negative.
    size_t topOffset;
    static constexpr size_t kGuard = 64;

    // With a negative pitch, row 0 is put in the last |pitch| bytes of the span and later rows
    // walk down. For pitch -100 and 4 rows the span is 400 and row 0 starts at 64 + 300 = 364; row
    // 3 then starts at 364 - 300 = 64, right after the leading guard. The padding of a row follows
    // its pixels in memory for either sign.
    Surface(LONG rowPitch, int rowCount) : pitch(rowPitch), rows(rowCount) {
        const size_t span = static_cast<size_t>(std::abs(pitch)) * rows;
        bytes.assign(span + 2 * kGuard, kCanary);
        topOffset = kGuard + (pitch < 0 ? span - std::abs(pitch) : 0);
    }
    BYTE* Top() { return bytes.data() + topOffset; }
    // Here x counts pixels across the whole surface, so the second sequence starts at x = width.
    // The row offset is worked out as a signed value, because it is negative when the pitch is.
    // Nothing checks the range: x and y have to lie within the surface.
    const BYTE* Pixel(int x, int y, int bytesPerPixel) const {
        return bytes.data() + topOffset + static_cast<ptrdiff_t>(y) * pitch + x * bytesPerPixel;
    }
};

// The planes of a conversion: with one sequence, sequence 2's are null, so that reading them
// would fault.
std::array<FramePlanes, 2> PlanesFor(const Planes& planes, const ConvertParameters& parameters) {
    const auto of = [&](int s) {
        return PackedFramePlanes(planes.luma[s].data(), planes.first[s].data(),
                                 planes.second[s].data(), parameters);
    };
    // Both sets are built with the same parameters, so the two sequences share size, depth and
    // layout. The sequence count must therefore be set before this runs.
    return {of(0), parameters.sequences == 2 ? of(1) : FramePlanes{}};
}

// The surface pointer is the top of the picture even when the range starts further down. A
// converter places row r at r times the pitch from there, which is what lets several calls with
// different ranges fill one surface.
void ConvertRows(ConvertFunction convert, const Planes& planes, const ConvertParameters& parameters,
                 Surface& surface, RowRange rows) {
    const auto frame = PlanesFor(planes, parameters);
    convert(frame.data(), parameters, rows, surface.Top(), surface.pitch);
}

// The index counts words, not bytes, and the low byte goes first. 800 is 0x0320, so it is stored
// as 0x20 and then 0x03. Bits above the lowest 16 are dropped, and the plane must hold at least 2
// * index + 2 bytes.
void SetWord(std::vector<BYTE>& plane, size_t index, uint32_t word) {
    plane[2 * index] = static_cast<BYTE>(word);
    plane[2 * index + 1] = static_cast<BYTE>(word >> 8);
}

// A deep sample rounded to 8 bits, worked out in plain arithmetic.
BYTE Rounded(uint32_t word, uint32_t depth) {
    // The depth must be above 8, or the half added below would need a negative shift. At 10 bits
    // the shift is 2 and the half is 2: 401 gives 403 >> 2 = 100 and 402 gives 404 >> 2 = 101. The
    // clamp is needed even within the depth, as 1023 gives 1025 >> 2 = 256.
    const uint32_t shift = depth - 8;
    const uint32_t rounded = (word + (1u << (shift - 1))) >> shift;
    return static_cast<BYTE>(rounded > 255 ? 255 : rounded);
}

// Luma samples per chroma sample across and down.
struct ChromaLayout {
    const char* name;
    int across;
    int down;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ChromaLayout& layout, std::ostream* out) {
    *out << layout.name;
}

// Every test converts the whole picture with the parameters it last set, unless it names rows.
class ConvertTest : public ::testing::Test {
  protected:
    // The view is a plain int32_t so that tests can loop over numbers and also pass values that
    // name no view. The chroma subsampling fields are not touched here: they keep what they held,
    // so tests for other layouts set them after this call.
    void SetParameters(int width, int height, int sequences, int32_t view, int shift = 0,
                       uint32_t depth = 8) {
        parameters_.width = static_cast<uint32_t>(width);
        parameters_.height = static_cast<uint32_t>(height);
        parameters_.bitDepth = depth;
        parameters_.sequences = sequences;
        parameters_.view = static_cast<ViewMode>(view);
        parameters_.shift = static_cast<uint32_t>(shift);
    }

    // Uses the parameters as they stand at the call, so a test that changes view or depth between
    // conversions must call SetParameters again first.
    void Convert(ConvertFunction convert, const Planes& planes, Surface& surface) const {
        ConvertRows(convert, planes, parameters_, surface, AllRows(parameters_));
    }

    // GoogleTest builds a new fixture object for each test and each parameter value, so these
    // start from their defaults every time and nothing carries over between tests. Within one test
    // they persist from one conversion to the next.
    ConvertParameters parameters_;
};

// Both sides are even, so loops that step through whole 2 x 2 blocks stay inside the picture. The
// halved width, 88, is written out in the chroma threshold test, which has to change along with
// this.
constexpr int kQcifWidth = 176;
constexpr int kQcifHeight = 144;
// 352 x 288 is 101376 pixels, more than the 65536 pairs of two bytes, so a single frame pair can
// hold every pair of lumas. The tests over all pairs and all triples lean on that size.
constexpr int kCifWidth = 352;
constexpr int kCifHeight = 288;

// ---------------------------------------------------------------------------------------------
// Colours of uniform frames: every pixel of both halves must have the expected bytes.

struct ColourCase {
    const char* name;
    ViewMode view;
    BYTE luma;
    BYTE first;
    BYTE second;
    // The three colour bytes in the order they lie in memory. Byte 0 depends on the first chroma
    // plane, byte 2 on the second, and byte 1 on both.
    std::array<BYTE, 3> expected;
};

void PrintTo(const ColourCase& colour, std::ostream* out) {
    *out << colour.name;
}

// FloorNotNearest tells rounding down from rounding to nearest. Its chroma offsets are 200 - 128 =
// 72 and 50 - 128 = -78. Byte 0 is 100 + 91881 * 72 / 65536 = 200.94, so 200 and not 201; byte 1
// comes to 75.42, so 75; byte 2 is negative and clamps to 0. The chroma view cases give luma
// values that must not show, and the luma view case does the same with chroma.
const ColourCase kColourCases[] = {
    {"NeutralGrey", ModeNormal, 128, 128, 128, {128, 128, 128}},
    {"BlackWithNeutralChroma", ModeNormal, 0, 128, 128, {0, 0, 0}},
    {"WhiteWithNeutralChroma", ModeNormal, 255, 128, 128, {255, 255, 255}},
    {"FloorNotNearest", ModeNormal, 100, 200, 50, {200, 75, 0}},
    {"GreenSample", ModeNormal, 145, 54, 34, {41, 230, 0}},
    {"PurpleSample", ModeNormal, 41, 240, 110, {198, 0, 10}},
    {"ChromaViewBothZero", ModeChroma, 0, 0, 0, {0, 255, 0}},
    {"ChromaViewBothFull", ModeChroma, 255, 255, 255, {255, 0, 255}},
    {"ChromaViewNeutral", ModeChroma, 7, 128, 128, {128, 128, 128}},
    // Luma 128 replaces the frame's luma: 128 + floor(91881·72 / 65536) = 228, and so on.
    {"ChromaViewIgnoresLuma", ModeChroma, 0, 200, 50, {228, 103, 0}},
    {"LumaViewIsGrey", ModeLuma, 77, 0, 255, {77, 77, 77}},
};

// ConvertTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base into the class.
class ConvertColourTest : public ConvertTest,
                          public ::testing::WithParamInterface<std::tuple<PixelSize, ColourCase>> {
};

TEST_P(ConvertColourTest, UniformFrameGivesTheExpectedBytesInBothHalves) {
    const auto& [size, colour] = GetParam();
    SetParameters(kQcifWidth, kQcifHeight, 2, colour.view);
    Planes planes(kQcifWidth, kQcifHeight);
    planes.Fill(0, colour.luma, colour.first, colour.second);
    planes.Fill(1, colour.luma, colour.first, colour.second);
    // The pitch is exactly the bytes of two sequences side by side, so rows follow each other
    // without padding.
    Surface surface(2 * kQcifWidth * size.bytes, kQcifHeight);
    Convert(size.convert, planes, surface);
    for (int y = 0; y < kQcifHeight; ++y) {
        for (int x = 0; x < 2 * kQcifWidth; ++x) {
            const BYTE* pixel = surface.Pixel(x, y, size.bytes);
            ASSERT_EQ((std::array<BYTE, 3>{pixel[0], pixel[1], pixel[2]}), colour.expected)
                << "x " << x << " y " << y;
            // The surface was preset to a nonzero byte, so a zero here proves that the converter
            // wrote the fourth byte and did not skip it.
            if (size.bytes == 4) {
                ASSERT_EQ(pixel[3], 0) << "x " << x << " y " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, ConvertColourTest,
                         ::testing::Combine(::testing::ValuesIn(kPixelSizes),
                                            ::testing::ValuesIn(kColourCases)),
                         [](const auto& info) {
                             // GoogleTest wants these suffixes unique within the suite and made of
                             // letters, digits and underscores, so the names in the case tables
                             // must keep to that as well.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------------------------
// The chroma view: thresholds of the outer bytes, and blocks of four equal pixels.

class ConvertPixelSizeTest : public ConvertTest, public ::testing::WithParamInterface<PixelSize> {};

TEST_P(ConvertPixelSizeTest, OuterBytesSaturateExactlyAtTheirThresholds) {
    const PixelSize& size = GetParam();
    // QCIF has 88 blocks a row pair: block i of row pair j carries chroma value 88·j + i, so that
    // rows 0..5 hold every value 0..255 once, in both planes.
    SetParameters(kQcifWidth, kQcifHeight, 1, ModeChroma);
    Planes planes(kQcifWidth, kQcifHeight);
    // The cast wraps the index at 256, so the values repeat further down the plane; the checks
    // read only the first 256 blocks. Both planes carry the same value, and each outer byte
    // depends on just one of them.
    for (size_t i = 0; i < planes.first[0].size(); ++i) {
        planes.first[0][i] = static_cast<BYTE>(i);
        planes.second[0][i] = static_cast<BYTE>(i);
    }
    Surface surface(kQcifWidth * size.bytes, kQcifHeight);
    Convert(size.convert, planes, surface);
    for (int value = 0; value < 256; ++value) {
        // Goes from a chroma value to the top left pixel of its block. Value 200 is block 24 of
        // row pair 2 (200 = 2 * 88 + 24), so its pixel is x 48, y 4.
        const BYTE* pixel = surface.Pixel(2 * (value % 88), 2 * (value / 88), size.bytes);
        SCOPED_TRACE("chroma " + std::to_string(value));
        // Each check is an equality of two conditions, so it fails on either side of the
        // threshold. For byte 0, value 37 gives 128 - 91881 * 91 / 65536 = 0.42, which is 0, and
        // 38 gives 1.82, which is 1. At the top, 218 gives 254.18 and 219 gives 255.58, so 255
        // first appears at 219. Byte 2 has a larger factor, so its limits, 54 and 202, lie nearer
        // to 128.
        EXPECT_EQ(pixel[0] == 0, value <= 37);
        EXPECT_EQ(pixel[0] == 255, value >= 219);
        EXPECT_EQ(pixel[2] == 0, value <= 54);
        EXPECT_EQ(pixel[2] == 255, value >= 202);
    }
}

TEST_P(ConvertPixelSizeTest, BlocksAreFourEqualPixelsInChromaAndDifferOnlyByLumaInNormal) {
    const PixelSize& size = GetParam();
    Planes planes(kQcifWidth, kQcifHeight);
    planes.Randomise(7);
    // In every block the two left luma samples are equal, and so are the two right ones.
    for (int y = 0; y < kQcifHeight; y += 2) {
        // Copies each even luma row over the odd row below it. Without this the random lumas would
        // make the upper and lower pixels of a block differ in the normal view, and the comparison
        // down the block would mean nothing.
        for (int x = 0; x < kQcifWidth; ++x) {
            planes.luma[0][(y + 1) * kQcifWidth + x] = planes.luma[0][y * kQcifWidth + x];
        }
    }
    // Compares whole pixels, the fourth byte included where there is one.
    auto same = [&](const Surface& surface, int x1, int y1, int x2, int y2) {
        const BYTE* a = surface.Pixel(x1, y1, size.bytes);
        const BYTE* b = surface.Pixel(x2, y2, size.bytes);
        return std::equal(a, a + size.bytes, b);
    };
    for (ViewMode view : {ModeChroma, ModeNormal}) {
        SCOPED_TRACE(ViewName(view));
        SetParameters(kQcifWidth, kQcifHeight, 1, view);
        Surface surface(kQcifWidth * size.bytes, kQcifHeight);
        Convert(size.convert, planes, surface);
        for (int y = 0; y < kQcifHeight; y += 2) {
            for (int x = 0; x < kQcifWidth; x += 2) {
                const bool lumaEqual =
                    planes.luma[0][y * kQcifWidth + x] == planes.luma[0][y * kQcifWidth + x + 1];
                ASSERT_TRUE(same(surface, x, y, x, y + 1)) << "x " << x << " y " << y;
                ASSERT_TRUE(same(surface, x + 1, y, x + 1, y + 1)) << "x " << x << " y " << y;
                // Only one direction is asserted. Two different lumas may still give equal pixels,
                // because the clamp can bring both to the same bytes, so unequal lumas are not
                // required to show a difference.
                if (view == ModeChroma || lumaEqual) {
                    ASSERT_TRUE(same(surface, x, y, x + 1, y)) << "x " << x << " y " << y;
                }
            }
        }
    }
}

TEST_P(ConvertPixelSizeTest, WithOneSequenceTheDifferenceViewEqualsTheLumaView) {
    const PixelSize& size = GetParam();
    Planes planes(kQcifWidth, kQcifHeight);
    planes.Randomise(13);
    Surface difference(kQcifWidth * size.bytes, kQcifHeight);
    Surface luma(kQcifWidth * size.bytes, kQcifHeight);
    // A shift other than zero is passed on purpose: with one sequence there is no difference to
    // amplify, so it must leave no trace. The second sequence's planes are null here, so a
    // converter that read them for the difference would fault.
    SetParameters(kQcifWidth, kQcifHeight, 1, ModeLumaDifference, 5);
    Convert(size.convert, planes, difference);
    SetParameters(kQcifWidth, kQcifHeight, 1, ModeLuma, 5);
    Convert(size.convert, planes, luma);
    EXPECT_EQ(difference.bytes, luma.bytes);
    // Two surfaces that nobody wrote to would be equal as well, so one pixel is also tied to the
    // luma it should show.
    EXPECT_EQ(*luma.Pixel(3, 2, size.bytes), planes.luma[0][2 * kQcifWidth + 3]);
}

INSTANTIATE_TEST_SUITE_P(PixelSizes, ConvertPixelSizeTest, ::testing::ValuesIn(kPixelSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The difference view: the left half is sequence 1's grey luma, the right half the amplified
// difference.

struct DifferenceCase {
    const char* name;
    int shift;
    BYTE luma1;
    BYTE luma2;
    BYTE expected;
};

void PrintTo(const DifferenceCase& difference, std::ostream* out) {
    *out << difference.name;
}

// The pairs around the limit are 31 << 3 = 248 against 32 << 3 = 256, and 1 << 7 = 128 against 2
// << 7 = 256, where 256 has to become 255. At shift 31 even a difference of 2 makes 2^32, so
// saturation must not rely on the shifted value fitting in 32 bits. Shifts count modulo 32: 39
// acts as 7, which turns a difference of 1 into 128.
const DifferenceCase kDifferenceCases[] = {
    {"IdenticalSequencesAreBlack", 0, 77, 77, 0},
    {"ShiftZeroShowsTheDifference", 0, 90, 85, 5},
    {"NegativeDifferenceCountsAsPositive", 1, 10, 15, 10},
    {"ShiftSevenDifferenceOne", 7, 50, 51, 128},
    {"ShiftSevenDifferenceTwo", 7, 50, 52, 255},
    {"ShiftThreeBelowTheLimit", 3, 31, 0, 248},
    {"ShiftThreeAboveTheLimit", 3, 32, 0, 255},
    {"ShiftEightDifferenceOne", 8, 1, 0, 255},
    {"ShiftThirtyOneDifferenceOne", 31, 0, 1, 255},
    {"ShiftThirtyOneDifferenceFull", 31, 255, 0, 255},
    {"ShiftThirtyOneNoDifference", 31, 200, 200, 0},
    {"ShiftThirtyTwoIsShiftZero", 32, 90, 85, 5},
    {"ShiftThirtyNineIsShiftSeven", 39, 50, 51, 128},
};

class ConvertDifferenceTest
    : public ConvertTest,
      public ::testing::WithParamInterface<std::tuple<PixelSize, DifferenceCase>> {};

TEST_P(ConvertDifferenceTest, RightHalfShowsTheAmplifiedDifference) {
    const auto& [size, difference] = GetParam();
    SetParameters(kQcifWidth, kQcifHeight, 2, ModeLumaDifference, difference.shift);
    Planes planes(kQcifWidth, kQcifHeight);
    // The chroma planes hold opposite extremes in the two sequences, so if chroma reached this
    // view, the three bytes of a pixel would no longer be equal.
    planes.Fill(0, difference.luma1, 0, 255);
    planes.Fill(1, difference.luma2, 255, 0);
    Surface surface(2 * kQcifWidth * size.bytes, kQcifHeight);
    Convert(size.convert, planes, surface);
    for (int y = 0; y < kQcifHeight; ++y) {
        for (int x = 0; x < kQcifWidth; ++x) {
            const BYTE* left = surface.Pixel(x, y, size.bytes);
            const BYTE* right = surface.Pixel(kQcifWidth + x, y, size.bytes);
            for (int b = 0; b < 3; ++b) {
                ASSERT_EQ(left[b], difference.luma1) << "x " << x << " y " << y;
                ASSERT_EQ(right[b], difference.expected) << "x " << x << " y " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Differences, ConvertDifferenceTest,
                         ::testing::Combine(::testing::ValuesIn(kPixelSizes),
                                            ::testing::ValuesIn(kDifferenceCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------------------------
// What is written where: per view and sequence count, only the row's pixels, byte 3 zero.

class ConvertLayoutTest
    : public ConvertTest,
      public ::testing::WithParamInterface<std::tuple<PixelSize, int32_t, int>> {};

TEST_P(ConvertLayoutTest, WritesOnlyThePixelsOfEachRowAndZeroesByteThree) {
    const auto& [size, view, sequences] = GetParam();
    SetParameters(kQcifWidth, kQcifHeight, sequences, view, 3);
    Planes planes(kQcifWidth, kQcifHeight);
    planes.Randomise(11);
    // Room for two sequences and an odd tail of untouched bytes after each row.
    const int rowBytes = 2 * kQcifWidth * size.bytes + 13;
    Surface surface(rowBytes, kQcifHeight);
    Convert(size.convert, planes, surface);
    // With one sequence the rest of the row counts as untouched space too. For 4-byte pixels that
    // is 704 bytes written out of 1421, and the remaining 717 must still hold the preset byte.
    const int written = sequences * kQcifWidth * size.bytes;
    // Checks both guards in one pass, the leading one forwards and the trailing one from the end
    // back. They catch writes before the first row and after the last, which the check within the
    // rows cannot see.
    for (size_t i = 0; i < Surface::kGuard; ++i) {
        ASSERT_EQ(surface.bytes[i], kCanary);
        ASSERT_EQ(surface.bytes[surface.bytes.size() - 1 - i], kCanary);
    }
    for (int y = 0; y < kQcifHeight; ++y) {
        const BYTE* row = surface.Pixel(0, y, size.bytes);
        for (int b = written; b < rowBytes; ++b) {
            ASSERT_EQ(row[b], kCanary) << "row " << y << " byte " << b;
        }
        if (size.bytes == 4) {
            for (int b = 3; b < written; b += 4) {
                ASSERT_EQ(row[b], 0) << "row " << y << " byte " << b;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ConvertLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kPixelSizes),
                                            ::testing::Values(ModeLumaDifference, ModeNormal,
                                                              ModeLuma, ModeChroma),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    ViewName(std::get<1>(info.param)) + "_" +
                                    std::to_string(std::get<2>(info.param)) + "Sequences";
                         });

class ConvertUnknownViewTest
    : public ConvertTest,
      public ::testing::WithParamInterface<std::tuple<PixelSize, int32_t>> {};

TEST_P(ConvertUnknownViewTest, WritesNothing) {
    const auto& [size, view] = GetParam();
    SetParameters(kQcifWidth, kQcifHeight, 2, view);
    Planes planes(kQcifWidth, kQcifHeight);
    planes.Randomise(17);
    Surface surface(2 * kQcifWidth * size.bytes, kQcifHeight);
    Convert(size.convert, planes, surface);
    // The whole buffer is compared, guards included, so an unknown view may not even clear the
    // fourth byte of a pixel.
    const std::vector<BYTE> untouched(surface.bytes.size(), kCanary);
    EXPECT_EQ(surface.bytes, untouched);
}

// 4 is the first number past the four views, and -1 and INT32_MIN cover negative values, which a
// check of the upper limit alone would let through.
INSTANTIATE_TEST_SUITE_P(Views, ConvertUnknownViewTest,
                         ::testing::Combine(::testing::ValuesIn(kPixelSizes),
                                            ::testing::Values(-1, 4, 100, INT32_MIN)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    ViewName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------------------------
// Every vector target the processor offers against the reference path, byte for byte.

class ConvertTargetTest : public ConvertTest {
  protected:
    // Passing 0 to Highway drops the override and goes back to the targets it detects. It belongs
    // here and not at the end of a test body, because TearDown also runs after a fatal assertion
    // has left the body early; otherwise the next test could inherit a narrowed set of targets.
    void TearDown() override {
        hwy::SetSupportedTargetsForTest(0);
        ConvertTest::TearDown();
    }

    // Converts with the reference path once, then with every target into a surface of the same
    // shape, and compares all their bytes, the untouched ones included.
    void ExpectEveryTargetMatchesTheReference(const PixelSize& size, const Planes& planes,
                                              LONG pitch) const {
        // The reference picture is made once and reused for all targets. The planes must have the
        // size set in the parameters, since the surface takes its row count from the planes and
        // the converter takes its own from the parameters.
        Surface reference(pitch, planes.height);
        Convert(size.reference, planes, reference);
        ForEachVectorTarget([&] {
            Surface fast(pitch, planes.height);
            Convert(size.convert, planes, fast);
            // FAIL returns only from this lambda, not from the test. Callers that loop over many
            // cases therefore ask HasFailure afterwards and stop by themselves.
            if (fast.bytes != reference.bytes) {
                // The reported index counts from the start of the buffer, guard included. With a
                // positive pitch, byte 64 is the first byte of the top row.
                const auto differ =
                    std::mismatch(fast.bytes.begin(), fast.bytes.end(), reference.bytes.begin());
                FAIL() << "byte " << differ.first - fast.bytes.begin() << " is "
                       << int(*differ.first) << " not " << int(*differ.second) << ", pitch "
                       << pitch;
            }
        });
    }
};

class ConvertEveryTripleTest : public ConvertTargetTest,
                               public ::testing::WithParamInterface<ChromaLayout> {};

// Every (luma, first chroma, second chroma) triple, in CIF frame pairs: the lumas that share a
// chroma sample (a block, a pair or one pixel) are consecutive triples c, so one triple index
// gives luma c % 256 and chroma (c / 65536, c / 256 % 256).
TEST_P(ConvertEveryTripleTest, NormalViewMatchesTheReferenceForEveryLumaAndChroma) {
    const ChromaLayout& layout = GetParam();
    Planes planes(kCifWidth, kCifHeight, false, layout.across, layout.down);
    // How many consecutive triples go into one chroma sample: 4, 2 or 1. In all three layouts a
    // frame pair then holds 2 * 352 * 288 = 202752 triples, so 83 pairs cover the 2^24. The last
    // pair runs past the end, and the byte casts wrap it round to the first triples again.
    const uint32_t share = static_cast<uint32_t>(layout.across * layout.down);
    const size_t chromaWidth = static_cast<size_t>(planes.ChromaWidth());
    const size_t samples = planes.first[0].size();
    const uint32_t triples = 1u << 24;
    for (uint32_t start = 0; start < triples; start += static_cast<uint32_t>(2 * share * samples)) {
        for (int s = 0; s < 2; ++s) {
            for (size_t sample = 0; sample < samples; ++sample) {
                // The triple c is a multiple of the share, which divides 256, so adding the
                // offsets within a block never carries into the chroma bits. For c = 0x123456 in
                // 4:2:0 the first chroma is 0x12, the second 0x34, and the block's lumas are 0x56,
                // 0x57 on its upper row and 0x58, 0x59 on the lower.
                const uint32_t c = static_cast<uint32_t>(start + share * (s * samples + sample));
                const size_t x = layout.across * (sample % chromaWidth);
                const size_t y = layout.down * (sample / chromaWidth);
                planes.first[s][sample] = static_cast<BYTE>(c >> 16);
                planes.second[s][sample] = static_cast<BYTE>(c >> 8);
                for (int dy = 0; dy < layout.down; ++dy) {
                    for (int dx = 0; dx < layout.across; ++dx) {
                        planes.luma[s][(y + dy) * kCifWidth + x + dx] =
                            static_cast<BYTE>(c + dy * layout.across + dx);
                    }
                }
            }
        }
        for (const PixelSize& size : kPixelSizes) {
            SCOPED_TRACE(size.name);
            SetParameters(kCifWidth, kCifHeight, 2, ModeNormal);
            // SetParameters does not set these two, and they must agree with the layout the planes
            // were built for; otherwise the converter would read chroma at the wrong places or
            // past the end.
            parameters_.chromaSubsamplingX = static_cast<uint32_t>(layout.across);
            parameters_.chromaSubsamplingY = static_cast<uint32_t>(layout.down);
            // The extra byte makes the pitch odd, so rows start at changing alignments, and it
            // leaves one padding byte a row that must match too.
            ExpectEveryTargetMatchesTheReference(size, planes, 2 * kCifWidth * size.bytes + 1);
        }
        // Stops at the first frame pair that fails, instead of repeating similar messages for the
        // pairs that remain.
        if (HasFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConvertEveryTripleTest,
                         ::testing::Values(ChromaLayout{"C420", 2, 2}, ChromaLayout{"C422", 2, 1},
                                           ChromaLayout{"C444", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pair of lumas against min(255, |Y1 − Y2| · 2^s) worked out in 64 bits, every shift.
TEST_F(ConvertTargetTest, DifferenceViewMatchesTheDefinitionForEveryLumaPairAndShift) {
    Planes planes(kCifWidth, kCifHeight);
    for (size_t i = 0; i < planes.luma[0].size(); ++i) {
        // Pixel i holds the pair whose low byte is the first luma and whose high byte is the
        // second. Pair 0x0A0F sets 15 against 10, a distance of 5. The cast wraps after 65536
        // pixels, and the frame has more than that, so each pair is present.
        planes.luma[0][i] = static_cast<BYTE>(i);
        planes.luma[1][i] = static_cast<BYTE>(i >> 8);
    }
    ForEachVectorTarget([&] {
        for (const PixelSize& size : kPixelSizes) {
            // Runs past 31 to show that the count wraps: 32 acts as 0 and 33 as 1.
            for (int shift = 0; shift < 34; ++shift) {
                SCOPED_TRACE(std::string(size.name) + " shift " + std::to_string(shift));
                SetParameters(kCifWidth, kCifHeight, 2, ModeLumaDifference, shift);
                Surface surface(2 * kCifWidth * size.bytes, kCifHeight);
                Convert(size.convert, planes, surface);
                for (int pair = 0; pair < 65536; ++pair) {
                    const int x = pair % kCifWidth;
                    const int y = pair / kCifWidth;
                    const uint64_t distance = std::abs(int(pair & 255) - int(pair >> 8));
                    // The largest value, 255 << 31, needs 39 bits. In 32 bits a distance of 2 at
                    // shift 31 would come out as 0 and the expected byte would be wrong.
                    const uint64_t shifted = distance << (shift % 32);
                    const BYTE expected = shifted > 255 ? 255 : static_cast<BYTE>(shifted);
                    const BYTE* pixel = surface.Pixel(kCifWidth + x, y, size.bytes);
                    if (pixel[0] != expected || pixel[1] != expected || pixel[2] != expected) {
                        FAIL() << "pair " << pair << " gives " << int(pixel[0]) << " not "
                               << int(expected);
                    }
                }
            }
        }
    });
}

// Random frames in every view, shift, pitch and sequence count, at widths the vectors divide
// differently: QCIF (176 = 11 x 16: the last 32- or 64-byte step overlaps the one before), CIF
// (352 = 11 x 32: so does the last 64-byte one), 1366 (no vector width divides it; the last step
// overlaps) and rows of 1080p (every width divides 1920).
TEST_F(ConvertTargetTest, EveryViewMatchesTheReferenceForRandomFrames) {
    struct Geometry {
        int width;
        int height;
    };
    for (Geometry geometry : {Geometry{kQcifWidth, kQcifHeight}, Geometry{kCifWidth, kCifHeight},
                              Geometry{1920, 4}, Geometry{1366, 2}}) {
        Planes planes(geometry.width, geometry.height);
        planes.Randomise(static_cast<uint32_t>(geometry.width));
        for (const PixelSize& size : kPixelSizes) {
            const LONG rowBytes = 2 * geometry.width * size.bytes;
            for (int32_t view : {0, 1, 2, 3}) {
                for (int shift : {0, 1, 7, 8, 31, 32}) {
                    // The shift plays a part in the difference view alone, so the other views run
                    // once, with shift 0.
                    if (view != ModeLumaDifference && shift != 0) {
                        continue;
                    }
                    for (int sequences : {1, 2}) {
                        // Rows without padding, rows 7 bytes further apart, and rows stored bottom
                        // up with 3 bytes of padding. For the negative pitch the surface starts at
                        // its last row in memory, so a converter that treated the pitch as
                        // unsigned would leave the buffer.
                        for (LONG pitch : {rowBytes, rowBytes + 7, -rowBytes - 3}) {
                            SCOPED_TRACE(std::string(size.name) + " " + ViewName(view) + " shift " +
                                         std::to_string(shift) + " sequences " +
                                         std::to_string(sequences) + " width " +
                                         std::to_string(geometry.width));
                            SetParameters(geometry.width, geometry.height, sequences, view, shift);
                            ExpectEveryTargetMatchesTheReference(size, planes, pitch);
                            if (HasFailure()) {
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Random deep frames in every view, depth, sequence count and a few shifts: the fast path
// against the reference on every target, at widths whole vectors of words do not divide.
TEST_F(ConvertTargetTest, DeepSamplesMatchTheReferenceInEveryView) {
    for (int width : {kQcifWidth, 1920}) {
        Planes planes(width, 4, true);
        std::mt19937 random(23);
        for (int s = 0; s < 2; ++s) {
            for (auto* plane : {&planes.luma[s], &planes.first[s], &planes.second[s]}) {
                for (BYTE& byte : *plane) {
                    // Both bytes of a word are random, so at 10 and 12 bits many samples exceed
                    // their depth. The fast path has to agree with the reference on those as well.
                    byte = static_cast<BYTE>(random());
                }
            }
        }
        // Mostly small luma differences, which the shifts keep apart, some of any size.
        for (size_t i = 0; i < planes.luma[0].size() / 2; ++i) {
            // Puts the first sequence's word together from its low and high byte, the reverse of
            // SetWord.
            const uint32_t a = planes.luma[0][2 * i] | (planes.luma[0][2 * i + 1] << 8);
            if (i % 5 != 0) {
                // The second luma lands between 300 below and 299 above the first. The sum is
                // unsigned and the mask brings it back to 16 bits, so near the ends it wraps: 100
                // - 300 becomes 65336, which is again a large difference. One word in five keeps
                // its random value, so distances of any size occur.
                SetWord(planes.luma[1], i, (a + random() % 600 - 300) & 0xFFFF);
            }
        }
        for (const PixelSize& size : kPixelSizes) {
            for (uint32_t depth : {10u, 12u, 16u}) {
                for (int32_t view : {0, 1, 2, 3}) {
                    for (int shift : {0, 1, 7, 8, 31}) {
                        if (view != ModeLumaDifference && shift != 0) {
                            continue;
                        }
                        for (int sequences : {1, 2}) {
                            SCOPED_TRACE(std::string(size.name) + " " + ViewName(view) + " depth " +
                                         std::to_string(depth) + " shift " + std::to_string(shift) +
                                         " sequences " + std::to_string(sequences) + " width " +
                                         std::to_string(width));
                            SetParameters(width, 4, sequences, view, shift, depth);
                            ExpectEveryTargetMatchesTheReference(size, planes,
                                                                 2 * width * size.bytes + 5);
                            if (HasFailure()) {
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Every 16-bit word, at every depth, shown in the luma view: the word rounded to nearest and
// clamped, (v + half) >> (depth - 8), on every target.
TEST_F(ConvertTargetTest, DeepSamplesAreRoundedToNearestAndClamped) {
    // 256 x 256 pixels hold each 16-bit word once: word v is at column v % 256 of row v / 256.
    Planes planes(256, 256, true);
    for (uint32_t v = 0; v < 65536; ++v) {
        SetWord(planes.luma[0], v, v);
    }
    ForEachVectorTarget([&] {
        for (const PixelSize& size : kPixelSizes) {
            for (uint32_t depth : {10u, 12u, 16u}) {
                SCOPED_TRACE(std::string(size.name) + " depth " + std::to_string(depth));
                SetParameters(256, 256, 1, ModeLuma, 0, depth);
                Surface surface(256 * size.bytes, 256);
                Convert(size.convert, planes, surface);
                for (uint32_t v = 0; v < 65536; ++v) {
                    const BYTE* pixel = surface.Pixel(v % 256, v / 256, size.bytes);
                    // At 10 bits, 1021 is the last word that reaches 255 by rounding alone; 1022
                    // gives 1024 >> 2 = 256, and it and all larger words depend on the clamp.
                    // Words far above the depth must give 255 too, not wrap.
                    if (pixel[0] != Rounded(v, depth) || pixel[2] != Rounded(v, depth)) {
                        FAIL() << "word " << v << " gives " << int(pixel[0]) << " not "
                               << int(Rounded(v, depth));
                    }
                }
            }
        }
    });
}

// Calls for row ranges that split the picture anywhere, inside 2 x 2 blocks too, fill it as one
// call does; a single range writes its rows and nothing else. Sizes the vectors fit and odd
// ones, which take the reference path.
TEST_F(ConvertTargetTest, RowRangesFillThePictureAsOneCallDoes) {
    struct Geometry {
        int width;
        int height;
    };
    for (Geometry geometry : {Geometry{kQcifWidth, 12}, Geometry{1366, 6}, Geometry{67, 9}}) {
        Planes planes(geometry.width, geometry.height);
        planes.Randomise(static_cast<uint32_t>(geometry.height));
        const uint32_t height = static_cast<uint32_t>(geometry.height);
        for (const PixelSize& size : kPixelSizes) {
            const LONG pitch = 2 * geometry.width * size.bytes + 3;
            for (int32_t view : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::string(size.name) + " " + ViewName(view) + " width " +
                             std::to_string(geometry.width));
                SetParameters(geometry.width, geometry.height, 2, view, 3);
                Surface whole(pitch, geometry.height);
                ConvertRows(size.reference, planes, parameters_, whole, AllRows(parameters_));
                ForEachVectorTarget([&] {
                    Surface pieces(pitch, geometry.height);
                    // Neighbouring ranges share a cut, and cuts at 1 and 5 part the two rows of a
                    // chroma block. The last range ends 4 rows past the picture and must stop at
                    // its edge. For height 6 the list reads 0, 1, 2, 5, 6, 5, 10: the range from 6
                    // to 5 is backwards and writes nothing, and the one from 5 to 10 writes row 5
                    // once more with the same bytes.
                    const uint32_t cuts[] = {0, 1, 2, 5, 6, height - 1, height + 4};
                    for (size_t c = 0; c + 1 < std::size(cuts); ++c) {
                        ConvertRows(size.convert, planes, parameters_, pieces,
                                    RowRange{cuts[c], cuts[c + 1]});
                    }
                    EXPECT_EQ(pieces.bytes, whole.bytes);

                    Surface band(pitch, geometry.height);
                    // Starts on the lower row of a block, so its chroma has to come from the row
                    // pair that began above the range. In the picture of 6 rows the end lies past
                    // the last row, and only rows 3 to 5 are written.
                    ConvertRows(size.convert, planes, parameters_, band, RowRange{3, 8});
                    for (int y = 0; y < geometry.height; ++y) {
                        const BYTE* row = band.Pixel(0, y, size.bytes);
                        const BYTE* expected = whole.Pixel(0, y, size.bytes);
                        const bool inside = y >= 3 && y < 8;
                        for (LONG b = 0; b < pitch; ++b) {
                            // Inside the band the padding is compared as well: the full picture
                            // left it at the preset byte, so the band must do so too.
                            ASSERT_EQ(row[b], inside ? expected[b] : kCanary)
                                << "row " << y << " byte " << b;
                        }
                    }
                });
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

TEST_F(ConvertTargetTest, EmptyRowRangesWriteNothing) {
    Planes planes(kQcifWidth, kQcifHeight);
    planes.Randomise(29);
    SetParameters(kQcifWidth, kQcifHeight, 2, ModeNormal);
    ForEachVectorTarget([&] {
        for (const PixelSize& size : kPixelSizes) {
            // Three ways to have no rows: begin equal to end, begin after end, and a begin at the
            // picture's height with an end beyond it. In the last one the begin exceeds the end
            // only once the end is limited to the height.
            for (RowRange rows : {RowRange{5, 5}, RowRange{9, 4}, RowRange{kQcifHeight, 200}}) {
                Surface surface(2 * kQcifWidth * size.bytes, kQcifHeight);
                ConvertRows(size.convert, planes, parameters_, surface, rows);
                EXPECT_EQ(surface.bytes, std::vector<BYTE>(surface.bytes.size(), kCanary))
                    << size.name << " rows " << rows.begin << ".." << rows.end;
            }
        }
    });
}

// Planes with rows further apart than their samples, each plane its own distance, the luma stored
// bottom row first (a negative stride): the same picture as the packed planes, on every target.
TEST_F(ConvertTargetTest, StridedPlanesGiveThePictureOfPackedOnes) {
    for (uint32_t depth : {8u, 10u}) {
        const int width = kQcifWidth;
        const int height = 8;
        Planes planes(width, height, depth > 8);
        planes.Randomise(depth);
        if (depth > 8) {
            for (int s = 0; s < 2; ++s) {
                for (auto* plane : {&planes.luma[s], &planes.first[s], &planes.second[s]}) {
                    for (size_t i = 1; i < plane->size(); i += 2) {
                        (*plane)[i] &= 3;
                    }
                }
            }
        }
        const size_t bytes = depth > 8 ? 2 : 1;
        const size_t lumaRow = bytes * width;
        // Plain halving is enough because width and height are both even here; row lengths are in
        // bytes, so words double them.
        const size_t chromaRow = bytes * (width / 2);
        const StridedPlanes first(planes.luma[0], planes.first[0], planes.second[0], lumaRow,
                                  height, chromaRow, height / 2);
        const StridedPlanes second(planes.luma[1], planes.first[1], planes.second[1], lumaRow,
                                   height, chromaRow, height / 2);
        const std::array<FramePlanes, 2> strided{first.planes, second.planes};
        for (const PixelSize& size : kPixelSizes) {
            const LONG pitch = 2 * width * size.bytes;
            for (int32_t view : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::string(size.name) + " " + ViewName(view) + " depth " +
                             std::to_string(depth));
                SetParameters(width, height, 2, view, 2, depth);
                Surface packed(pitch, height);
                Convert(size.reference, planes, packed);
                // The picture made from packed planes is the standard for both paths, so the
                // reference path's own handling of strides is tested and not taken for granted.
                for (ConvertFunction convert : {size.reference, size.convert}) {
                    ForEachVectorTarget([&] {
                        Surface surface(pitch, height);
                        // Calls the converter directly, since ConvertRows would build packed
                        // planes from the Planes and lose the strides.
                        convert(strided.data(), parameters_, AllRows(parameters_), surface.Top(),
                                surface.pitch);
                        EXPECT_EQ(surface.bytes, packed.bytes);
                    });
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Samples deeper than 8 bits: the colours of their rounded values, and the difference in their
// own units, while the left half stays the rounded luma.

TEST_P(ConvertPixelSizeTest, DeepSamplesGiveTheColoursOfTheirRoundedValues) {
    const PixelSize& size = GetParam();
    // 400, 800 and 200 at 10 bits are 100, 200 and 50: bytes 200, 75, 0 as for 8 bits.
    Planes planes(kQcifWidth, kQcifHeight, true);
    // Halved because the vector counts bytes and each sample takes two of them.
    for (size_t i = 0; i < planes.luma[0].size() / 2; ++i) {
        SetWord(planes.luma[0], i, 400);
    }
    for (size_t i = 0; i < planes.first[0].size() / 2; ++i) {
        SetWord(planes.first[0], i, 800);
        SetWord(planes.second[0], i, 200);
    }
    SetParameters(kQcifWidth, kQcifHeight, 1, ModeNormal, 0, 10);
    for (ConvertFunction convert : {size.convert, size.reference}) {
        Surface surface(kQcifWidth * size.bytes, kQcifHeight);
        Convert(convert, planes, surface);
        // The two opposite corners, and one pixel inside with both coordinates odd, which is the
        // lower right one of its block. The planes are uniform, so these stand for the rest.
        for (const auto& [x, y] : {std::pair{0, 0}, {kQcifWidth - 1, kQcifHeight - 1}, {77, 31}}) {
            const BYTE* pixel = surface.Pixel(x, y, size.bytes);
            EXPECT_EQ((std::array<BYTE, 3>{pixel[0], pixel[1], pixel[2]}),
                      (std::array<BYTE, 3>{200, 75, 0}))
                << "x " << x << " y " << y;
        }
    }
}

struct DeepDifferenceCase {
    const char* name;
    int shift;
    uint16_t luma1;
    uint16_t luma2;
    BYTE expected;
};

void PrintTo(const DeepDifferenceCase& difference, std::ostream* out) {
    *out << difference.name;
}

// In the first case 513 and 512 both round to 128 in 8 bits, so the expected 1 appears only if the
// difference is taken before rounding. 300 - 45 = 255 is the largest that needs no clamp at shift
// 0. WordExtremes goes beyond 10 bits: 65535 << 31 needs 47 bits and still has to give 255.
const DeepDifferenceCase kDeepDifferenceCases[] = {
    {"OneTenBitUnitAtShiftZero", 0, 513, 512, 1},
    {"OneTenBitUnitAtShiftSeven", 7, 512, 513, 128},
    {"TwoTenBitUnitsAtShiftSeven", 7, 512, 514, 255},
    {"LargestThatFitsAtShiftZero", 0, 300, 45, 255},
    {"JustBelowTheLimit", 0, 300, 46, 254},
    {"WholeTenBitRange", 0, 1023, 0, 255},
    {"IdenticalAreBlack", 5, 700, 700, 0},
    {"ShiftEightOneUnit", 8, 1, 0, 255},
    {"ShiftThirtyOneOneUnit", 31, 1023, 1022, 255},
    {"WordExtremes", 31, 0, 65535, 255},
    {"ShiftThirtyTwoIsShiftZero", 32, 10, 7, 3},
};

class ConvertDeepDifferenceTest
    : public ConvertTest,
      public ::testing::WithParamInterface<std::tuple<PixelSize, DeepDifferenceCase>> {};

TEST_P(ConvertDeepDifferenceTest, RightHalfShowsTheFullDepthDifference) {
    const auto& [size, difference] = GetParam();
    SetParameters(kQcifWidth, kQcifHeight, 2, ModeLumaDifference, difference.shift, 10);
    Planes planes(kQcifWidth, kQcifHeight, true);
    for (size_t i = 0; i < planes.luma[0].size() / 2; ++i) {
        SetWord(planes.luma[0], i, difference.luma1);
        SetWord(planes.luma[1], i, difference.luma2);
    }
    // The left half depends on the first luma alone and is rounded to 8 bits, while the right half
    // works in units of the full depth. At 10 bits 513 shows as 128 on the left.
    const BYTE left = Rounded(difference.luma1, 10);
    for (ConvertFunction convert : {size.convert, size.reference}) {
        Surface surface(2 * kQcifWidth * size.bytes, kQcifHeight);
        Convert(convert, planes, surface);
        for (int y = 0; y < kQcifHeight; ++y) {
            for (int x = 0; x < kQcifWidth; ++x) {
                const BYTE* leftPixel = surface.Pixel(x, y, size.bytes);
                const BYTE* right = surface.Pixel(kQcifWidth + x, y, size.bytes);
                for (int b = 0; b < 3; ++b) {
                    ASSERT_EQ(leftPixel[b], left) << "x " << x << " y " << y;
                    ASSERT_EQ(right[b], difference.expected) << "x " << x << " y " << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Differences, ConvertDeepDifferenceTest,
                         ::testing::Combine(::testing::ValuesIn(kPixelSizes),
                                            ::testing::ValuesIn(kDeepDifferenceCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------------------------
// Odd sizes: the last column and row are half blocks, whose chroma sample still covers them.
// Every pixel against the views worked out from their definition.

std::array<BYTE, 3> DefinedPixel(const Planes& planes, int32_t view, int sequence, int x, int y,
                                 int shift) {
    // Reads one byte per sample, so it serves 8-bit planes only. Here x is the column within one
    // sequence, not across the surface.
    const int width = planes.width;
    const int luma = planes.luma[sequence][y * width + x];
    // The first sequence in the difference view is plain luma and returns here. Below this point
    // the difference is therefore worked out for the second sequence only, which keeps a picture
    // with one sequence from needing a second.
    if (view == ModeLuma || (view == ModeLumaDifference && sequence == 0)) {
        return {BYTE(luma), BYTE(luma), BYTE(luma)};
    }
    if (view == ModeLumaDifference) {
        const int64_t distance = std::abs(planes.luma[0][y * width + x] - luma);
        // A 64-bit value holds the largest result, 255 << 31, so the comparison with 255 sees the
        // true value.
        const int64_t shifted = distance << (shift % 32);
        const BYTE value = shifted > 255 ? 255 : BYTE(shifted);
        return {value, value, value};
    }
    // Plain division finds the sample that covers a half block at the edge. In a 67 x 33 picture
    // at 2 x 2, pixel (66, 32) gives 16 * 34 + 33 = 577, the last of the 578 samples.
    const int block = (y / planes.down) * planes.ChromaWidth() + x / planes.across;
    const int d1 = planes.first[sequence][block] - 128;
    const int d2 = planes.second[sequence][block] - 128;
    const int l = view == ModeChroma ? 128 : luma;
    auto clamp = [](int v) { return BYTE(std::clamp(v, 0, 255)); };
    // The luma is scaled by 65536 before the chroma terms are added, so the sum is rounded once,
    // after the addition. The right shift rounds towards minus infinity, so -2248934 gives -35,
    // and the clamp comes last to turn such values into 0. The sums stay near 31 million at most,
    // well within an int.
    return {clamp((l * 65536 + 91881 * d1) >> 16),
            clamp((l * 65536 - 46793 * d1 - 22544 * d2) >> 16),
            clamp((l * 65536 + 112853 * d2) >> 16)};
}

class ConvertOddSizeTest : public ConvertTest, public ::testing::WithParamInterface<PixelSize> {};

TEST_P(ConvertOddSizeTest, EveryPixelOfEveryViewIsAsDefined) {
    const PixelSize& size = GetParam();
    struct Geometry {
        int width;
        int height;
    };
    // Odd in both directions, odd in height only, odd in width only, and a larger odd size. The
    // small ones are narrower than a 16-byte vector of samples, so they also show that nothing is
    // read or written as if a whole vector were there.
    for (Geometry geometry : {Geometry{5, 3}, Geometry{2, 7}, Geometry{7, 2}, Geometry{67, 33}}) {
        Planes planes(geometry.width, geometry.height);
        planes.Randomise(static_cast<uint32_t>(geometry.width * 100 + geometry.height));
        for (int32_t view : {0, 1, 2, 3}) {
            for (int sequences : {1, 2}) {
                SCOPED_TRACE(ViewName(view) + " " + std::to_string(sequences) + " sequences, " +
                             std::to_string(geometry.width) + "x" +
                             std::to_string(geometry.height));
                SetParameters(geometry.width, geometry.height, sequences, view, 2);
                const int written = sequences * geometry.width * size.bytes;
                Surface surface(written + 3, geometry.height);
                Convert(size.convert, planes, surface);
                for (int y = 0; y < geometry.height; ++y) {
                    for (int x = 0; x < sequences * geometry.width; ++x) {
                        // The surface column runs across both sequences: at width 5, column 7 is
                        // column 2 of the second sequence.
                        const int sequence = x / geometry.width;
                        const auto expected =
                            DefinedPixel(planes, view, sequence, x % geometry.width, y, 2);
                        const BYTE* pixel = surface.Pixel(x, y, size.bytes);
                        ASSERT_EQ((std::array<BYTE, 3>{pixel[0], pixel[1], pixel[2]}), expected)
                            << "x " << x << " y " << y;
                    }
                    const BYTE* row = surface.Pixel(0, y, size.bytes);
                    // The three bytes after the pixels catch a last step that writes past an odd
                    // width.
                    for (int b = written; b < written + 3; ++b) {
                        ASSERT_EQ(row[b], kCanary) << "row " << y << " byte " << b;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PixelSizes, ConvertOddSizeTest, ::testing::ValuesIn(kPixelSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// 4:2:2 (chroma per pixel pair, each row its own) and 4:4:4 (chroma per pixel): every pixel of
// every view against its definition, fast path and reference, even and odd sizes, one and two
// sequences, row ranges that cut the picture anywhere.

class ConvertChromaLayoutTest
    : public ConvertTest,
      public ::testing::WithParamInterface<std::tuple<ChromaLayout, PixelSize>> {};

TEST_P(ConvertChromaLayoutTest, EveryPixelOfEveryViewIsAsDefined) {
    const auto& [layout, size] = GetParam();
    struct Geometry {
        int width;
        int height;
    };
    // 64 x 6 is even in both directions and a multiple of the common vector widths, while the
    // other two sizes leave a remainder.
    for (Geometry geometry : {Geometry{5, 3}, Geometry{64, 6}, Geometry{67, 33}}) {
        Planes planes(geometry.width, geometry.height, false, layout.across, layout.down);
        planes.Randomise(static_cast<uint32_t>(geometry.width * 100 + geometry.height));
        for (int32_t view : {0, 1, 2, 3}) {
            for (int sequences : {1, 2}) {
                for (ConvertFunction convert : {size.convert, size.reference}) {
                    SCOPED_TRACE(ViewName(view) + " " + std::to_string(sequences) + " sequences, " +
                                 std::to_string(geometry.width) + "x" +
                                 std::to_string(geometry.height) +
                                 (convert == size.reference ? " reference" : ""));
                    SetParameters(geometry.width, geometry.height, sequences, view, 2);
                    parameters_.chromaSubsamplingX = static_cast<uint32_t>(layout.across);
                    parameters_.chromaSubsamplingY = static_cast<uint32_t>(layout.down);
                    Surface surface(sequences * geometry.width * size.bytes, geometry.height);
                    // In two calls that part at an odd row, as a band of rows would.
                    const uint32_t middle = static_cast<uint32_t>(geometry.height / 2) | 1u;
                    ConvertRows(convert, planes, parameters_, surface, RowRange{0, middle});
                    ConvertRows(convert, planes, parameters_, surface,
                                RowRange{middle, parameters_.height});
                    for (int y = 0; y < geometry.height; ++y) {
                        for (int x = 0; x < sequences * geometry.width; ++x) {
                            const auto expected = DefinedPixel(planes, view, x / geometry.width,
                                                               x % geometry.width, y, 2);
                            // Both calls are finished before the first pixel is read, so rows on
                            // either side of the cut are checked in one pass.
                            const BYTE* pixel = surface.Pixel(x, y, size.bytes);
                            ASSERT_EQ((std::array<BYTE, 3>{pixel[0], pixel[1], pixel[2]}), expected)
                                << "x " << x << " y " << y;
                        }
                    }
                }
            }
        }
    }
}

// Only the layouts with separate chroma for each row are listed; the 2 x 2 layout is checked
// against the same definition in the odd size test above.
INSTANTIATE_TEST_SUITE_P(Layouts, ConvertChromaLayoutTest,
                         ::testing::Combine(::testing::Values(ChromaLayout{"C422", 2, 1},
                                                              ChromaLayout{"C444", 1, 1}),
                                            ::testing::ValuesIn(kPixelSizes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
