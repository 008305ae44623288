// SPDX-License-Identifier: Apache-2.0
// The vector sums. Highway compiles the code below once per instruction set and picks the best
// one the processor has on the first call.
//
// Why the sums stay exact: 8-bit differences are squared in pairs into 32-bit lanes
// (2 * 255^2 per pair and lane), and the lanes are emptied into 64-bit totals long before they
// could wrap. A 16-bit difference squared needs all of 32 bits (65535^2 < 2^32), so each square
// goes into a 64-bit lane at once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/squared_error.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "dsp/squared_error.h"

HWY_BEFORE_NAMESPACE();
namespace tovelix_squared_error {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR

// One-lane vectors have no halves to widen: this target leaves the sums to the reference.
uint64_t SquaredErrorSum8Vector(const uint8_t* a, const uint8_t* b, size_t count) {
    return SquaredErrorSum8Reference(a, b, count);
}
uint64_t SquaredErrorSum16Vector(const uint16_t* a, const uint16_t* b, size_t count) {
    return SquaredErrorSum16Reference(a, b, count);
}

#else

namespace hn = hwy::HWY_NAMESPACE;

uint64_t SquaredErrorSum8Vector(const uint8_t* a, const uint8_t* b, size_t count) {
    const hn::ScalableTag<uint8_t> d8;
    const hn::RepartitionToWide<decltype(d8)> du16;
    const hn::RebindToSigned<decltype(du16)> d16;
    const hn::Repartition<int32_t, decltype(d16)> d32;
    const hn::Repartition<uint64_t, decltype(d16)> d64;
    const size_t lanes = hn::Lanes(d8);
    // A round adds at most 4 * 255^2 to a lane of sum0 (two pairs a call, two calls); 4096
    // rounds keep each accumulator below 2^31 and the two together below 2^32.
    constexpr size_t roundsPerFlush = 4096;
    size_t i = 0;
    auto total64 = hn::Zero(d64);
    while (i + lanes <= count) {
        auto sum0 = hn::Zero(d32);
        auto sum1 = hn::Zero(d32);
        for (size_t round = 0; round < roundsPerFlush && i + lanes <= count; ++round, i += lanes) {
            const auto va = hn::LoadU(d8, a + i);
            const auto vb = hn::LoadU(d8, b + i);
            const auto diff = hn::Or(hn::SaturatedSub(va, vb), hn::SaturatedSub(vb, va));
            const auto low = hn::BitCast(d16, hn::PromoteTo(du16, hn::LowerHalf(diff)));
            const auto high = hn::BitCast(
                d16, hn::PromoteTo(du16, hn::UpperHalf(hn::Half<decltype(d8)>(), diff)));
            sum0 = hn::ReorderWidenMulAccumulate(d32, low, low, sum0, sum1);
            sum0 = hn::ReorderWidenMulAccumulate(d32, high, high, sum0, sum1);
        }
        const auto folded =
            hn::BitCast(hn::Repartition<uint32_t, decltype(d16)>(), hn::Add(sum0, sum1));
        const auto evens = hn::And(hn::BitCast(d64, folded), hn::Set(d64, 0xFFFFFFFFu));
        const auto odds = hn::ShiftRight<32>(hn::BitCast(d64, folded));
        total64 = hn::Add(total64, hn::Add(evens, odds));
    }
    const uint64_t total = hn::GetLane(hn::SumOfLanes(d64, total64));
    return total + SquaredErrorSum8Reference(a + i, b + i, count - i);
}

uint64_t SquaredErrorSum16Vector(const uint16_t* a, const uint16_t* b, size_t count) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Repartition<uint32_t, decltype(d16)> d32;
    const hn::Repartition<uint64_t, decltype(d16)> d64;
    const hn::Half<decltype(d16)> dHalf;
    const size_t lanes = hn::Lanes(d16);
    auto total64 = hn::Zero(d64);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto va = hn::LoadU(d16, a + i);
        const auto vb = hn::LoadU(d16, b + i);
        const auto diff = hn::Or(hn::SaturatedSub(va, vb), hn::SaturatedSub(vb, va));
        const auto low = hn::PromoteTo(d32, hn::LowerHalf(dHalf, diff));
        const auto high = hn::PromoteTo(d32, hn::UpperHalf(dHalf, diff));
        const auto squaresLow = hn::BitCast(d64, hn::Mul(low, low));
        const auto squaresHigh = hn::BitCast(d64, hn::Mul(high, high));
        const auto mask = hn::Set(d64, 0xFFFFFFFFu);
        total64 =
            hn::Add(total64, hn::Add(hn::And(squaresLow, mask), hn::ShiftRight<32>(squaresLow)));
        total64 =
            hn::Add(total64, hn::Add(hn::And(squaresHigh, mask), hn::ShiftRight<32>(squaresHigh)));
    }
    const uint64_t total = hn::GetLane(hn::SumOfLanes(d64, total64));
    return total + SquaredErrorSum16Reference(a + i, b + i, count - i);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace tovelix_squared_error
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include <cmath>
#include <limits>

namespace tovelix_squared_error {
HWY_EXPORT(SquaredErrorSum8Vector);
HWY_EXPORT(SquaredErrorSum16Vector);
}  // namespace tovelix_squared_error

uint64_t SquaredErrorSum8(const uint8_t* a, const uint8_t* b, size_t count) {
    return HWY_DYNAMIC_DISPATCH(tovelix_squared_error::SquaredErrorSum8Vector)(a, b, count);
}

uint64_t SquaredErrorSum16(const uint16_t* a, const uint16_t* b, size_t count) {
    return HWY_DYNAMIC_DISPATCH(tovelix_squared_error::SquaredErrorSum16Vector)(a, b, count);
}

namespace {

template <typename Sample>
uint64_t SquaredErrorSumOf(const Sample* a, const Sample* b, size_t count) {
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const int64_t diff = int64_t{a[i]} - int64_t{b[i]};
        total += static_cast<uint64_t>(diff * diff);
    }
    return total;
}

}  // namespace

uint64_t SquaredErrorSum8Reference(const uint8_t* a, const uint8_t* b, size_t count) {
    return SquaredErrorSumOf(a, b, count);
}

uint64_t SquaredErrorSum16Reference(const uint16_t* a, const uint16_t* b, size_t count) {
    return SquaredErrorSumOf(a, b, count);
}

double PsnrOf(double mse, uint32_t peak) {
    if (mse <= 0) {
        return std::numeric_limits<double>::infinity();
    }
    const double top = static_cast<double>(peak);
    return 10.0 * std::log10(top * top / mse);
}

#endif  // HWY_ONCE
