// SPDX-License-Identifier: Apache-2.0
// The colour view of one 1080p frame in each planar chroma layout, 8 and 10 bits, against the
// 4:2:0 8-bit path in the same run: Mpixel/s (the rate counter "Mpixel"). 4:2:2 goes through the
// 4:2:0 vector kernels a row at a time; 4:4:4 has plain code alone so far.
#include <benchmark/benchmark.h>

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
};

void BenchLayout(benchmark::State& state, Layout layout, uint32_t depth) {
    const size_t bytes = depth > 8 ? 2 : 1;
    const size_t chromaSamples = size_t{(kWidth + layout.across - 1) / layout.across} *
                                 ((kHeight + layout.down - 1) / layout.down);
    std::mt19937 random(1);
    const auto noise = [&](size_t count) {
        std::vector<BYTE> plane(count * bytes);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t value = static_cast<uint32_t>(random()) & ((1u << depth) - 1);
            plane[bytes * i] = static_cast<BYTE>(value);
            if (bytes == 2) {
                plane[bytes * i + 1] = static_cast<BYTE>(value >> 8);
            }
        }
        return plane;
    };
    const std::vector<BYTE> luma = noise(size_t{kWidth} * kHeight);
    const std::vector<BYTE> u = noise(chromaSamples);
    const std::vector<BYTE> v = noise(chromaSamples);
    ConvertParameters parameters;
    parameters.width = kWidth;
    parameters.height = kHeight;
    parameters.bitDepth = depth;
    parameters.chromaSubsamplingX = layout.across;
    parameters.chromaSubsamplingY = layout.down;
    parameters.view = ModeNormal;
    const FramePlanes planes[2] = {PackedFramePlanes(luma.data(), u.data(), v.data(), parameters),
                                   FramePlanes{}};
    std::vector<BYTE> surface(size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        ConvertPicture32(planes, parameters, AllRows(parameters), surface.data(), kWidth * 4);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel"] =
        benchmark::Counter(double{kWidth} * kHeight * static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
}

bool RegisterAll() {
    for (const Layout layout : {Layout{"420", 2, 2}, Layout{"422", 2, 1}, Layout{"444", 1, 1}}) {
        for (uint32_t depth : {8u, 10u}) {
            const std::string name = std::string("ConvertPicture32Normal/1080p/") + layout.name +
                                     "/" + std::to_string(depth) + "bit";
            benchmark::RegisterBenchmark(name.c_str(), BenchLayout, layout, depth);
        }
    }
    return true;
}

const bool registered = RegisterAll();

}  // namespace
