// SPDX-License-Identifier: Apache-2.0
// The colour conversion of a 2160p 10-bit pair (7680 x 2160 pixels of 4 bytes) on 1, 2 and 6
// threads (ConvertPictureSplit): pin the run to as many cores (taskset), or the threads take
// turns. Figures in ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "render/convert_split.h"

namespace {

void BM_ConvertSplit2160p10Pair(benchmark::State& state) {
    ConvertParameters parameters;
    parameters.width = 3840;
    parameters.height = 2160;
    parameters.bitDepth = 10;
    parameters.sequences = 2;
    parameters.view = ModeNormal;
    const size_t luma = size_t{3840} * 2160;
    const size_t chroma = luma / 4;
    std::vector<uint16_t> words[2][3];
    FramePlanes planes[2];
    for (int s = 0; s < 2; ++s) {
        const size_t sizes[3] = {luma, chroma, chroma};
        for (int p = 0; p < 3; ++p) {
            words[s][p].resize(sizes[p]);
            for (size_t i = 0; i < sizes[p]; ++i) {
                words[s][p][i] = static_cast<uint16_t>((i * 7 + s * 13 + p * 101) % 1024);
            }
        }
        planes[s] =
            PackedFramePlanes(reinterpret_cast<const BYTE*>(words[s][0].data()),
                              reinterpret_cast<const BYTE*>(words[s][1].data()),
                              reinterpret_cast<const BYTE*>(words[s][2].data()), parameters);
    }
    const ptrdiff_t pitch = 7680 * 4;
    std::vector<BYTE> picture(static_cast<size_t>(pitch) * 2160);
    const unsigned workers = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        ConvertPictureSplit(ConvertPicture32, planes, parameters, picture.data(), pitch, workers);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertSplit2160p10Pair)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
