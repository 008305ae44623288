// SPDX-License-Identifier: Apache-2.0
#include "compare/measure_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "dsp/worker_threads.h"
#include "tests/compare/compare_fixture.h"

namespace {

// Measures small generated sequences held in memory and checks the squared errors and SSIM sums
// that come back for Y, U and V. Each test fills a MeasureJob, builds two byte buffers that differ
// in a known way, and passes them to Measure. One suite takes whole-frame figures as the reference
// and repeats the job in bands, on four threads and with thread starts failing. Another edits one
// chroma component in the stored bytes and looks for the error in the matching plane. The last
// stores the same samples planar and packed and expects equal figures.
struct BandCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    SampleLayout layout;
    uint32_t bitDepth;
};

// GoogleTest finds this overload through the type's namespace and prints the name in messages;
// without it a failing case would show as raw bytes.
void PrintTo(const BandCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already brings ::testing::Test with it, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MeasureBandsTest : public compare_testing::CompareFixture,
                         public ::testing::WithParamInterface<BandCase> {};

// Frames cut into bands of a few rows, on several threads, give what whole frames give: the
// same squared errors, and SSIM from the same windows, each counted once.
TEST_P(MeasureBandsTest, BandsOfRowsGiveTheFiguresOfWholeFrames) {
    const BandCase& c = GetParam();
    SequenceFormat format;
    format.width = c.width;
    format.height = c.height;
    format.layout = c.layout;
    format.bitDepth = c.bitDepth;
    const uint64_t frameBytes = GeometryOf(format).frameBytes;
    constexpr uint32_t frames = 3;
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 random(c.width);
    std::vector<uint8_t> a(frameBytes * frames), b(frameBytes * frames);
    for (size_t i = 0; i < a.size(); ++i) {
        // At 10 bits the mask is (1 << 2) - 1 = 3, so an odd byte holds at most 3 and a word
        // stored low byte first stays within 1023. At 16 bits the mask is 255, and at 8 bits each
        // byte is a sample of its own and nothing is masked.
        const uint32_t highBits = c.bitDepth > 8 ? (1u << (c.bitDepth - 8)) - 1 : 0xff;
        a[i] = static_cast<uint8_t>(random() & (i % 2 == 1 ? highBits : 0xff));
        // Every third byte stays equal and the others change in their lowest bit at most, so a
        // masked byte remains in range: 3 can only become 2.
        b[i] = i % 3 == 0 ? a[i] : static_cast<uint8_t>(a[i] ^ (random() & 0x01));
    }
    MeasureJob job;
    job.format = format;
    job.frames = frames;
    job.ssim = true;
    const std::vector<FrameFigures> whole = Measure(job, a, b);
    // For 8-bit planar at width 160 this is 480 bytes, three luma rows. At 10 or 16 bits and width
    // 96 it is 288 bytes against rows of 192, so the limit need not be a whole number of rows.
    job.blockBytes = 3 * c.width;  // a handful of rows a band
    job.threads = 4;
    const std::vector<FrameFigures> bands = Measure(job, a, b);
    ASSERT_EQ(bands.size(), whole.size());
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // Only the components the format measures are visited, because the checks below demand
        // some error in each one.
        for (uint32_t k = 0; k < MeasuredComponentCount(format); ++k) {
            const PlaneComponent plane = kComponents[k];
            // Squared errors are integers, whose sum does not depend on the order of adding, so
            // they must match exactly. SSIM sums are floating point and may round differently when
            // bands are added in another order, hence the tolerance on the next check.
            EXPECT_EQ(bands[frame].squaredError[plane], whole[frame].squaredError[plane]);
            EXPECT_NEAR(bands[frame].ssimSum[plane], whole[frame].ssimSum[plane], 1e-9);
            // Equal figures would prove little if they were all zero or all perfect, so the
            // reference itself must show some error and an SSIM strictly between 0 and 1.
            EXPECT_GT(whole[frame].squaredError[plane], 0u);
            const double ssim = PlaneSsim(format, whole[frame], plane);
            EXPECT_GT(ssim, 0.0);
            EXPECT_LT(ssim, 1.0);
        }
    }
    // A system that starts only one of the four threads, or none: the same figures, from the
    // one worker or from the calling thread.
    for (const unsigned started : {1u, 0u}) {
        FailThreadStarts(4, started);
        const std::vector<FrameFigures> fewer = Measure(job, a, b);
        // Thread starts are restored before the assertion, since a failed ASSERT returns from the
        // test at once and would leave the failure set for whatever runs next.
        FailThreadStarts(0);
        ASSERT_EQ(fewer.size(), whole.size()) << started << " started";
        for (uint32_t frame = 0; frame < frames; ++frame) {
            // All three entries are compared here, so for gray the unmeasured ones must equal the
            // reference too.
            for (int plane = 0; plane < 3; ++plane) {
                EXPECT_EQ(fewer[frame].squaredError[plane], whole[frame].squaredError[plane])
                    << started << " started";
                EXPECT_NEAR(fewer[frame].ssimSum[plane], whole[frame].ssimSum[plane], 1e-9)
                    << started << " started";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MeasureBandsTest,
                         ::testing::Values(BandCase{"Planar", 160, 120, LayoutPlanar, 8},
                                           BandCase{"OddSize", 157, 123, LayoutPlanar, 8},
                                           BandCase{"Yv12", 96, 72, LayoutPlanarSwapped, 8},
                                           BandCase{"Nv12", 96, 72, LayoutSemiPlanar, 8},
                                           BandCase{"Nv21", 96, 72, LayoutSemiPlanarSwapped, 8},
                                           BandCase{"Deep", 96, 72, LayoutPlanar, 10},
                                           BandCase{"Deep16", 96, 72, LayoutPlanar, 16},
                                           BandCase{"Gray", 96, 72, LayoutGray, 8},
                                           BandCase{"GrayBe10", 96, 72, LayoutGrayBe, 10},
                                           BandCase{"Yuyv", 96, 72, LayoutPackedYuyv, 8},
                                           BandCase{"Uyvy", 98, 72, LayoutPackedUyvy, 8},
                                           BandCase{"Planar422Be", 96, 72, LayoutPlanar422Be, 10}),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                             // The text becomes part of the test's name, so it must be unique
                             // within the suite and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// One edit to the stored chroma, and the plane whose figure must show it. Semi-planar layouts read
// secondOfPairs alone and the others read lastPlane alone; the flag that does not apply stays
// false.
struct OrderCase {
    const char* name;
    SampleLayout layout;
    bool lastPlane;      // change the last stored plane (else the first after luma)
    bool secondOfPairs;  // semi-planar: change the second byte of each pair
    int changed;         // the plane that must show it: 1 U, 2 V
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class PlaneOrderTest : public compare_testing::CompareFixture,
                       public ::testing::WithParamInterface<OrderCase> {};

// Each layout stores U and V in its own order; the figures always come as Y, U, V.
TEST_P(PlaneOrderTest, AChangeInTheFileShowsInThePlaneTheLayoutPutsThere) {
    const OrderCase& c = GetParam();
    SequenceFormat format;
    format.width = 32;
    format.height = 16;
    format.layout = c.layout;
    const FrameGeometry g = GeometryOf(format);
    const std::vector<uint8_t> a(g.frameBytes, 100);
    std::vector<uint8_t> b = a;
    if (c.layout == LayoutSemiPlanar || c.layout == LayoutSemiPlanarSwapped) {
        for (uint64_t i = 0; i < g.chromaSamples; ++i) {
            // Pair i starts 2 * i bytes after luma, so with secondOfPairs set the bytes at offsets
            // 1, 3, 5 and so on change and their neighbours keep 100.
            b[g.lumaBytes + 2 * i + (c.secondOfPairs ? 1 : 0)] = 90;
        }
    } else {
        // chromaBytes is the size of one chroma plane, so adding it once skips the first plane and
        // lands on the last.
        const uint64_t start = g.lumaBytes + (c.lastPlane ? g.chromaBytes : 0);
        for (uint64_t i = 0; i < g.chromaBytes; ++i) {
            b[start + i] = 90;
        }
    }
    MeasureJob job;
    job.format = format;
    job.frames = 1;
    const std::vector<FrameFigures> figures = Measure(job, a, b);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].squaredError[0], 0u);
    // Each changed sample goes from 100 to 90, a squared error of 100. With chroma halved both
    // ways, 32x16 has 16 * 8 = 128 samples a plane, which makes 12800.
    EXPECT_EQ(figures[0].squaredError[c.changed], g.chromaSamples * 100);
    // 3 - changed is the other chroma plane: 2 for U and 1 for V. It must stay at zero, or the
    // edit was counted in both.
    EXPECT_EQ(figures[0].squaredError[3 - c.changed], 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlaneOrderTest,
    ::testing::Values(OrderCase{"PlanarSecondIsU", LayoutPlanar, false, false, 1},
                      OrderCase{"PlanarThirdIsV", LayoutPlanar, true, false, 2},
                      OrderCase{"Yv12SecondIsV", LayoutPlanarSwapped, false, false, 2},
                      OrderCase{"Yv12ThirdIsU", LayoutPlanarSwapped, true, false, 1},
                      OrderCase{"Nv12FirstOfPairIsU", LayoutSemiPlanar, false, false, 1},
                      OrderCase{"Nv12SecondOfPairIsV", LayoutSemiPlanar, false, true, 2},
                      OrderCase{"Nv21FirstOfPairIsV", LayoutSemiPlanarSwapped, false, false, 2},
                      OrderCase{"Nv21SecondOfPairIsU", LayoutSemiPlanarSwapped, false, true, 1}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The width must be even, since two pixels share each U and V and a packed group always holds two
// luma samples.
struct PackedCase {
    const char* name;
    SampleLayout layout;
    uint32_t width;
};

void PrintTo(const PackedCase& c, std::ostream* out) {
    *out << c.name;
}

class PackedPairsTest : public compare_testing::CompareFixture,
                        public ::testing::WithParamInterface<PackedCase> {};

// Packed 4:2:2 frames give the figures of the same samples stored as planar 4:2:2: each byte
// is taken for the component its place in the pixel pair says, windows of U and V included.
TEST_P(PackedPairsTest, GiveTheFiguresOfTheSameSamplesStoredPlanar) {
    const PackedCase& c = GetParam();
    const uint32_t height = 40;
    // At width 64 this is 32 * 40 = 1280 pairs, so a buffer has 5120 bytes: 2560 of Y, then 1280
    // of U, then 1280 of V.
    const uint32_t pairs = c.width / 2 * height;
    std::mt19937 random(c.width);
    std::vector<uint8_t> planarA(4 * pairs), planarB(4 * pairs);
    for (size_t i = 0; i < planarA.size(); ++i) {
        planarA[i] = static_cast<uint8_t>(random());
        // Each component its own amount of change, so that one taken for another shows.
        const uint32_t component = i < 2 * pairs ? 0 : i < 3 * pairs ? 1 : 2;
        // The change is 0 or 1 for Y, 0 to 4 for U and 0 to 7 for V. A sum past 255 wraps within
        // the byte, which leaves the comparison valid because both layouts are built from the same
        // bytes.
        planarB[i] = static_cast<uint8_t>(planarA[i] + (random() % (2 + 3 * component)));
    }
    // Reorders planar samples into four-byte groups without changing any value. At width 64, pair
    // 1 takes Y from bytes 2 and 3, U from 2561 and V from 3841, and fills packed bytes 4 to 7.
    const auto pack = [&](const std::vector<uint8_t>& planar) {
        const bool lumaFirst = c.layout == LayoutPackedYuyv;
        std::vector<uint8_t> packed(planar.size());
        for (uint32_t i = 0; i < pairs; ++i) {
            uint8_t* pair = &packed[4 * i];
            const uint8_t y0 = planar[2 * i];
            const uint8_t y1 = planar[2 * i + 1];
            const uint8_t u = planar[2 * pairs + i];
            const uint8_t v = planar[3 * pairs + i];
            const uint8_t yuyv[4] = {y0, u, y1, v};
            const uint8_t uyvy[4] = {u, y0, v, y1};
            std::copy(lumaFirst ? yuyv : uyvy, (lumaFirst ? yuyv : uyvy) + 4, pair);
        }
        return packed;
    };
    MeasureJob job;
    job.format = SequenceFormat{c.width, height, LayoutPlanar422, 8};
    job.frames = 1;
    job.ssim = true;
    const std::vector<FrameFigures> planar = Measure(job, planarA, planarB);
    // Only the layout changes between the two runs, so any difference in the figures comes from
    // how the bytes are read.
    job.format.layout = c.layout;
    const std::vector<FrameFigures> packed = Measure(job, pack(planarA), pack(planarB));
    ASSERT_EQ(planar.size(), 1u);
    ASSERT_EQ(packed.size(), 1u);
    for (const PlaneComponent plane : kComponents) {
        EXPECT_GT(planar[0].squaredError[plane], 0u);
        EXPECT_EQ(packed[0].squaredError[plane], planar[0].squaredError[plane]) << plane;
        // Unlike the banded runs, this allows only a few units in the last place.
        EXPECT_DOUBLE_EQ(packed[0].ssimSum[plane], planar[0].ssimSum[plane]) << plane;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PackedPairsTest,
    ::testing::Values(PackedCase{"Yuyv", LayoutPackedYuyv, 64},
                      PackedCase{"Uyvy", LayoutPackedUyvy, 64},
                      // Chroma 3 samples wide: too narrow for a window of its own.
                      PackedCase{"UyvyNarrowChroma", LayoutPackedUyvy, 6}),
    [](const ::testing::TestParamInfo<PackedCase>& info) { return std::string(info.param.name); });

}  // namespace
