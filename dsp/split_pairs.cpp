// SPDX-License-Identifier: Apache-2.0
// The vector form is compiled once per instruction set by Highway and chosen on the first call.
// It handles whole vectors and leaves the tail to the reference, so that nothing is read or
// written past the buffers.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/split_pairs.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "dsp/split_pairs.h"

HWY_BEFORE_NAMESPACE();
namespace tovelix_split_pairs {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Returns how many pairs it did, a multiple of one vector.
size_t SplitPairsVector(const BYTE* pairs, BYTE* first, BYTE* second, size_t count) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t step = hn::Lanes(d8);
    size_t i = 0;
    for (; i + step <= count; i += step) {
        hn::Vec<decltype(d8)> a, b;
        hn::LoadInterleaved2(d8, pairs + 2 * i, a, b);
        hn::StoreU(a, d8, first + i);
        hn::StoreU(b, d8, second + i);
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace tovelix_split_pairs
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tovelix_split_pairs {
HWY_EXPORT(SplitPairsVector);
}  // namespace tovelix_split_pairs

void SplitPairsReference(const BYTE* pairs, BYTE* first, BYTE* second, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        first[i] = pairs[2 * i];
        second[i] = pairs[2 * i + 1];
    }
}

void SplitPairs(const BYTE* pairs, BYTE* first, BYTE* second, size_t count) {
    const size_t done =
        HWY_DYNAMIC_DISPATCH(tovelix_split_pairs::SplitPairsVector)(pairs, first, second, count);
    SplitPairsReference(pairs + 2 * done, first + done, second + done, count - done);
}
#endif  // HWY_ONCE
