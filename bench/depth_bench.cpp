// SPDX-License-Identifier: Apache-2.0
// A 1080p frame pair, as the player handles it per frame, in every sample layout: the chroma
// pairs of nv12 split into planes, then the conversion side by side (which rounds 10-bit
// samples on the way in), 32 and 24 bits, in the colour and the difference view. The Ratio
// benchmarks time a layout and 8-bit planar turn by turn in the same iterations and report how many
// times longer the layout takes (the goal for 10-bit: 1.5 at most). Figures need an optimised
// build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "dsp/split_pairs.h"
#include "render/convert.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kLuma = static_cast<size_t>(kWidth) * kHeight;
constexpr size_t kChroma = kLuma / 4;

enum class Layout { planar8, nv12, planar10 };

const char* LayoutName(Layout layout) {
    switch (layout) {
        case Layout::planar8:
            return "yuv420p";
        case Layout::nv12:
            return "nv12";
        case Layout::planar10:
            return "yuv420p10le";
    }
    return "";
}

// One sequence's frame: the chroma pairs as read for nv12, and the planes the conversion takes
// (16-bit words for 10-bit samples).
struct Frame {
    std::vector<BYTE> pairs;
    std::vector<BYTE> luma;
    std::vector<BYTE> first;
    std::vector<BYTE> second;

    Frame(Layout layout, uint32_t seed) {
        std::mt19937 random(seed);
        const size_t bytes = layout == Layout::planar10 ? 2 : 1;
        luma.resize(bytes * kLuma);
        first.resize(bytes * kChroma);
        second.resize(bytes * kChroma);
        pairs.resize(layout == Layout::nv12 ? 2 * kChroma : 0);
        for (auto* plane : {&luma, &first, &second, &pairs}) {
            for (size_t i = 0; i < plane->size(); ++i) {
                // Words of 10 bits where the layout has them.
                const uint32_t value = random();
                (*plane)[i] = static_cast<BYTE>(bytes == 2 && i % 2 == 1 ? value & 3 : value);
            }
        }
    }
};

struct Pair {
    Layout layout;
    Frame frames[2];
    explicit Pair(Layout pairLayout)
        : layout(pairLayout), frames{{pairLayout, 1}, {pairLayout, 2}} {}

    // What LoadFrame does with the samples once they are read, then the conversion.
    void UnpackAndConvert(bool use32Bpp, ViewMode view, BYTE* surface, LONG pitch) {
        if (layout == Layout::nv12) {
            for (Frame& frame : frames) {
                SplitPairs(frame.pairs.data(), frame.first.data(), frame.second.data(), kChroma);
            }
        }
        ConvertParameters parameters;
        parameters.width = kWidth;
        parameters.height = kHeight;
        parameters.bitDepth = layout == Layout::planar10 ? 10 : 8;
        parameters.sequences = 2;
        parameters.view = view;
        parameters.shift = 3;
        FramePlanes planes[2];
        for (int s = 0; s < 2; ++s) {
            planes[s] = PackedFramePlanes(frames[s].luma.data(), frames[s].first.data(),
                                          frames[s].second.data(), parameters);
        }
        (use32Bpp ? ConvertPicture32 : ConvertPicture24)(planes, parameters, AllRows(parameters),
                                                         surface, pitch);
    }
};

Pair& PairOf(Layout layout) {
    static Pair planar8(Layout::planar8);
    static Pair nv12(Layout::nv12);
    static Pair planar10(Layout::planar10);
    return layout == Layout::planar10 ? planar10 : layout == Layout::nv12 ? nv12 : planar8;
}

void BenchPair(benchmark::State& state, Layout layout, bool use32Bpp, ViewMode view) {
    Pair& pair = PairOf(layout);
    const LONG pitch = 2 * kWidth * (use32Bpp ? 4 : 3);
    std::vector<BYTE> surface(static_cast<size_t>(pitch) * kHeight);
    for (auto _ : state) {
        pair.UnpackAndConvert(use32Bpp, view, surface.data(), pitch);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}

void BenchRatio(benchmark::State& state, Layout layout, bool use32Bpp, ViewMode view) {
    using Clock = std::chrono::steady_clock;
    Pair& pair = PairOf(layout);
    Pair& planar = PairOf(Layout::planar8);
    const LONG pitch = 2 * kWidth * (use32Bpp ? 4 : 3);
    std::vector<BYTE> surface(static_cast<size_t>(pitch) * kHeight);
    Clock::duration layoutTime{};
    Clock::duration planarTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        pair.UnpackAndConvert(use32Bpp, view, surface.data(), pitch);
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        planar.UnpackAndConvert(use32Bpp, view, surface.data(), pitch);
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        layoutTime += middle - start;
        planarTime += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ms/pair"] =
        std::chrono::duration<double, std::milli>(layoutTime).count() / iterations;
    state.counters["yuv420p ms/pair"] =
        std::chrono::duration<double, std::milli>(planarTime).count() / iterations;
    state.counters["ratio"] = std::chrono::duration<double>(layoutTime).count() /
                              std::chrono::duration<double>(planarTime).count();
}

const char* ViewName(ViewMode view) {
    return view == ModeNormal ? "Normal" : "LumaDifference";
}

bool RegisterAll() {
    for (bool use32Bpp : {true, false}) {
        const std::string bits = use32Bpp ? "32" : "24";
        for (ViewMode view : {ModeNormal, ModeLumaDifference}) {
            for (Layout layout : {Layout::planar8, Layout::nv12, Layout::planar10}) {
                const std::string name = "Pair1080p/" + std::string(LayoutName(layout)) + "/" +
                                         ViewName(view) + "/" + bits + "bit";
                benchmark::RegisterBenchmark(name.c_str(), BenchPair, layout, use32Bpp, view)
                    ->Unit(benchmark::kMillisecond);
                if (layout != Layout::planar8) {
                    benchmark::RegisterBenchmark(("Ratio_to_yuv420p/" + name).c_str(), BenchRatio,
                                                 layout, use32Bpp, view)
                        ->Unit(benchmark::kMillisecond);
                }
            }
        }
    }
    return true;
}

const bool registered = RegisterAll();

}  // namespace
