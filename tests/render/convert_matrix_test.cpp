// SPDX-License-Identifier: Apache-2.0
// The colour and chroma views under the standard matrices, and every chroma layout in every
// matrix: against the equations worked out in floating point, against the per-pixel picture of
// 4:4:4 planes, and every fast path against its reference on every vector target.
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "render/convert.h"
#include "render/convert_reference.h"
#include "tests/render/convert_cases.h"
#include "tests/vector_targets.h"

namespace {

// Checks the picture conversion in three ways: against floating-point equations, against bytes
// worked out by hand, and against other pictures that must come out identical. Each test fills a
// Frame with samples, takes its ConvertParameters from that same Frame so that layout and depth
// agree with the planes, and converts into a buffer it sized itself. Matrix, layout and pixel size
// come in as test parameters, while depth, view and sequence count are mostly looped over inside
// the tests. The vector target is state shared by the whole process, so the fixtures that switch
// it reset it in TearDown.
struct Layout {
    const char* name;
    uint32_t across;
    uint32_t down;
};

// Tests pick entries by index: kLayouts[0] must stay 4:2:0 for the level and view tests, and the
// first two must stay the subsampled layouts for MatrixLayoutTest.
const Layout kLayouts[] = {{"C420", 2, 2}, {"C422", 2, 1}, {"C444", 1, 1}};

// Googletest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of its
// type; without it a failing parameter is printed as raw bytes.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

// One matrix and range as the conversion takes them, with the weights from which ExactLevels
// derives the same conversion on its own. The name becomes part of the test names, where
// googletest accepts only letters, digits and underscores.
struct MatrixCase {
    const char* name;
    ColourMatrix matrix;
    ColourRange range;
    double red;  // the luma weights of red and blue
    double blue;
};

// Its zero weights are never read: Classic is used only where one picture is compared with
// another, so it must not be added to a list that feeds ExactLevels.
constexpr MatrixCase kClassic{"Classic", ColourMatrix::Classic, ColourRange::Limited, 0, 0};
constexpr MatrixCase k601Limited{"Bt601Limited", ColourMatrix::Bt601, ColourRange::Limited, 0.299,
                                 0.114};
constexpr MatrixCase k601Full{"Bt601Full", ColourMatrix::Bt601, ColourRange::Full, 0.299, 0.114};
constexpr MatrixCase k709Limited{"Bt709Limited", ColourMatrix::Bt709, ColourRange::Limited, 0.2126,
                                 0.0722};
constexpr MatrixCase k709Full{"Bt709Full", ColourMatrix::Bt709, ColourRange::Full, 0.2126, 0.0722};
constexpr MatrixCase k2020Limited{"Bt2020Limited", ColourMatrix::Bt2020, ColourRange::Limited,
                                  0.2627, 0.0593};
constexpr MatrixCase k2020Full{"Bt2020Full", ColourMatrix::Bt2020, ColourRange::Full, 0.2627,
                               0.0593};

const MatrixCase kStandardMatrices[] = {k601Limited, k601Full,     k709Limited,
                                        k709Full,    k2020Limited, k2020Full};
// For tests that compare pictures and need no equations, which is why Classic can be among them.
const MatrixCase kEveryMatrix[] = {kClassic, k601Limited,  k601Full, k709Limited,
                                   k709Full, k2020Limited, k2020Full};

void PrintTo(const MatrixCase& matrix, std::ostream* out) {
    *out << matrix.name;
}

// Bytes 0, 1 and 2 (blue, green, red) as the equations give them, before any rounding or clamp.
std::array<double, 3> ExactLevels(const MatrixCase& m, uint32_t depth, uint32_t y, uint32_t u,
                                  uint32_t v, bool chromaOnly) {
    // Limited-range levels are defined for 8 bits and grow with the depth: at 10 bits the scale is
    // 4, so black is 16 * 4 = 64 and white 235 * 4 = 940.
    const double scale = std::ldexp(1.0, static_cast<int>(depth) - 8);
    const double peak = std::ldexp(1.0, static_cast<int>(depth)) - 1.0;
    const bool limited = m.range == ColourRange::Limited;
    // The subtraction is done in double, so a sample below black goes negative instead of
    // wrapping: 8-bit limited 3 gives -13 / 219, about -0.06, and the caller clamps it.
    double luma = limited ? (y - 16.0 * scale) / (219.0 * scale) : y / peak;
    // The chroma view draws the colour on a constant half luma, so the luma sample has no say.
    // Neutral chroma then comes to 127.5, for which kLevelCases expects 128.
    if (chromaOnly) {
        luma = 0.5;
    }
    // Neutral chroma is half the number of codes in both ranges, 128 at 8 bits and 512 at 10, and
    // not half the peak, which would be 127.5 and tint greys in full range.
    const double mid = std::ldexp(1.0, static_cast<int>(depth) - 1);
    // Makes cb and cr run from about -0.5 to 0.5: limited 8-bit 240 gives (240 - 128) / 224 = 0.5.
    const double span = limited ? 224.0 * scale : peak;
    const double cb = (u - mid) / span;
    const double cr = (v - mid) / span;
    // The three weights add up to one, so green's need not be stored.
    const double green = 1.0 - m.red - m.blue;
    const double b = luma + 2.0 * (1.0 - m.blue) * cb;
    const double r = luma + 2.0 * (1.0 - m.red) * cr;
    // Green is what remains when luma = red * r + green * g + blue * b is solved for g. For Bt709
    // limited with Y 126, U 240, V 128: luma 0.5023 less 0.0937 is 0.4086, or level 104.2, the 104
    // of the UIsBlue case.
    const double g = luma - 2.0 * m.blue * (1.0 - m.blue) / green * cb -
                     2.0 * m.red * (1.0 - m.red) / green * cr;
    return {255.0 * b, 255.0 * g, 255.0 * r};
}

// The planes of two sequences in a chroma layout, samples stored as the loading stores them:
// bytes, or little-endian words above 8 bits. Chroma rounded up for odd sizes.
struct Frame {
    int width;
    int height;
    Layout layout;
    uint32_t depth;
    // Indexed by sequence. Sizes are in bytes, so above 8 bits a plane holds size() / 2 samples.
    std::vector<BYTE> luma[2], u[2], v[2];

    Frame(int frameWidth, int frameHeight, Layout chromaLayout, uint32_t sampleDepth)
        : width(frameWidth), height(frameHeight), layout(chromaLayout), depth(sampleDepth) {
        // Being size_t and the first factor, it also makes the products below size_t and not int.
        const size_t bytes = depth > 8 ? 2 : 1;
        for (int s = 0; s < 2; ++s) {
            luma[s].assign(bytes * width * height, 0);
            u[s].assign(bytes * ChromaWidth() * ChromaHeight(), 0);
            v[s].assign(u[s].size(), 0);
        }
    }
    int ChromaWidth() const {
        // Rounding up gives a last odd column its own chroma sample: 67 pixels at 2 across need
        // (67 + 1) / 2 = 34. Expanded relies on this to stay inside the plane.
        return (width + static_cast<int>(layout.across) - 1) / layout.across;
    }
    int ChromaHeight() const { return (height + static_cast<int>(layout.down) - 1) / layout.down; }

    // The index counts samples, not bytes. Above 8 bits the whole 16-bit word is kept even when it
    // passes the depth's peak, as 4000 does at 10 bits; at 8 bits only the low byte survives.
    void Set(std::vector<BYTE>& plane, size_t index, uint32_t value) const {
        if (depth > 8) {
            plane[2 * index] = static_cast<BYTE>(value);
            plane[2 * index + 1] = static_cast<BYTE>(value >> 8);
        } else {
            plane[index] = static_cast<BYTE>(value);
        }
    }
    // Reads back exactly what Set stored, without limiting it to the depth's peak.
    uint32_t Get(const std::vector<BYTE>& plane, size_t index) const {
        return depth > 8 ? plane[2 * index] | (uint32_t{plane[2 * index + 1]} << 8) : plane[index];
    }

    // Random samples of the depth, and one in sixteen a random word beyond it (which the
    // conversion takes as the depth's peak).
    void Randomise(uint32_t seed) {
        // The standard fixes the output of mt19937 for a given seed, so a failing picture can be
        // made again from the size and depth in its trace.
        std::mt19937 random(seed);
        for (int s = 0; s < 2; ++s) {
            for (auto* plane : {&luma[s], &u[s], &v[s]}) {
                const size_t samples = plane->size() / (depth > 8 ? 2 : 1);
                for (size_t i = 0; i < samples; ++i) {
                    const uint32_t word = random();
                    // The one-in-sixteen choice is made on the low four bits, which are then known
                    // to be zero, so the odd word is taken from the upper half. At 10 bits the
                    // other samples are masked with 1023. At 8 bits a sample is one byte and the
                    // mask alone applies.
                    Set(*plane, i,
                        depth > 8 && word % 16 == 0 ? word >> 16 : word & ((1u << depth) - 1));
                }
            }
        }
    }

    // The same picture with a chroma sample for every luma sample.
    Frame Expanded() const {
        // Built at the same depth, so words past the peak are copied as they stand and both
        // pictures have to limit them alike. Call it after the samples are set, since the result
        // is a copy.
        Frame full(width, height, Layout{"C444", 1, 1}, depth);
        for (int s = 0; s < 2; ++s) {
            full.luma[s] = luma[s];
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Every pixel of a block maps to one chroma sample. In 4:2:0 at width 67,
                    // pixel (66, 3) reads (3 / 2) * 34 + 66 / 2 = 67, the last sample of chroma
                    // row 1.
                    const size_t from = (y / layout.down) * ChromaWidth() + x / layout.across;
                    full.Set(full.u[s], y * width + x, Get(u[s], from));
                    full.Set(full.v[s], y * width + x, Get(v[s], from));
                }
            }
        }
        return full;
    }

    // Layout and depth come from the frame itself, so parameters fit only the frame that made
    // them: a subsampled frame and its Expanded copy each need their own.
    ConvertParameters Parameters(const MatrixCase& matrix, ViewMode view, int sequences) const {
        ConvertParameters parameters;
        parameters.width = static_cast<uint32_t>(width);
        parameters.height = static_cast<uint32_t>(height);
        parameters.chromaSubsamplingX = layout.across;
        parameters.chromaSubsamplingY = layout.down;
        parameters.bitDepth = depth;
        parameters.sequences = sequences;
        parameters.view = view;
        parameters.shift = 3;
        parameters.matrix = matrix.matrix;
        parameters.range = matrix.range;
        return parameters;
    }

    // Converts the rows into `picture`, rows `pitch` bytes apart (its size the caller's).
    void Convert(ConvertFunction convert, const ConvertParameters& parameters, RowRange rows,
                 std::vector<BYTE>& picture, ptrdiff_t pitch) const {
        // The planes point into this frame's vectors and serve for this call only. With one
        // sequence the second entry is left empty, so nothing of the second sequence's samples is
        // on offer.
        const FramePlanes planes[2] = {
            PackedFramePlanes(luma[0].data(), u[0].data(), v[0].data(), parameters),
            parameters.sequences == 2
                ? PackedFramePlanes(luma[1].data(), u[1].data(), v[1].data(), parameters)
                : FramePlanes{}};
        // The first row starts at the front of the buffer, so the pitch must be positive here and
        // the buffer must hold pitch times height bytes. MatrixTargetTest, which also wants
        // negative pitches, calls the converters itself.
        convert(planes, parameters, rows, picture.data(), pitch);
    }
};

// Fills a picture before conversion so that bytes left unwritten, or written where nothing
// belongs, show up in a comparison.
constexpr BYTE kCanary = 0xA5;

// The largest distance of any byte of the picture from the equations, for pixels (x, y) of a
// 4:4:4 frame of one sequence, when it is more than one level; 0 when every byte is within it.
double WorstBeyondOneLevel(const Frame& frame, const MatrixCase& matrix, ViewMode view,
                           const std::vector<BYTE>& picture, int bytes, std::string& where) {
    // Stays 0 unless some byte is out of tolerance, and `where` is then set along with it, so
    // callers compare with 0.0 and print `where`.
    double worst = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const size_t i = static_cast<size_t>(y) * frame.width + x;
            // Samples go to the equations as stored, with no limit at the depth's peak, whereas
            // the conversion takes larger words as the peak. Frames passed here must therefore
            // stay within the depth, which rules out Randomise above 8 bits.
            const auto exact =
                ExactLevels(matrix, frame.depth, frame.Get(frame.luma[0], i),
                            frame.Get(frame.u[0], i), frame.Get(frame.v[0], i), view == ModeChroma);
            // Assumes rows without a gap, the pitch being exactly width * bytes.
            const BYTE* pixel = picture.data() + i * bytes;
            for (int b = 0; b < 3; ++b) {
                // The equations are clamped first because saturated colours leave the byte range:
                // an exact 364.7 is met by 255. For an exact 104.2, bytes 104 and 105 pass and
                // 103, at 1.2, does not. A fourth byte is not looked at here; MatrixLevelTest
                // checks it.
                const double distance = std::abs(pixel[b] - std::clamp(exact[b], 0.0, 255.0));
                if (distance > 1.0 && distance > worst) {
                    worst = distance;
                    where = "x " + std::to_string(x) + " y " + std::to_string(y) + " byte " +
                            std::to_string(b) + " is " + std::to_string(pixel[b]) + " not " +
                            std::to_string(exact[b]);
                }
            }
        }
    }
    return worst;
}

// ---------------------------------------------------------------------------------------------
// Within one level of the equations: every 8-bit (Y, U, V), and dense samples of deeper ones.

class MatrixExactTest : public ::testing::TestWithParam<MatrixCase> {};

// One 4:4:4 frame for each U: luma x, V y.
TEST_P(MatrixExactTest, EveryEightBitSampleIsWithinOneLevelOfTheEquations) {
    const MatrixCase& matrix = GetParam();
    // 65536 pixels hold each pair of Y and V once, so 256 frames, one for each U, cover all
    // 16777216 triples.
    Frame frame(256, 256, Layout{"C444", 1, 1}, 8);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            frame.luma[0][y * 256 + x] = static_cast<BYTE>(x);
            frame.v[0][y * 256 + x] = static_cast<BYTE>(y);
        }
    }
    // Made once, since only the contents of the U plane change from one pass to the next.
    const ConvertParameters parameters = frame.Parameters(matrix, ModeNormal, 1);
    std::vector<BYTE> picture(256 * 256 * 4);
    for (int u = 0; u < 256; ++u) {
        std::fill(frame.u[0].begin(), frame.u[0].end(), static_cast<BYTE>(u));
        frame.Convert(ConvertPicture32, parameters, AllRows(parameters), picture, 256 * 4);
        std::string where;
        // An assertion that ends the test at the first bad U, as one wrong coefficient would
        // otherwise report up to 256 times.
        ASSERT_EQ(WorstBeyondOneLevel(frame, matrix, ModeNormal, picture, 4, where), 0.0)
            << "U " << u << ": " << where;
    }
}

// Random samples of every depth, the extremes among them, in both views.
TEST_P(MatrixExactTest, DeepSamplesAreWithinOneLevelOfTheEquations) {
    const MatrixCase& matrix = GetParam();
    for (uint32_t depth : {9u, 10u, 12u, 14u, 16u}) {
        const uint32_t peak = (1u << depth) - 1;
        Frame frame(512, 256, Layout{"C444", 1, 1}, depth);
        std::mt19937 random(depth);
        // At 10 bits these are 0, 1023, 64, 940, 960 and 512: both ends of the depth, limited
        // black, limited white, the top of limited chroma, and neutral chroma.
        const uint32_t extremes[] = {0,
                                     peak,
                                     16u << (depth - 8),
                                     235u << (depth - 8),
                                     240u << (depth - 8),
                                     1u << (depth - 1)};
        for (size_t i = 0; i < size_t{512} * 256; ++i) {
            // One draw in eight takes an extreme, so about one pixel in 512, some 256 in a frame,
            // has extremes in all three samples. Every value stays within the peak, as
            // WorstBeyondOneLevel needs.
            const auto sample = [&] {
                return random() % 8 == 0 ? extremes[random() % 6] : random() & peak;
            };
            // Separate statements fix the order of the draws; as arguments of one call they could
            // be evaluated in any order and the frame would differ between compilers.
            frame.Set(frame.luma[0], i, sample());
            frame.Set(frame.u[0], i, sample());
            frame.Set(frame.v[0], i, sample());
        }
        for (ViewMode view : {ModeNormal, ModeChroma}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " " + ViewName(view));
            const ConvertParameters parameters = frame.Parameters(matrix, view, 1);
            std::vector<BYTE> picture(512 * 256 * 3);
            // The 24-bit path is measured here and the 32-bit one in the 8-bit test, so both pixel
            // sizes meet the equations.
            frame.Convert(ConvertPicture24, parameters, AllRows(parameters), picture, 512 * 3);
            std::string where;
            EXPECT_EQ(WorstBeyondOneLevel(frame, matrix, view, picture, 3, where), 0.0) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Matrices, MatrixExactTest, ::testing::ValuesIn(kStandardMatrices),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Uniform frames whose bytes follow from the ranges' black, white and midpoint.

struct LevelCase {
    const char* name;
    MatrixCase matrix;
    ViewMode view;
    uint32_t depth;
    // Raw samples at the case's depth, repeated over the whole plane of both sequences.
    uint32_t luma;
    uint32_t u;
    uint32_t v;
    // In memory order, blue first: {255, 104, 128} is full blue, green 104, red 128.
    std::array<BYTE, 3> expected;
};

void PrintTo(const LevelCase& level, std::ostream* out) {
    *out << level.name;
}

// The bytes follow from the ranges. Limited luma 3 gives -13 / 219 * 255 = -15.1 and clamps to 0;
// 250 gives 272.5 and clamps to 255. Luma 126 is level 128.1, the value left in the channel that
// the changed chroma sample does not reach. The luma view returns 16 as 16, where the normal view
// would draw limited black as 0, and its chroma of 0 and 255 must not show.
const LevelCase kLevelCases[] = {
    {"LimitedBlackIsZero", k709Limited, ModeNormal, 8, 16, 128, 128, {0, 0, 0}},
    {"LimitedWhiteIsFull", k709Limited, ModeNormal, 8, 235, 128, 128, {255, 255, 255}},
    {"LimitedBelowBlackClamps", k601Limited, ModeNormal, 8, 3, 128, 128, {0, 0, 0}},
    {"LimitedAboveWhiteClamps", k2020Limited, ModeNormal, 8, 250, 128, 128, {255, 255, 255}},
    {"TenBitLimitedWhite", k709Limited, ModeNormal, 10, 940, 512, 512, {255, 255, 255}},
    {"TenBitLimitedBlack", k709Limited, ModeNormal, 10, 64, 512, 512, {0, 0, 0}},
    {"FullMidGrey", k601Full, ModeNormal, 8, 128, 128, 128, {128, 128, 128}},
    {"SixteenBitFullWhite", k709Full, ModeNormal, 16, 65535, 32768, 32768, {255, 255, 255}},
    {"WordsPastThePeakAreThePeak", k709Full, ModeNormal, 10, 4000, 512, 512, {255, 255, 255}},
    // U lands in blue, V in red, each with its own coefficient.
    {"UIsBlue", k709Limited, ModeNormal, 8, 126, 240, 128, {255, 104, 128}},
    {"VIsRed", k709Limited, ModeNormal, 8, 126, 128, 240, {128, 68, 255}},
    {"ChromaViewNeutralIsMidGrey", k709Limited, ModeChroma, 8, 0, 128, 128, {128, 128, 128}},
    {"ChromaViewIgnoresLuma", k601Full, ModeChroma, 12, 4095, 2048, 2048, {128, 128, 128}},
    {"LumaViewKeepsItsSamples", k709Limited, ModeLuma, 8, 16, 0, 255, {16, 16, 16}},
};

class MatrixLevelTest : public ::testing::TestWithParam<std::tuple<PixelSize, LevelCase>> {};

TEST_P(MatrixLevelTest, UniformFrameGivesTheExpectedBytes) {
    const auto& [size, level] = GetParam();
    // An odd size in 4:2:0, so the 34 by 3 chroma planes end in half-covered blocks on the right
    // and at the bottom.
    Frame frame(67, 5, kLayouts[0], level.depth);
    for (int s = 0; s < 2; ++s) {
        for (size_t i = 0; i < frame.luma[s].size() / (level.depth > 8 ? 2 : 1); ++i) {
            frame.Set(frame.luma[s], i, level.luma);
        }
        for (size_t i = 0; i < frame.u[s].size() / (level.depth > 8 ? 2 : 1); ++i) {
            frame.Set(frame.u[s], i, level.u);
            frame.Set(frame.v[s], i, level.v);
        }
    }
    const ConvertParameters parameters = frame.Parameters(level.matrix, level.view, 2);
    // The reference is held to the same bytes as the fast path, because comparing the two with
    // each other cannot reveal a mistake they share.
    for (ConvertFunction convert : {size.convert, size.reference}) {
        std::vector<BYTE> picture(2 * 67 * 5 * size.bytes, kCanary);
        frame.Convert(convert, parameters, AllRows(parameters), picture, 2 * 67 * size.bytes);
        // Steps over whole pixels, which works because the pitch leaves no gap between rows. Both
        // sequences hold the same samples, so all 2 * 67 * 5 pixels must match.
        for (size_t i = 0; i < picture.size(); i += size.bytes) {
            ASSERT_EQ((std::array<BYTE, 3>{picture[i], picture[i + 1], picture[i + 2]}),
                      level.expected)
                << "pixel " << i / size.bytes;
            // The fourth byte must be written as 0; one left alone would still hold the canary.
            if (size.bytes == 4) {
                ASSERT_EQ(picture[i + 3], 0) << "pixel " << i / size.bytes;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MatrixLevelTest,
                         ::testing::Combine(::testing::ValuesIn(kPixelSizes),
                                            ::testing::ValuesIn(kLevelCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------------------------
// Every layout is the per-pixel function of 4:4:4: the picture of 4:2:0 or 4:2:2 planes is that
// of the 4:4:4 planes with each chroma sample copied to the pixels it covers. Odd sizes leave
// half blocks; one sequence and two.

using LayoutCase = std::tuple<Layout, MatrixCase, PixelSize>;

// Gives names such as C420_Bt709Limited_Bits24, which must be unique within a suite.
std::string LayoutCaseName(const ::testing::TestParamInfo<LayoutCase>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
           std::get<2>(info.param).name;
}

class MatrixLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MatrixLayoutTest, PictureIsThatOfTheChromaCopiedToEveryPixel) {
    const auto& [layout, matrix, size] = GetParam();
    for (uint32_t depth : {8u, 10u}) {
        // 67x33 leaves half blocks at both edges of 4:2:0, with 34 by 17 chroma samples; 128x6
        // divides evenly.
        for (auto [width, height] : {std::pair{67, 33}, std::pair{128, 6}}) {
            Frame frame(width, height, layout, depth);
            frame.Randomise(static_cast<uint32_t>(width + depth));
            // Taken after Randomise, or the copy would hold only zeros.
            const Frame full = frame.Expanded();
            for (ViewMode view : {ModeNormal, ModeChroma}) {
                for (int sequences : {1, 2}) {
                    SCOPED_TRACE(ViewName(view) + " depth " + std::to_string(depth) + " " +
                                 std::to_string(width) + "x" + std::to_string(height) + " " +
                                 std::to_string(sequences) + " sequences");
                    const ptrdiff_t pitch = sequences * width * size.bytes;
                    std::vector<BYTE> expected(pitch * height, kCanary);
                    const ConvertParameters fullParameters =
                        full.Parameters(matrix, view, sequences);
                    // Both pictures come from the same converter, so this shows that the layout
                    // makes no difference; agreement with the reference is left to
                    // MatrixTargetTest.
                    full.Convert(size.convert, fullParameters, AllRows(fullParameters), expected,
                                 pitch);
                    std::vector<BYTE> picture(pitch * height, kCanary);
                    const ConvertParameters parameters = frame.Parameters(matrix, view, sequences);
                    frame.Convert(size.convert, parameters, AllRows(parameters), picture, pitch);
                    EXPECT_EQ(picture, expected);
                }
            }
        }
    }
}

// 4:4:4 is left out because its expanded frame has the same planes, and the test would compare a
// conversion with itself.
INSTANTIATE_TEST_SUITE_P(Layouts, MatrixLayoutTest,
                         ::testing::Combine(::testing::Values(kLayouts[0], kLayouts[1]),
                                            ::testing::ValuesIn(kEveryMatrix),
                                            ::testing::ValuesIn(kPixelSizes)),
                         LayoutCaseName);

// ---------------------------------------------------------------------------------------------
// The fast path writes what the reference writes, on every vector target, and nothing else:
// every view, depth, sequence count and pitch; widths the vectors fit with an overlapping last
// step (176, 1366), exactly (1920), or not at all (67, 2); rows converted in bands that part
// inside a block.

class MatrixTargetTest : public ::testing::TestWithParam<LayoutCase> {
  protected:
    // Passing 0 lifts Highway's override of the targets. It runs even when a test fails or returns
    // early, so later tests in the process do not inherit a single target.
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

TEST_P(MatrixTargetTest, EveryTargetWritesWhatTheReferenceWrites) {
    const auto& [layout, matrix, size] = GetParam();
    for (auto [width, height] : {std::pair{176, 7}, std::pair{1366, 4}, std::pair{1920, 2},
                                 std::pair{67, 5}, std::pair{2, 3}}) {
        for (uint32_t depth : {8u, 10u, 12u, 16u}) {
            Frame frame(width, height, layout, depth);
            frame.Randomise(static_cast<uint32_t>(width * 31 + depth));
            for (ViewMode view : {ModeNormal, ModeChroma, ModeLuma, ModeLumaDifference}) {
                for (int sequences : {1, 2}) {
                    const ConvertParameters parameters = frame.Parameters(matrix, view, sequences);
                    const ptrdiff_t rowBytes = sequences * width * size.bytes;
                    // The gaps of 5 and 3 bytes must keep their canary, and a negative pitch puts
                    // each row before the previous one in memory. For one 32-bit sequence of width
                    // 2, rowBytes is 8 and the pitches are 13 and -11.
                    for (ptrdiff_t pitch : {rowBytes + 5, -rowBytes - 3}) {
                        SCOPED_TRACE(ViewName(view) + " depth " + std::to_string(depth) + " " +
                                     std::to_string(width) + "x" + std::to_string(height) + " " +
                                     std::to_string(sequences) + " sequences, pitch " +
                                     std::to_string(pitch));
                        const size_t span = static_cast<size_t>(std::abs(pitch)) * height;
                        // With a negative pitch the top row is the last one in the buffer. At
                        // pitch -11 and height 3 the span is 33 and the top 22, so rows start at
                        // 22, 11 and 0. Each band gets this same pointer, and its range alone
                        // tells it which rows to write.
                        const size_t top = pitch < 0 ? span - static_cast<size_t>(-pitch) : 0;
                        const auto convert = [&](ConvertFunction function,
                                                 std::vector<BYTE>& picture) {
                            // Both sequences are supplied even when the parameters ask for one,
                            // unlike in Frame::Convert.
                            const FramePlanes planes[2] = {
                                PackedFramePlanes(frame.luma[0].data(), frame.u[0].data(),
                                                  frame.v[0].data(), parameters),
                                PackedFramePlanes(frame.luma[1].data(), frame.u[1].data(),
                                                  frame.v[1].data(), parameters)};
                            // Bands of rows 0..1, 1..3, 3..end: the first two part inside a
                            // block.
                            const uint32_t cuts[] = {0, 1, 3, static_cast<uint32_t>(height)};
                            for (int band = 0; band < 3; ++band) {
                                function(planes, parameters, RowRange{cuts[band], cuts[band + 1]},
                                         picture.data() + top, pitch);
                            }
                        };
                        std::vector<BYTE> expected(span, kCanary);
                        // Runs once for each pitch, outside the target loop, so every target is
                        // measured against the same bytes.
                        convert(size.reference, expected);
                        ForEachVectorTarget([&] {
                            std::vector<BYTE> fast(span, kCanary);
                            convert(size.convert, fast);
                            // Compared by hand to name the first differing byte; a container
                            // comparison would print from buffers of thousands of bytes.
                            if (fast != expected) {
                                const auto at =
                                    std::mismatch(fast.begin(), fast.end(), expected.begin());
                                FAIL() << "byte " << at.first - fast.begin() << " is "
                                       << int(*at.first) << " not " << int(*at.second);
                            }
                        });
                        // FAIL returns only from the lambda it stands in, so the test has to look
                        // for the failure itself to stop before the remaining sizes, depths and
                        // views.
                        if (::testing::Test::HasFailure()) {
                            return;
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MatrixTargetTest,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::ValuesIn(kEveryMatrix),
                                            ::testing::ValuesIn(kPixelSizes)),
                         LayoutCaseName);

// Planes whose rows lie further apart than their samples, each plane its own distance, the luma
// stored bottom row first (a negative stride): the picture of the packed planes, on every target.

class MatrixStridedTest : public ::testing::TestWithParam<LayoutCase> {
  protected:
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

TEST_P(MatrixStridedTest, StridedPlanesGiveThePictureOfPackedOnes) {
    const auto& [layout, matrix, size] = GetParam();
    const int width = 176;
    const int height = 7;
    for (uint32_t depth : {8u, 10u}) {
        Frame frame(width, height, layout, depth);
        frame.Randomise(depth + layout.across);
        // Row lengths are in bytes, as StridedPlanes expects. For 4:2:0 at 10 bits a luma row is
        // 352 bytes and a chroma row 176, with 4 chroma rows for the 7 of luma.
        const size_t bytes = depth > 8 ? 2 : 1;
        const size_t lumaRow = bytes * width;
        const size_t chromaRow = bytes * frame.ChromaWidth();
        const size_t chromaRows = frame.ChromaHeight();
        // `strided` copies only the pointers held in `planes`, so both objects must live as long
        // as it is used. The gaps in the copies are filled with 0xEE and not with samples, so a
        // converter that steps by the row length instead of the stride reads wrong data.
        const StridedPlanes first(frame.luma[0], frame.u[0], frame.v[0], lumaRow, height, chromaRow,
                                  chromaRows);
        const StridedPlanes second(frame.luma[1], frame.u[1], frame.v[1], lumaRow, height,
                                   chromaRow, chromaRows);
        const FramePlanes strided[2] = {first.planes, second.planes};
        for (ViewMode view : {ModeNormal, ModeChroma}) {
            SCOPED_TRACE(ViewName(view) + " depth " + std::to_string(depth));
            const ConvertParameters parameters = frame.Parameters(matrix, view, 2);
            const ptrdiff_t pitch = 2 * width * size.bytes;
            std::vector<BYTE> packed(pitch * height, kCanary);
            // The expected picture is the reference's from packed planes. The reference is then
            // also run on the strided ones, which tells a stride error in it apart from one in the
            // fast path.
            frame.Convert(size.reference, parameters, AllRows(parameters), packed, pitch);
            for (ConvertFunction convert : {size.reference, size.convert}) {
                ForEachVectorTarget([&] {
                    std::vector<BYTE> picture(packed.size(), kCanary);
                    convert(strided, parameters, AllRows(parameters), picture.data(), pitch);
                    EXPECT_EQ(picture, packed);
                });
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MatrixStridedTest,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::ValuesIn(kEveryMatrix),
                                            ::testing::ValuesIn(kPixelSizes)),
                         LayoutCaseName);

// ---------------------------------------------------------------------------------------------
// What the matrix does not touch, and what it does not know.

TEST(MatrixViewsTest, LumaAndDifferenceViewsAreThoseOfTheClassicArithmetic) {
    // Random 10-bit words include some past the peak, so the limiting of such words has to agree
    // between the matrices too.
    Frame frame(176, 6, kLayouts[0], 10);
    frame.Randomise(5);
    for (ViewMode view : {ModeLuma, ModeLumaDifference}) {
        SCOPED_TRACE(ViewName(view));
        const ConvertParameters classic = frame.Parameters(kClassic, view, 2);
        std::vector<BYTE> expected(2 * 176 * 6 * 4, kCanary);
        frame.Convert(ConvertPicture32, classic, AllRows(classic), expected, 2 * 176 * 4);
        // The list has both ranges of each matrix, so a view that wrongly stretched limited luma
        // would differ from the Classic picture.
        for (const MatrixCase& matrix : kStandardMatrices) {
            const ConvertParameters parameters = frame.Parameters(matrix, view, 2);
            std::vector<BYTE> picture(expected.size(), kCanary);
            frame.Convert(ConvertPicture32, parameters, AllRows(parameters), picture, 2 * 176 * 4);
            EXPECT_EQ(picture, expected) << matrix.name;
        }
    }
}

TEST(MatrixViewsTest, AnUnknownMatrixOrRangeDrawsNothing) {
    Frame frame(176, 6, kLayouts[0], 8);
    frame.Randomise(9);
    // Each case has one unknown value beside a known one, so either alone must be enough to stop
    // the drawing. The weights are unused, as no equations are consulted.
    const MatrixCase unknown[] = {
        {"UnknownMatrix", static_cast<ColourMatrix>(9), ColourRange::Limited, 0, 0},
        {"UnknownRange", ColourMatrix::Bt709, static_cast<ColourRange>(2), 0, 0},
    };
    for (const MatrixCase& matrix : unknown) {
        // Only the two views that apply the matrix are expected to stay blank.
        for (ViewMode view : {ModeNormal, ModeChroma}) {
            for (const PixelSize& size : kPixelSizes) {
                const ConvertParameters parameters = frame.Parameters(matrix, view, 2);
                // Sized for 4 bytes a pixel and used for 24-bit pictures as well, whose rows of
                // 1056 bytes then lie 1408 apart. The whole buffer, gaps included, must keep its
                // canary.
                std::vector<BYTE> picture(2 * 176 * 6 * 4, kCanary);
                frame.Convert(size.convert, parameters, AllRows(parameters), picture, 2 * 176 * 4);
                EXPECT_EQ(picture, std::vector<BYTE>(picture.size(), kCanary))
                    << matrix.name << " " << ViewName(view) << " " << size.name;
            }
        }
    }
}

}  // namespace
