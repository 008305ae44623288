// SPDX-License-Identifier: Apache-2.0
#include "render/convert_split.h"

#include <algorithm>
#include <thread>
#include <vector>

void ConvertPictureSplit(PictureFunction convert, const FramePlanes* planes,
                         const ConvertParameters& parameters, BYTE* destination, ptrdiff_t pitch,
                         unsigned workers) {
    const uint32_t height = parameters.height;
    const uint32_t bands =
        std::max<uint32_t>(1, std::min<uint32_t>(workers, height / kMinimumBandRows));
    if (bands <= 1) {
        convert(planes, parameters, AllRows(parameters), destination, pitch);
        return;
    }
    // Even band heights: no 2 x 2 block is split between two threads.
    const uint32_t bandRows = ((height + bands - 1) / bands + 1) / 2 * 2;
    std::vector<std::thread> threads;
    threads.reserve(bands - 1);
    for (uint32_t begin = bandRows; begin < height; begin += bandRows) {
        const RowRange rows{begin, std::min(height, begin + bandRows)};
        threads.emplace_back([=] { convert(planes, parameters, rows, destination, pitch); });
    }
    convert(planes, parameters, RowRange{0, std::min(height, bandRows)}, destination, pitch);
    for (std::thread& thread : threads) {
        thread.join();
    }
}

unsigned ConversionWorkers(double lastMs, unsigned lastWorkers, unsigned usable) {
    // The time one thread alone would take, from the time the last frame took on its workers.
    const double alone = lastMs * std::max(lastWorkers, 1u);
    return alone > kSplitAboveMs ? std::max(usable, 1u) : 1;
}
