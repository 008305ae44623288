// SPDX-License-Identifier: Apache-2.0
// LoadFrame on a 2160p 10-bit pair (49.8 MB a frame pair), the cost that playback pays after
// every flip: one seek and three reads per sequence, from files already in the page cache; and
// the processor time of a 1080p pair's frames read ahead while the frame before is shown. The
// files are written once, in the system's temporary folder, and removed at exit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/files.h"
#include "player/player_state.h"
#include "sequence/read_ahead.h"
#include "sequence/sequence_files.h"

namespace {

constexpr uint32_t kFrames = 4;

struct PairFiles {
    std::string paths[2];

    explicit PairFiles(const SequenceFormat& format) {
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

// Opens the pair as the player does, with its planes; false (the benchmark skipped) when not.
bool OpenPair(benchmark::State& state, const PairFiles& files, const SequenceFormat& format) {
    std::vector<char*> entries{const_cast<char*>("tovelix"),
                               const_cast<char*>(files.paths[0].c_str()),
                               const_cast<char*>(files.paths[1].c_str())};
    player.formatRequest.sizeGiven = true;
    player.formatRequest.pixelFormatGiven = true;
    player.formatRequest.format = format;
    if (OpenSequences(3, entries.data()).status != SequenceOk ||
        DetectMovieType(nullptr).status != SequenceOk) {
        state.SkipWithError("the pair did not open");
        ReleaseSequences();
        return false;
    }
    SetGeometry();
    if (AllocatePlanes().status != SequenceOk) {
        state.SkipWithError("no memory for the planes");
        ReleaseSequences();
        return false;
    }
    return true;
}

void ClosePair(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * player.frameSize);
    ReleaseSequences();
    player.loadedFrame = 0;
}

void BM_LoadFrame2160p10Pair(benchmark::State& state) {
    const SequenceFormat format{3840, 2160, LayoutPlanar, 10};
    static const PairFiles files(format);
    if (!OpenPair(state, files, format)) {
        return;
    }
    for (auto _ : state) {
        player.nextFrame = player.loadedFrame % kFrames + 1;
        LoadFrame();
        benchmark::DoNotOptimize(player.slots[1].chromaPlane2[0]);
    }
    ClosePair(state);
}
BENCHMARK(BM_LoadFrame2160p10Pair)->Unit(benchmark::kMillisecond)->UseRealTime();

// Playback's pattern: the next frame read ahead, a millisecond of showing the current one (asleep
// here, so that only the reading's own processor time counts), then its load. The CPU column is
// the whole process's, the reading thread's included.
void BM_ReadAhead1080pPair(benchmark::State& state) {
    const SequenceFormat format{1920, 1080, LayoutPlanar, 8};
    static const PairFiles files(format);
    if (!OpenPair(state, files, format)) {
        return;
    }
    for (auto _ : state) {
        const uint32_t next = player.loadedFrame % kFrames + 1;
        BeginReadAhead(next);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        player.nextFrame = next;
        LoadFrame();
        benchmark::DoNotOptimize(player.slots[1].chromaPlane2[0]);
    }
    ClosePair(state);
}
BENCHMARK(BM_ReadAhead1080pPair)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
