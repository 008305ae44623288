// SPDX-License-Identifier: Apache-2.0
// A picture converted by several threads at once, each a band of its rows, for frames whose
// conversion takes long enough that the threads pay: the bytes are those of one call for all
// rows (the conversion takes any row range, render/convert.h). Only memory is touched off the
// calling thread: the planes, read, and the destination's rows, each band its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "render/convert.h"

using PictureFunction = void (*)(const FramePlanes*, const ConvertParameters&, RowRange, BYTE*,
                                 ptrdiff_t);

// Converts all rows of the picture with `convert` in up to `workers` bands of whole 2 x 2
// blocks, at least kMinimumBandRows rows each, on the calling thread and a pool of threads kept
// for the process (one fewer than UsableProcessorCount(), started on the first split, joined at
// exit). One worker, or a picture too small for two bands, is one call on the calling thread;
// threads the system would not start leave the calling thread more bands. Called from one
// thread at a time.
void ConvertPictureSplit(PictureFunction convert, const FramePlanes* planes,
                         const ConvertParameters& parameters, BYTE* destination, ptrdiff_t pitch,
                         unsigned workers);

// Runs task(i) for every i below `count` on the same pool and the calling thread; returns when
// all have run. A task must not call back into the pool (a split of one worker does not).
// Called from one thread at a time.
void RunConversionTasks(uint32_t count, const std::function<void(uint32_t)>& task);

// The pool's threads (0 until the first split); for tests, the pool stopped, to be started
// afresh by the next split.
unsigned ConversionPoolThreads();
void RestartConversionPool();

constexpr uint32_t kMinimumBandRows = 16;

// How many workers a conversion is to get, from how long the conversion of the frame before
// took (`lastMs`) with how many (`lastWorkers`): all the process may use once one thread's
// share would take more than about kSplitAboveMs, else one. `usable` is UsableProcessorCount().
unsigned ConversionWorkers(double lastMs, unsigned lastWorkers, unsigned usable);

constexpr double kSplitAboveMs = 2.0;

// How long the last conversion of one kind of picture took, and on how many threads: each
// frame's conversion is given the workers that ConversionWorkers finds from the one before.
// One record a kind (the whole frame, its shown samples), used from one thread at a time.
class ConversionTiming {
  public:
    // Calls convert(workers) with the workers the last call's time calls for (one the first
    // time), and keeps how long it took.
    template <class Convert>
    void Run(Convert&& convert) {
        const unsigned workers = NextWorkers();
        const auto start = std::chrono::steady_clock::now();
        convert(workers);
        lastMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        lastWorkers_ = workers;
    }

  private:
    unsigned NextWorkers() const;

    double lastMs_ = 0;
    unsigned lastWorkers_ = 1;
};
