// SPDX-License-Identifier: Apache-2.0
// LoadFrame on a 2160p 10-bit pair (49.8 MB a frame pair), the cost that playback pays after
// every flip: one seek and three reads per sequence, from files already in the page cache.
// The files are written once, in the system's temporary folder, and removed at exit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "player/player_state.h"
#include "sequence/sequence_files.h"

namespace {

constexpr uint32_t kFrames = 4;

struct PairFiles {
    std::string paths[2];

    PairFiles() {
        const SequenceFormat format{3840, 2160, LayoutPlanar, 10};
        const std::vector<char> frame(GeometryOf(format).frameBytes, '\x11');
        for (int i = 0; i < 2; ++i) {
            char path[] = "/tmp/tovelix-load-bench-XXXXXX";
            const int file = mkstemp(path);
            paths[i] = path;
            for (uint32_t k = 0; k < kFrames && file >= 0; ++k) {
                if (write(file, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
                    break;
                }
            }
            if (file >= 0) {
                close(file);
            }
        }
    }
    ~PairFiles() {
        for (const std::string& path : paths) {
            unlink(path.c_str());
        }
    }
};

void BM_LoadFrame2160p10Pair(benchmark::State& state) {
    static const PairFiles files;
    std::vector<char*> entries{const_cast<char*>("tovelix"),
                               const_cast<char*>(files.paths[0].c_str()),
                               const_cast<char*>(files.paths[1].c_str())};
    player.formatRequest.sizeGiven = true;
    player.formatRequest.pixelFormatGiven = true;
    player.formatRequest.format = SequenceFormat{3840, 2160, LayoutPlanar, 10};
    if (OpenSequences(3, entries.data()).status != SequenceOk ||
        DetectMovieType(nullptr).status != SequenceOk) {
        state.SkipWithError("the pair did not open");
        ReleaseSequences();
        return;
    }
    SetGeometry();
    if (AllocatePlanes().status != SequenceOk) {
        state.SkipWithError("no memory for the planes");
        ReleaseSequences();
        return;
    }
    for (auto _ : state) {
        player.nextFrame = player.loadedFrame % kFrames + 1;
        LoadFrame();
        benchmark::DoNotOptimize(player.slots[1].chromaPlane2[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * player.frameSize);
    ReleaseSequences();
    player.loadedFrame = 0;
}
BENCHMARK(BM_LoadFrame2160p10Pair)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
