// The vector forms are compiled once per instruction set by Highway and chosen on the first
// call, as the conversion's are. Each handles whole vectors and leaves the tail to the
// reference, so that nothing is read or written past the buffers.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "sequence/samples.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "sequence/samples.h"

HWY_BEFORE_NAMESPACE();
namespace tovelix_samples {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Returns how many samples it did, a multiple of two vectors of words.
size_t NarrowVectors(const BYTE* words, BYTE* samples, size_t count, uint32_t bitDepth) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t step = hn::Lanes(d16);
    const int shift = static_cast<int>(bitDepth) - 8;
    const auto half = hn::Set(d16, static_cast<uint16_t>(1u << (shift - 1)));
    const auto* in = reinterpret_cast<const uint16_t*>(words);
    size_t i = 0;
    // Saturating the sum is exact: a sum past 65535 shifted by at most 8 is at least 256 and
    // clamps to 255, as 65535 shifted does; shifted by at least 1 the words fit signed lanes,
    // whose narrowing clamps to 0..255.
    for (; i + step <= count; i += step) {
        const auto rounded =
            hn::ShiftRightSame(hn::SaturatedAdd(hn::LoadU(d16, in + i), half), shift);
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, rounded)), d8, samples + i);
    }
    return i;
}

size_t SplitVectors(const BYTE* pairs, BYTE* first, BYTE* second, size_t count) {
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
}  // namespace tovelix_samples
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tovelix_samples {
HWY_EXPORT(NarrowVectors);
HWY_EXPORT(SplitVectors);
}  // namespace tovelix_samples

namespace {

void NarrowOneByOne(const BYTE* words, BYTE* samples, size_t count, uint32_t bitDepth) {
    const uint32_t shift = bitDepth - 8;
    const uint32_t half = 1u << (shift - 1);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = words[2 * i] | (uint32_t{words[2 * i + 1]} << 8);
        const uint32_t rounded = (word + half) >> shift;
        samples[i] = static_cast<BYTE>(rounded > 255 ? 255 : rounded);
    }
}

}  // namespace

void NarrowSamples(const BYTE* words, BYTE* samples, size_t count, uint32_t bitDepth) {
    const size_t done =
        HWY_DYNAMIC_DISPATCH(tovelix_samples::NarrowVectors)(words, samples, count, bitDepth);
    NarrowOneByOne(words + 2 * done, samples + done, count - done, bitDepth);
}

namespace {

void SplitOneByOne(const BYTE* pairs, BYTE* first, BYTE* second, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        first[i] = pairs[2 * i];
        second[i] = pairs[2 * i + 1];
    }
}

}  // namespace

void SplitPairs(const BYTE* pairs, BYTE* first, BYTE* second, size_t count) {
    const size_t done =
        HWY_DYNAMIC_DISPATCH(tovelix_samples::SplitVectors)(pairs, first, second, count);
    SplitOneByOne(pairs + 2 * done, first + done, second + done, count - done);
}
#endif  // HWY_ONCE
