// SPDX-License-Identifier: Apache-2.0
// Every kernel of dsp/ on a 1080p plane's worth of samples: its reference first, then its vector
// code on each target this build has and this processor offers, the dispatch forced to it. Each
// row gives the rate in Msample/s (samples of one plane: a pair of planes counts once) and
// x_ref, how many times faster than the reference row before it the kernel ran. Rows are named
// Dsp/KERNEL/TARGET; --benchmark_filter=Dsp/ runs them alone. Figures need an optimised build.
#include <benchmark/benchmark.h>
#include <hwy/targets.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dsp/convert_rows.h"
#include "dsp/split_pairs.h"
#include "dsp/squared_error.h"
#include "dsp/ssim_sums.h"

namespace {

constexpr size_t kWidth = 1920;
constexpr size_t kHeight = 1080;
constexpr size_t kSamples = kWidth * kHeight;
constexpr size_t kBlocks = kWidth / 4;
constexpr size_t kBlockRows = kHeight / 4;
constexpr size_t kWindows = kBlocks - 1;
constexpr size_t kWindowRows = kBlockRows - 1;

// The sums of every block row of a plane pair, in one piece of memory.
template <typename Sums, typename Value>
struct BlockRows {
    std::vector<Value> memory = std::vector<Value>(4 * kBlocks * kBlockRows);
    Sums Row(size_t row) {
        Value* at = memory.data() + 4 * kBlocks * row;
        return Sums{at, at + kBlocks, at + 2 * kBlocks, at + 3 * kBlocks};
    }
};

// Two planes of noise, B near A as after coding, the pairs of a semi-planar chroma plane, and
// the block sums the row kernels start from. No kernel branches on the values, so noise times
// them as well as pictures would.
struct Planes {
    std::vector<uint8_t> a8 = std::vector<uint8_t>(kSamples);
    std::vector<uint8_t> b8 = std::vector<uint8_t>(kSamples);
    std::vector<uint16_t> a16 = std::vector<uint16_t>(kSamples);
    std::vector<uint16_t> b16 = std::vector<uint16_t>(kSamples);
    std::vector<uint8_t> pairs = std::vector<uint8_t>(kSamples / 2);
    BlockRows<SsimSums, int32_t> blocks8;
    BlockRows<SsimSums16, double> blocks16;

    Planes() {
        std::mt19937 random(3);
        for (size_t i = 0; i < kSamples; ++i) {
            a8[i] = static_cast<uint8_t>(random());
            b8[i] = static_cast<uint8_t>(a8[i] + random() % 5);
            a16[i] = static_cast<uint16_t>(random());
            b16[i] = static_cast<uint16_t>(a16[i] + random() % 300);
        }
        for (uint8_t& byte : pairs) {
            byte = static_cast<uint8_t>(random());
        }
        std::vector<int32_t> columns(4 * kWidth);
        const SsimSums columnSums{columns.data(), columns.data() + kWidth,
                                  columns.data() + 2 * kWidth, columns.data() + 3 * kWidth};
        for (size_t row = 0; row < kBlockRows; ++row) {
            Rows8 rows8 = RowsOf8(row);
            SumColumns8Reference(rows8.a, rows8.b, kWidth, columnSums);
            SumBlocks8(columnSums, kBlocks, blocks8.Row(row));
            Rows16 rows16 = RowsOf16(row);
            SumBlocks16Reference(rows16.a, rows16.b, kBlocks, blocks16.Row(row));
        }
    }

    struct Rows8 {
        const uint8_t* a[4];
        const uint8_t* b[4];
    };
    struct Rows16 {
        const uint16_t* a[4];
        const uint16_t* b[4];
    };
    Rows8 RowsOf8(size_t blockRow) const {
        Rows8 rows{};
        for (size_t r = 0; r < 4; ++r) {
            rows.a[r] = a8.data() + (4 * blockRow + r) * kWidth;
            rows.b[r] = b8.data() + (4 * blockRow + r) * kWidth;
        }
        return rows;
    }
    Rows16 RowsOf16(size_t blockRow) const {
        Rows16 rows{};
        for (size_t r = 0; r < 4; ++r) {
            rows.a[r] = a16.data() + (4 * blockRow + r) * kWidth;
            rows.b[r] = b16.data() + (4 * blockRow + r) * kWidth;
        }
        return rows;
    }
};

Planes& ThePlanes() {
    static Planes planes;
    return planes;
}

// One pass of a kernel, or of its reference, over the plane.
using Pass = std::function<void(bool reference)>;

struct Kernel {
    const char* name;
    Pass pass;
};

// The constants of the form at 8 and 16 bits.
constexpr float kC1Of8 = 0.01f * 0.01f * 255 * 255 * 64;
constexpr float kC2Of8 = 0.03f * 0.03f * 255 * 255 * 64 * 63;
constexpr double kC1Of16 = 0.01 * 0.01 * 65535.0 * 65535 * 64;
constexpr double kC2Of16 = 0.03 * 0.03 * 65535.0 * 65535 * 64 * 63;

// The conversion's kernels on a 1080p frame: A's samples as luma, B's first and second quarter as
// U and V; the grey views with B as the second sequence's luma. Into a picture of 4-byte or
// 3-byte pixels, two frames wide.
BYTE* Picture() {
    static std::vector<BYTE> picture(2 * kSamples * 4);
    return picture.data();
}

FramePlanes FramePlanesOfA() {
    Planes& p = ThePlanes();
    return FramePlanes{p.a8.data(),
                       p.b8.data(),
                       p.b8.data() + kSamples / 4,
                       static_cast<ptrdiff_t>(kWidth),
                       static_cast<ptrdiff_t>(kWidth / 2),
                       static_cast<ptrdiff_t>(kWidth / 2)};
}

template <class Fast, class Reference>
Pass BlocksPass(Fast fast, Reference reference, int bytesPerPixel) {
    return [=](bool plain) {
        (plain ? reference : fast)(FramePlanesOfA(), kWidth, 8, 0, kHeight, Picture(),
                                   static_cast<ptrdiff_t>(2 * kWidth * bytesPerPixel));
        benchmark::ClobberMemory();
    };
}

template <class Fast, class Reference>
Pass LumaPass(Fast fast, Reference reference, int bytesPerPixel) {
    return [=](bool plain) {
        Planes& p = ThePlanes();
        (plain ? reference : fast)(p.a8.data(), kWidth, p.b8.data(), kWidth, kWidth, 8, 0, kHeight,
                                   Picture(), static_cast<ptrdiff_t>(2 * kWidth * bytesPerPixel));
        benchmark::ClobberMemory();
    };
}

template <class Fast, class Reference>
Pass DifferencePass(Fast fast, Reference reference, int bytesPerPixel) {
    return [=](bool plain) {
        Planes& p = ThePlanes();
        (plain ? reference : fast)(p.a8.data(), kWidth, p.b8.data(), kWidth, kWidth, 8, 3, 0,
                                   kHeight, Picture(),
                                   static_cast<ptrdiff_t>(2 * kWidth * bytesPerPixel));
        benchmark::ClobberMemory();
    };
}

std::vector<Kernel> Kernels() {
    return {
        {"ColourBlocks32", BlocksPass(ColourBlocks32, ColourBlocks32Reference, 4)},
        {"ColourBlocks24", BlocksPass(ColourBlocks24, ColourBlocks24Reference, 3)},
        {"ChromaBlocks32", BlocksPass(ChromaBlocks32, ChromaBlocks32Reference, 4)},
        {"ChromaBlocks24", BlocksPass(ChromaBlocks24, ChromaBlocks24Reference, 3)},
        {"LumaRows32", LumaPass(LumaRows32, LumaRows32Reference, 4)},
        {"LumaRows24", LumaPass(LumaRows24, LumaRows24Reference, 3)},
        {"LumaDifferenceRows32",
         DifferencePass(LumaDifferenceRows32, LumaDifferenceRows32Reference, 4)},
        {"LumaDifferenceRows24",
         DifferencePass(LumaDifferenceRows24, LumaDifferenceRows24Reference, 3)},
        {"SquaredErrorSum8",
         [](bool reference) {
             Planes& p = ThePlanes();
             benchmark::DoNotOptimize((reference ? SquaredErrorSum8Reference : SquaredErrorSum8)(
                 p.a8.data(), p.b8.data(), kSamples));
         }},
        {"SquaredErrorSum16",
         [](bool reference) {
             Planes& p = ThePlanes();
             benchmark::DoNotOptimize((reference ? SquaredErrorSum16Reference : SquaredErrorSum16)(
                 p.a16.data(), p.b16.data(), kSamples));
         }},
        {"SplitPairs",
         [](bool reference) {
             Planes& p = ThePlanes();
             // The pairs of a 1080p nv12 frame's chroma, into the two planes.
             const size_t count = kSamples / 4;
             (reference ? SplitPairsReference : SplitPairs)(p.pairs.data(), p.a8.data(),
                                                            p.b8.data() + count, count);
             benchmark::ClobberMemory();
         }},
        {"SumColumns8",
         [](bool reference) {
             Planes& p = ThePlanes();
             static std::vector<int32_t> columns(4 * kWidth);
             const SsimSums out{columns.data(), columns.data() + kWidth,
                                columns.data() + 2 * kWidth, columns.data() + 3 * kWidth};
             for (size_t row = 0; row < kBlockRows; ++row) {
                 const Planes::Rows8 rows = p.RowsOf8(row);
                 (reference ? SumColumns8Reference : SumColumns8)(rows.a, rows.b, kWidth, out);
             }
             benchmark::ClobberMemory();
         }},
        {"SsimRowSum8",
         [](bool reference) {
             Planes& p = ThePlanes();
             double total = 0;
             for (size_t row = 0; row < kWindowRows; ++row) {
                 total += (reference ? SsimRowSum8Reference : SsimRowSum8)(
                     p.blocks8.Row(row), p.blocks8.Row(row + 1), kWindows, kC1Of8, kC2Of8);
             }
             benchmark::DoNotOptimize(total);
         }},
        {"SumBlocks16",
         [](bool reference) {
             Planes& p = ThePlanes();
             static BlockRows<SsimSums16, double> out;
             for (size_t row = 0; row < kBlockRows; ++row) {
                 const Planes::Rows16 rows = p.RowsOf16(row);
                 (reference ? SumBlocks16Reference : SumBlocks16)(rows.a, rows.b, kBlocks,
                                                                  out.Row(row));
             }
             benchmark::ClobberMemory();
         }},
        {"SsimRowSum16",
         [](bool reference) {
             Planes& p = ThePlanes();
             double total = 0;
             for (size_t row = 0; row < kWindowRows; ++row) {
                 total += (reference ? SsimRowSum16Reference : SsimRowSum16)(
                     p.blocks16.Row(row), p.blocks16.Row(row + 1), kWindows, kC1Of16, kC2Of16);
             }
             benchmark::DoNotOptimize(total);
         }},
    };
}

// Seconds a pass of each kernel's reference took, for the rows of its targets.
std::map<std::string, double>& ReferenceSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// target 0: the reference.
void BenchKernel(benchmark::State& state, const Kernel& kernel, int64_t target) {
    ThePlanes();
    if (target != 0) {
        hwy::SetSupportedTargetsForTest(target);
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kernel.pass(target == 0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        seconds += took.count();
        state.SetIterationTime(took.count());
    }
    hwy::SetSupportedTargetsForTest(0);
    const double perPass = seconds / static_cast<double>(state.iterations());
    state.counters["Msample"] = benchmark::Counter(
        static_cast<double>(kSamples) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
    if (target == 0) {
        ReferenceSeconds()[kernel.name] = perPass;
        state.counters["x_ref"] = 1;
    } else if (ReferenceSeconds().count(kernel.name) != 0) {
        state.counters["x_ref"] = ReferenceSeconds()[kernel.name] / perPass;
    }
}

const bool kRegistered = [] {
    for (const Kernel& kernel : Kernels()) {
        std::vector<int64_t> targets{0};
        for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
            targets.push_back(target);
        }
        for (const int64_t target : targets) {
            const std::string name = std::string("Dsp/") + kernel.name + "/" +
                                     (target == 0 ? "reference" : hwy::TargetName(target));
            benchmark::RegisterBenchmark(name.c_str(), BenchKernel, kernel, target)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace
