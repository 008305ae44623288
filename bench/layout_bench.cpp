// SPDX-License-Identifier: Apache-2.0
// The colour view of one 1080p frame in every chroma layout (4:2:0, 4:2:2, 4:4:4 and gray, which
// reaches the conversion as 4:2:0 planes at the chroma midpoint), at 8 and 10 bits, under every
// matrix, against the 4:2:0 8-bit classic path in the same run: Mpixel/s (the rate counter
// "Mpixel"). Packed yuyv422 and uyvy422 are split into planar 4:2:2 when a frame is read, so
// their conversion is the 4:2:2 one. The last benchmark times the BT.709 8-bit 4:2:0 path
// against libyuv's I420ToARGBMatrix with kYuvH709Constants turn by turn, and says how far apart
// their bytes are on the same noise frame (whose samples take every value).
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "render/convert.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

struct Layout {
    const char* name;
    uint32_t across;
    uint32_t down;
    bool gray;  // chroma planes at the midpoint
};

struct Matrix {
    const char* name;
    ColourMatrix matrix;
    ColourRange range;
};

// A frame of noise at a depth: the conversion has no data-dependent branch, so the content does
// not change its speed.
struct Frame {
    ConvertParameters parameters;
    std::vector<BYTE> luma;
    std::vector<BYTE> u;
    std::vector<BYTE> v;

    Frame(const Layout& layout, uint32_t depth) {
        parameters.width = kWidth;
        parameters.height = kHeight;
        parameters.bitDepth = depth;
        parameters.chromaSubsamplingX = layout.across;
        parameters.chromaSubsamplingY = layout.down;
        parameters.view = ModeNormal;
        const size_t bytes = depth > 8 ? 2 : 1;
        const size_t chromaSamples = size_t{(kWidth + layout.across - 1) / layout.across} *
                                     ((kHeight + layout.down - 1) / layout.down);
        std::mt19937 random(1);
        const auto noise = [&](size_t count, bool mid) {
            std::vector<BYTE> plane(count * bytes);
            for (size_t i = 0; i < count; ++i) {
                const uint32_t value =
                    mid ? 1u << (depth - 1) : static_cast<uint32_t>(random()) & ((1u << depth) - 1);
                plane[bytes * i] = static_cast<BYTE>(value);
                if (bytes == 2) {
                    plane[bytes * i + 1] = static_cast<BYTE>(value >> 8);
                }
            }
            return plane;
        };
        luma = noise(size_t{kWidth} * kHeight, false);
        u = noise(chromaSamples, layout.gray);
        v = noise(chromaSamples, layout.gray);
    }

    void Convert(const Matrix& matrix, BYTE* destination) {
        parameters.matrix = matrix.matrix;
        parameters.range = matrix.range;
        const FramePlanes planes[2] = {
            PackedFramePlanes(luma.data(), u.data(), v.data(), parameters), FramePlanes{}};
        ConvertPicture32(planes, parameters, AllRows(parameters), destination, kWidth * 4);
    }
};

constexpr double kFramePixels = double{kWidth} * kHeight;

void BenchLayout(benchmark::State& state, Layout layout, uint32_t depth, Matrix matrix) {
    Frame frame(layout, depth);
    std::vector<BYTE> surface(size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        frame.Convert(matrix, surface.data());
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel"] = benchmark::Counter(
        kFramePixels * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void I420ToArgbBt709(const Frame& frame, BYTE* destination) {
    libyuv::I420ToARGBMatrix(frame.luma.data(), kWidth, frame.u.data(), kWidth / 2, frame.v.data(),
                             kWidth / 2, destination, kWidth * 4, &libyuv::kYuvH709Constants,
                             kWidth, kHeight);
}

void BenchI420ToArgbBt709(benchmark::State& state) {
    const Frame frame(Layout{"420", 2, 2, false}, 8);
    std::vector<BYTE> surface(size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        I420ToArgbBt709(frame, surface.data());
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel"] = benchmark::Counter(
        kFramePixels * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Both measured in the same iterations, alternately, so that clock and cache conditions are the
// same for the two; a ratio above 1 means ours is the faster. Then the largest and the mean
// distance between their bytes 0..2 (libyuv's byte 3 is 255, ours 0).
void BenchRatioToI420ToArgbBt709(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Frame frame(Layout{"420", 2, 2, false}, 8);
    const Matrix bt709{"Bt709Limited", ColourMatrix::Bt709, ColourRange::Limited};
    std::vector<BYTE> ours(size_t{kWidth} * kHeight * 4);
    std::vector<BYTE> theirs(ours.size());
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        frame.Convert(bt709, ours.data());
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        I420ToArgbBt709(frame, theirs.data());
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        oursTime += middle - start;
        theirsTime += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double oursSeconds = std::chrono::duration<double>(oursTime).count();
    const double theirsSeconds = std::chrono::duration<double>(theirsTime).count();
    state.counters["ours Mpixel/s"] = kFramePixels * iterations / oursSeconds / 1e6;
    state.counters["I420ToARGBMatrix Mpixel/s"] = kFramePixels * iterations / theirsSeconds / 1e6;
    state.counters["ratio"] = theirsSeconds / oursSeconds;
    int largest = 0;
    double sum = 0;
    for (size_t i = 0; i < ours.size(); i += 4) {
        for (size_t b = 0; b < 3; ++b) {
            const int distance = std::abs(int{ours[i + b]} - int{theirs[i + b]});
            largest = distance > largest ? distance : largest;
            sum += distance;
        }
    }
    state.counters["max level difference"] = largest;
    state.counters["mean level difference"] = sum / (kFramePixels * 3);
}

bool RegisterAll() {
    const Layout layouts[] = {
        {"420", 2, 2, false}, {"422", 2, 1, false}, {"444", 1, 1, false}, {"gray", 2, 2, true}};
    const Matrix matrices[] = {{"Classic", ColourMatrix::Classic, ColourRange::Limited},
                               {"Bt601Limited", ColourMatrix::Bt601, ColourRange::Limited},
                               {"Bt709Limited", ColourMatrix::Bt709, ColourRange::Limited},
                               {"Bt709Full", ColourMatrix::Bt709, ColourRange::Full},
                               {"Bt2020Limited", ColourMatrix::Bt2020, ColourRange::Limited}};
    for (const Layout& layout : layouts) {
        for (uint32_t depth : {8u, 10u}) {
            for (const Matrix& matrix : matrices) {
                const std::string name = std::string("ConvertPicture32Normal/1080p/") +
                                         layout.name + "/" + std::to_string(depth) + "bit/" +
                                         matrix.name;
                benchmark::RegisterBenchmark(name.c_str(), BenchLayout, layout, depth, matrix);
            }
        }
    }
    benchmark::RegisterBenchmark("libyuv_I420ToARGBMatrix/1080p/kYuvH709Constants",
                                 BenchI420ToArgbBt709);
    benchmark::RegisterBenchmark("Ratio_Bt709Limited420_to_I420ToARGBMatrix/1080p",
                                 BenchRatioToI420ToArgbBt709);
    return true;
}

const bool registered = RegisterAll();

}  // namespace
