// SPDX-License-Identifier: Apache-2.0
// The screen's write of a whole page, alone: a page of 4 or 3 bytes a pixel drawn onto 32-bit
// screen memory of 1920 x 1080 through the display's scaler, as a flip of a picture that
// changed everywhere draws it. One to one (a page of the screen's size) against the scaled
// roads of smaller and larger pages, fitted with their aspect kept. Figures in ms per page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/display/scaler.h"

namespace {

using platform::display::ColumnSpec;
using platform::display::Mapping;
using platform::display::PixelFormat;
using platform::display::Sampling;
using platform::display::Stretch;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// 64-byte aligned memory, as pages and screens have it.
struct Aligned {
    explicit Aligned(size_t bytes)
        : data(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64))) {}
    ~Aligned() { std::free(data); }
    Aligned(const Aligned&) = delete;
    Aligned& operator=(const Aligned&) = delete;
    uint8_t* data;
};

// Arguments: the page's width and height, its bytes a pixel.
void BM_PageOntoScreen(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const auto bytes = static_cast<int>(state.range(2));
    const ptrdiff_t pitch = (static_cast<ptrdiff_t>(width) * bytes + 63) / 64 * 64;
    Aligned page(static_cast<size_t>(pitch) * height);
    std::mt19937 random(1);
    for (ptrdiff_t i = 0; i < pitch * height; ++i) {
        page.data[i] = static_cast<uint8_t>(random());
    }
    constexpr ptrdiff_t screenPitch = ptrdiff_t{kScreenWidth} * 4;
    Aligned screen(static_cast<size_t>(screenPitch) * kScreenHeight);
    // Fitted as the display fits it: the width or the height of the screen, centred.
    int fittedWidth = kScreenWidth;
    int fittedHeight = kScreenHeight;
    if (int64_t{kScreenWidth} * height <= int64_t{kScreenHeight} * width) {
        fittedHeight = static_cast<int>(int64_t{height} * kScreenWidth / width);
    } else {
        fittedWidth = static_cast<int>(int64_t{width} * kScreenHeight / height);
    }
    const int left = (kScreenWidth - fittedWidth) / 2;
    const int top = (kScreenHeight - fittedHeight) / 2;
    const Stretch columns{Sampling::centre, left, 0, width, fittedWidth};
    const Stretch rows{Sampling::centre, top, 0, height, fittedHeight};
    const platform::display::ColumnTable& table =
        platform::display::CachedColumns(ColumnSpec{Mapping{columns, Stretch{}, left, fittedWidth},
                                                    width * bytes, PixelFormat{bytes, 4, true}});
    const std::vector<int32_t> sourceRows =
        platform::display::MapIndices(Mapping{rows, Stretch{}, top, fittedHeight});
    for (auto _ : state) {
        platform::display::ScaleRows(page.data, pitch, sourceRows.data(), fittedHeight, table, 0,
                                     fittedWidth, screen.data + top * screenPitch + left * 4,
                                     screenPitch, true);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PageOntoScreen)
    ->ArgNames({"width", "height", "bytes"})
    ->ArgsProduct({{1920}, {1080}, {4, 3}})
    ->Args({1600, 1200, 4})
    ->Args({800, 600, 4})
    ->Args({800, 600, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
