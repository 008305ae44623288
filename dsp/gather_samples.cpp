// SPDX-License-Identifier: Apache-2.0
// The vector gathers. Highway compiles the code below once per instruction set and picks the
// best one the processor has on the first call.
//
// Rows picked at an even step are loaded whole, deinterleaved, and every step-th sample kept:
// far fewer loads than one per sample, and the loads read the row in order. A load never reaches
// past the row's last sample; the samples it would need are picked one by one. Any other table
// goes sample by sample: a hardware gather is no faster than the plain loads it stands for.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/gather_samples.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "dsp/gather_samples.h"

#ifndef TOVELIX_DSP_GATHER_SAMPLES_ONCE
#define TOVELIX_DSP_GATHER_SAMPLES_ONCE
#include <cstring>
#endif

HWY_BEFORE_NAMESPACE();
namespace tovelix_gather_samples {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Samples [i, count) of a table, one by one; a sample is `bytes` bytes.
template <size_t bytes>
void GatherTail(const uint8_t* row, const int32_t* positions, size_t i, size_t count,
                uint8_t* out) {
    for (; i < count; ++i) {
        std::memcpy(out + i * bytes, row + static_cast<size_t>(positions[i]) * bytes, bytes);
    }
}

template <typename Sample>
void GatherEven(const uint8_t* bytes, size_t samples, const int32_t* positions, size_t count,
                int32_t step, uint8_t* outBytes) {
    const Sample* row = reinterpret_cast<const Sample*>(bytes);
    Sample* out = reinterpret_cast<Sample*>(outBytes);
    const hn::ScalableTag<Sample> d;
    const size_t lanes = hn::Lanes(d);
    const size_t first = static_cast<size_t>(positions[0]);
    const size_t stride = static_cast<size_t>(step);
    size_t i = 0;
    // Lanes * step samples a round, from first + i * step on; within the row.
    for (; i + lanes <= count && first + (i + lanes) * stride <= samples; i += lanes) {
        const Sample* in = row + first + i * stride;
        switch (step) {
            case 1:
                hn::StoreU(hn::LoadU(d, in), d, out + i);
                break;
            case 2: {
                hn::Vec<decltype(d)> kept, skipped;
                hn::LoadInterleaved2(d, in, kept, skipped);
                hn::StoreU(kept, d, out + i);
                break;
            }
            case 3: {
                hn::Vec<decltype(d)> kept, skipped1, skipped2;
                hn::LoadInterleaved3(d, in, kept, skipped1, skipped2);
                hn::StoreU(kept, d, out + i);
                break;
            }
            default: {
                hn::Vec<decltype(d)> kept, skipped1, skipped2, skipped3;
                hn::LoadInterleaved4(d, in, kept, skipped1, skipped2, skipped3);
                hn::StoreU(kept, d, out + i);
                break;
            }
        }
    }
    GatherTail<sizeof(Sample)>(bytes, positions, i, count, outBytes);
}

template <typename Sample>
void GatherAny(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
               int32_t step, uint8_t* out) {
    if (step >= 1 && step <= 4 && count > 0) {
        GatherEven<Sample>(row, samples, positions, count, step, out);
    } else {
        GatherTail<sizeof(Sample)>(row, positions, 0, count, out);
    }
}

void GatherBytesVector(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                       int32_t step, uint8_t* out) {
    GatherAny<uint8_t>(row, samples, positions, count, step, out);
}

void GatherWordsVector(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                       int32_t step, uint8_t* out) {
    GatherAny<uint16_t>(row, samples, positions, count, step, out);
}

}  // namespace HWY_NAMESPACE
}  // namespace tovelix_gather_samples
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace tovelix_gather_samples {
HWY_EXPORT(GatherBytesVector);
HWY_EXPORT(GatherWordsVector);
}  // namespace tovelix_gather_samples

int32_t EvenStepOf(const int32_t* positions, size_t count) {
    if (count < 2) {
        return count == 1 ? 1 : 0;
    }
    const int32_t step = positions[1] - positions[0];
    if (step < 1 || step > 4) {
        return 0;
    }
    for (size_t i = 2; i < count; ++i) {
        if (positions[i] - positions[i - 1] != step) {
            return 0;
        }
    }
    return step;
}

int32_t EvenRowStepOf(const int32_t* rows, size_t count, uint32_t down) {
    if (count < 2) {
        return count == 1 ? 1 : 0;
    }
    const auto planeRow = [&](size_t j) { return static_cast<uint32_t>(rows[j]) / down; };
    const uint32_t step = planeRow(1) - planeRow(0);
    if (step == 0) {
        return 0;
    }
    for (size_t j = 2; j < count; ++j) {
        if (planeRow(j) - planeRow(j - 1) != step) {
            return 0;
        }
    }
    return static_cast<int32_t>(step);
}

void GatherBytes(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                 int32_t step, uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(tovelix_gather_samples::GatherBytesVector)
    (row, samples, positions, count, step, out);
}

void GatherWords(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                 int32_t step, uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(tovelix_gather_samples::GatherWordsVector)
    (row, samples, positions, count, step, out);
}

void GatherBytesReference(const uint8_t* row, const int32_t* positions, size_t count,
                          uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = row[positions[i]];
    }
}

void GatherWordsReference(const uint8_t* row, const int32_t* positions, size_t count,
                          uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = row[2 * static_cast<size_t>(positions[i])];
        out[2 * i + 1] = row[2 * static_cast<size_t>(positions[i]) + 1];
    }
}

#endif  // HWY_ONCE
