// SPDX-License-Identifier: Apache-2.0
// The conversion in every view, one and two sequences, 32 and 24 bits, on the same CIF planes,
// beside libyuv's I420ToARGB (the best library at this job) and a plain copy of as many output
// bytes (the memory bound). Every figure is in Mpixel/s: the rate counter "Mpixel" (shown with
// the library's SI prefix, so 2.7k/s is 2,700 Mpixel/s). The last benchmark times
// ConvertPicture32 in the normal view against I420ToARGB turn by turn and reports their ratio.
// Figures need an optimised build (RelWithDebInfo, the default, or Release).
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/convert.h"

namespace {

// Runs Google Benchmark cases that are added to the library's list during static initialisation.
// The converter, libyuv and ratio cases read one shared, read-only set of noise planes, and the
// memcpy cases copy a buffer of their own. Each case allocates its output before its timed loop,
// then tells the compiler after each call that memory was observed, so the stores can't be
// dropped. The throughput cases pass their pixel count to SetPixelRate after the loop, while the
// ratio case keeps its own clocks and works out its figures itself.
constexpr int kWidth = 352;
constexpr int kHeight = 288;
// The cast comes before the product, so it is formed in size_t: 352 x 288 = 101,376 samples.
constexpr size_t kLumaSize = static_cast<size_t>(kWidth) * kHeight;
// Each chroma plane has half the width and half the height, 176 x 144 = 25,344 samples; the
// quarter is exact because both luma sizes are even.
constexpr size_t kChromaSize = kLumaSize / 4;

using ConvertFunction = void (*)(const FramePlanes*, const ConvertParameters&, RowRange, BYTE*,
                                 ptrdiff_t);

// Two CIF sequences of noise: the conversion has no data-dependent branch, so the content does
// not change its speed.
struct Planes {
    std::vector<BYTE> luma[2];
    std::vector<BYTE> first[2];
    std::vector<BYTE> second[2];

    Planes() {
        // The fixed seed gives the same samples on every run.
        std::mt19937 random(1);
        for (int s = 0; s < 2; ++s) {
            luma[s].resize(kLumaSize);
            first[s].resize(kChromaSize);
            second[s].resize(kChromaSize);
            for (auto* plane : {&luma[s], &first[s], &second[s]}) {
                for (BYTE& sample : *plane) {
                    sample = static_cast<BYTE>(random());
                }
            }
        }
    }
};

// The noise is made on the first call and shared from then on. The benchmarks call this before
// their loops, so filling the planes is not timed.
const Planes& CifPlanes() {
    static const Planes planes;
    return planes;
}

// Call this after the timed loop, when state.iterations() is final. The library divides the total
// by the elapsed time: 101,376 pixels x 1,000 iterations is 101.376 Mpixel, which over 0.05 s
// gives about 2,028 Mpixel/s.
void SetPixelRate(benchmark::State& state, size_t pixelsPerIteration) {
    state.counters["Mpixel"] = benchmark::Counter(
        static_cast<double>(pixelsPerIteration) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
}

ConvertParameters CifParameters(ViewMode view, int sequences) {
    ConvertParameters parameters;
    parameters.width = kWidth;
    parameters.height = kHeight;
    parameters.sequences = sequences;
    parameters.view = view;
    parameters.shift = 3;
    return parameters;
}

// Both sequences are described even when parameters.sequences is 1. This set-up runs inside the
// timed loops, so its small cost counts towards the converter's time.
void ConvertOnce(ConvertFunction convert, const Planes& planes, const ConvertParameters& parameters,
                 BYTE* destination, LONG pitch) {
    const FramePlanes frame[2] = {PackedFramePlanes(planes.luma[0].data(), planes.first[0].data(),
                                                    planes.second[0].data(), parameters),
                                  PackedFramePlanes(planes.luma[1].data(), planes.first[1].data(),
                                                    planes.second[1].data(), parameters)};
    convert(frame, parameters, AllRows(parameters), destination, pitch);
}

void BenchConvert(benchmark::State& state, ConvertFunction convert, int bytesPerPixel,
                  ViewMode view, int sequences) {
    const Planes& planes = CifPlanes();
    // The pitch is in bytes and spans all sequences side by side: two at 24 bits take 2 x 352 x 3
    // = 2,112 bytes a row.
    const LONG pitch = sequences * kWidth * bytesPerPixel;
    std::vector<BYTE> surface(static_cast<size_t>(pitch) * kHeight);
    const ConvertParameters parameters = CifParameters(view, sequences);
    for (auto _ : state) {
        ConvertOnce(convert, planes, parameters, surface.data(), pitch);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    // Pixels of both sequences count, so a pair is 202,752 pixels an iteration and its rate
    // compares directly with a single's.
    SetPixelRate(state, sequences * kLumaSize);
}

void BenchI420ToArgb(benchmark::State& state) {
    const Planes& planes = CifPlanes();
    std::vector<BYTE> surface(kLumaSize * 4);
    for (auto _ : state) {
        // Strides are in bytes: 352 for luma, 176 for each chroma plane and 1,408 for the 4-byte
        // output.
        libyuv::I420ToARGB(planes.luma[0].data(), kWidth, planes.first[0].data(), kWidth / 2,
                           planes.second[0].data(), kWidth / 2, surface.data(), kWidth * 4, kWidth,
                           kHeight);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, kLumaSize);
}

void BenchCopy(benchmark::State& state, int bytesPerPixel, int sequences) {
    // The buffer size matches the converter's output for the same case: two sequences at 3 bytes
    // make 608,256 bytes.
    const size_t pixels = sequences * kLumaSize;
    const std::vector<BYTE> source(pixels * bytesPerPixel, 0x5A);
    std::vector<BYTE> surface(source.size());
    for (auto _ : state) {
        std::memcpy(surface.data(), source.data(), source.size());
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, pixels);
}

// Both measured in the same iterations, alternately, so that clock and cache conditions are the
// same for the two; ratio above 1 means ConvertPicture32 is the faster.
void BenchRatioToI420ToArgb(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Planes& planes = CifPlanes();
    const LONG pitch = kWidth * 4;
    std::vector<BYTE> ours(kLumaSize * 4);
    std::vector<BYTE> theirs(kLumaSize * 4);
    const ConvertParameters parameters = CifParameters(ModeNormal, 1);
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        ConvertOnce(ConvertPicture32, planes, parameters, ours.data(), pitch);
        benchmark::ClobberMemory();
        // One reading ends the first span and starts the second, so no time falls between them.
        // The barrier before it keeps the converter's stores on its own side.
        const auto middle = Clock::now();
        libyuv::I420ToARGB(planes.luma[0].data(), kWidth, planes.first[0].data(), kWidth / 2,
                           planes.second[0].data(), kWidth / 2, theirs.data(), kWidth * 4, kWidth,
                           kHeight);
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        oursTime += middle - start;
        theirsTime += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double oursSeconds = std::chrono::duration<double>(oursTime).count();
    const double theirsSeconds = std::chrono::duration<double>(theirsTime).count();
    state.counters["ConvertPicture32 Mpixel/s"] = kLumaSize * iterations / oursSeconds / 1e6;
    state.counters["I420ToARGB Mpixel/s"] = kLumaSize * iterations / theirsSeconds / 1e6;
    // Both spans cover the same iterations, so the count cancels out: 0.06 s for libyuv against
    // 0.05 s gives 1.2.
    state.counters["ratio"] = theirsSeconds / oursSeconds;
}

const char* ViewName(ViewMode view) {
    switch (view) {
        case ModeLumaDifference:
            return "LumaDifference";
        case ModeNormal:
            return "Normal";
        case ModeLuma:
            return "Luma";
        case ModeChroma:
            return "Chroma";
    }
    // Reached only by a value outside the four cases above.
    return "Unknown";
}

bool RegisterAll() {
    struct Size {
        const char* name;
        ConvertFunction convert;
        int bytes;
    };
    const Size sizes[] = {{"ConvertPicture32", ConvertPicture32, 4},
                          {"ConvertPicture24", ConvertPicture24, 3}};
    for (const Size& size : sizes) {
        for (ViewMode view : {ModeNormal, ModeChroma, ModeLuma, ModeLumaDifference}) {
            for (int sequences : {1, 2}) {
                // Gives names such as ConvertPicture24/Chroma/2seq, which a benchmark filter can
                // select by part.
                const std::string name = std::string(size.name) + "/" + ViewName(view) + "/" +
                                         std::to_string(sequences) + "seq";
                benchmark::RegisterBenchmark(name.c_str(), BenchConvert, size.convert, size.bytes,
                                             view, sequences);
            }
        }
        // Being inside the size loop, this adds a copy case for each pixel size, named from its
        // bits: 4 bytes gives memcpy/32bit/1seq.
        for (int sequences : {1, 2}) {
            const std::string name = "memcpy/" + std::to_string(size.bytes * 8) + "bit/" +
                                     std::to_string(sequences) + "seq";
            benchmark::RegisterBenchmark(name.c_str(), BenchCopy, size.bytes, sequences);
        }
    }
    benchmark::RegisterBenchmark("libyuv_I420ToARGB/1seq", BenchI420ToArgb);
    benchmark::RegisterBenchmark("Ratio_ConvertPicture32Normal_to_I420ToARGB/1seq",
                                 BenchRatioToI420ToArgb);
    return true;
}

// The initialiser is what calls RegisterAll; without it the library would have none of these cases
// to run.
const bool registered = RegisterAll();

}  // namespace
