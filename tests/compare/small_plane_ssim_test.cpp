// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "compare/measure_frames.h"
#include "compare/plane_measure.h"
#include "tests/compare/compare_fixture.h"

namespace {

// The SSIM of two whole planes of n samples in plain double precision, two passes: the means,
// then the population variances and covariance around them. The constants are the windows'
// with their 64 samples replaced by n.
double ReferenceSsim(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                     uint32_t peak) {
    // The count is taken from the first plane only, so both planes must hold the same number of
    // samples, and at least one, or the divisions by n fail.
    const double n = static_cast<double>(a.size());
    double sumA = 0;
    double sumB = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sumA += a[i];
        sumB += b[i];
    }
    const double meanA = sumA / n;
    const double meanB = sumB / n;
    double varianceA = 0;
    double varianceB = 0;
    double covariance = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double da = a[i] - meanA;
        const double db = b[i] - meanB;
        varianceA += da * da;
        varianceB += db * db;
        covariance += da * db;
    }
    varianceA /= n;
    varianceB /= n;
    covariance /= n;
    const double top = static_cast<double>(peak);
    const double c1 = 0.01 * 0.01 * top * top / n;
    // A 1 x 1 plane has n - 1 = 0; the floor of 1 keeps c2 above zero there, since both variances
    // are zero too and the last factor would otherwise be 0 / 0.
    const double c2 = 0.03 * 0.03 * top * top * std::max(n - 1, 1.0) / n;
    // Two flat planes have no variance or covariance, so the second factors cancel and only the
    // means count: 65535 against 32768 gives about 0.8.
    return (2 * meanA * meanB + c1) * (2 * covariance + c2) /
           ((meanA * meanA + meanB * meanB + c1) * (varianceA + varianceB + c2));
}

// Tall and Wide put the long side on the height or the width; Small uses the short side for both,
// giving a square.
enum Orientation { Tall, Wide, Small };
// The order must match the contents array in NameOf, which is indexed by these values.
enum Content { PeakAgainstZero, PeakAgainstHalf, RandomNearby, RandomApart };

// At 16 bits and 16384 x 4, the squared sum of a white plane is (65536 * 65535)^2, just under
// 2^64, so adding a grey plane's (65536 * 32768)^2 = 2^62 already passes 64 bits.
constexpr uint32_t kLongSide = 16384;

using SmallPlaneCase = std::tuple<uint32_t /*bits*/, uint32_t /*short side*/, Orientation, Content>;

uint32_t WidthOf(const SmallPlaneCase& c) {
    return std::get<2>(c) == Wide ? kLongSide : std::get<1>(c);
}
uint32_t HeightOf(const SmallPlaneCase& c) {
    return std::get<2>(c) == Tall ? kLongSide : std::get<1>(c);
}

// Test names must be unique and hold only letters, digits and underscores. An example is
// Bits16_16384x4_PeakAgainstHalf.
std::string NameOf(const ::testing::TestParamInfo<SmallPlaneCase>& info) {
    static const char* const contents[] = {"PeakAgainstZero", "PeakAgainstHalf", "RandomNearby",
                                           "RandomApart"};
    return "Bits" + std::to_string(std::get<0>(info.param)) + "_" +
           std::to_string(WidthOf(info.param)) + "x" + std::to_string(HeightOf(info.param)) + "_" +
           contents[std::get<3>(info.param)];
}

// The sample values of both planes of a case.
void Fill(const SmallPlaneCase& c, std::vector<uint32_t>* a, std::vector<uint32_t>* b) {
    const uint32_t peak = (1u << std::get<0>(c)) - 1;
    // Widening the first factor makes the multiplication run in size_t.
    const size_t count = size_t{WidthOf(c)} * HeightOf(c);
    a->resize(count);
    b->resize(count);
    // The seed depends only on the case, so a failure repeats on the next run. Tall and Wide
    // planes of one short side have equal counts and so get the same samples.
    std::mt19937 random(static_cast<uint32_t>(count) + peak);
    std::uniform_int_distribution<uint32_t> any(0, peak);
    // The offset reaches about a 32nd of the range either way: 7 at 8 bits, 2047 at 16 bits.
    const int32_t spread = static_cast<int32_t>(peak / 32);
    std::uniform_int_distribution<int32_t> nearby(-spread, spread);
    for (size_t i = 0; i < count; ++i) {
        switch (std::get<3>(c)) {
            case PeakAgainstZero:
                (*a)[i] = peak;
                (*b)[i] = 0;
                break;
            // Half is rounded up, to 128 at 8 bits and 32768 at 16 bits.
            case PeakAgainstHalf:
                (*a)[i] = peak;
                (*b)[i] = (peak + 1) / 2;
                break;
            // The sum is signed because the offset can take it below zero; the clamp then keeps
            // the second sample within 0 and peak.
            case RandomNearby:
                (*a)[i] = any(random);
                (*b)[i] = static_cast<uint32_t>(std::clamp<int32_t>(
                    static_cast<int32_t>((*a)[i]) + nearby(random), 0, static_cast<int32_t>(peak)));
                break;
            case RandomApart:
                (*a)[i] = any(random);
                (*b)[i] = any(random);
                break;
        }
    }
}

// The samples as the comparison holds them: bytes, or 16-bit words in the machine's order
// (little-endian, as the files are).
std::vector<uint8_t> Stored(const std::vector<uint32_t>& samples, bool deep) {
    std::vector<uint8_t> bytes(samples.size() * (deep ? 2 : 1));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (deep) {
            // The low byte goes first: 32768 is 0x8000 and is stored as 0x00, 0x80.
            const auto word = static_cast<uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<uint8_t>(word & 0xff);
            bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
        } else {
            bytes[i] = static_cast<uint8_t>(samples[i]);
        }
    }
    return bytes;
}

class SmallPlaneSsimTest : public ::testing::TestWithParam<SmallPlaneCase> {};

// A plane less than 8 samples on a side has no window: its SSIM comes from sums over all of
// it, which for deep samples at 16384 on the other side no longer fit 64 bits.
TEST_P(SmallPlaneSsimTest, TheWholePlaneFormMatchesPlainDoublePrecision) {
    const SmallPlaneCase& c = GetParam();
    PlaneShape shape;
    shape.width = WidthOf(c);
    shape.height = HeightOf(c);
    shape.deep = std::get<0>(c) > 8;
    shape.peak = (1u << std::get<0>(c)) - 1;
    // Stops the case if the plane has windows in both directions, as it would then not be one for
    // the whole-plane form.
    ASSERT_TRUE(SsimWindowColumns(shape) == 0 || SsimWindowRows(shape) == 0);
    std::vector<uint32_t> a, b;
    Fill(c, &a, &b);
    const std::vector<uint8_t> storedA = Stored(a, shape.deep);
    const std::vector<uint8_t> storedB = Stored(b, shape.deep);
    // The stride is in bytes, and rows follow each other without padding, just as Stored lays them
    // out.
    const size_t stride = size_t{shape.width} * (shape.deep ? 2 : 1);
    const double ssim = SmallPlaneSsim(PlaneRows{storedA.data(), stride, 0},
                                       PlaneRows{storedB.data(), stride, 0}, shape);
    const double reference = ReferenceSsim(a, b, shape.peak);
    // The tolerance is relative because peak against zero gives roughly 0.0001 / n, below 1e-9 on
    // the largest planes, where a fixed tolerance would accept zero. The absolute value is needed
    // as a negative covariance can make the reference negative.
    EXPECT_NEAR(ssim, reference, 1e-9 * std::abs(reference));
    EXPECT_LE(ssim, 1.0);
}

// Range leaves out its end, so the short sides run from 1 to 7, all under the 8 samples of a
// window. The product is 4 * 7 * 3 * 4 = 336 cases.
INSTANTIATE_TEST_SUITE_P(ShortSides, SmallPlaneSsimTest,
                         ::testing::Combine(::testing::Values(8u, 10u, 12u, 16u),
                                            ::testing::Range(1u, 8u),
                                            ::testing::Values(Tall, Wide, Small),
                                            ::testing::Values(PeakAgainstZero, PeakAgainstHalf,
                                                              RandomNearby, RandomApart)),
                         NameOf);

using SmallPlaneComparison = compare_testing::CompareFixture;

// The pair that first showed it: all white against all grey, 16384 x 4 at 16 bits, measured as
// the comparison measures a file.
TEST_F(SmallPlaneComparison, WhiteAgainstGreyAtSixteenBitsStaysBelowOne) {
    SequenceFormat format;
    format.width = kLongSide;
    format.height = 4;
    format.bitDepth = 16;
    const FrameGeometry g = GeometryOf(format);
    // Every 16-bit word of the frame gets the same value, whichever plane it belongs to;
    // frameBytes / 2 turns bytes into samples.
    const std::vector<uint32_t> white(g.frameBytes / 2, 65535);
    const std::vector<uint32_t> grey(g.frameBytes / 2, 32768);
    MeasureJob job;
    job.format = format;
    job.frames = 1;
    job.ssim = true;
    const std::vector<FrameFigures> figures = Measure(job, Stored(white, true), Stored(grey, true));
    // An assertion rather than an expectation, because figures[0] is read below.
    ASSERT_EQ(figures.size(), 1u);
    // The reference covers luma alone, so it needs lumaSamples values and not the whole frame's.
    const std::vector<uint32_t> lumaWhite(g.lumaSamples, 65535);
    const std::vector<uint32_t> lumaGrey(g.lumaSamples, 32768);
    const double reference = ReferenceSsim(lumaWhite, lumaGrey, 65535);
    EXPECT_NEAR(PlaneSsim(format, figures[0], ComponentY), reference, 1e-9 * reference);
    EXPECT_LT(PlaneSsim(format, figures[0], ComponentY), 1.0);
}

}  // namespace
