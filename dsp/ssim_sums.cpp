// SPDX-License-Identifier: Apache-2.0
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/ssim_sums.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "dsp/ssim_sums.h"

#include <type_traits>

#ifndef TOVELIX_DSP_SSIM_WINDOW
#define TOVELIX_DSP_SSIM_WINDOW
namespace tovelix_ssim_sums {

// A window's sums fit 32 bits (64 samples of at most 2 * 255^2), and so do the products the
// form takes of them; only the last steps are in floating point, as in the usual fast form.
inline float WindowSsim8(const SsimSums& above, const SsimSums& below, size_t x, float c1,
                         float c2) {
    const auto sum = [&](const int32_t* a, const int32_t* b) {
        return a[x] + a[x + 1] + b[x] + b[x + 1];
    };
    const int32_t s1 = sum(above.sumA, below.sumA);
    const int32_t s2 = sum(above.sumB, below.sumB);
    const int32_t ss = sum(above.squares, below.squares);
    const int32_t s12 = sum(above.products, below.products);
    const int32_t squares = s1 * s1 + s2 * s2;
    const int32_t variances = ss * 64 - squares;
    const int32_t covariance = s12 * 64 - s1 * s2;
    return (static_cast<float>(2 * s1 * s2) + c1) * (static_cast<float>(2 * covariance) + c2) /
           ((static_cast<float>(squares) + c1) * (static_cast<float>(variances) + c2));
}

// The SSIM of a window of `count` sample pairs from its sums, the means and variances multiplied
// through by count^2 so that everything is integral up to the last division. The variances are
// small differences of large products, so those products are taken exactly in `Wide` and only
// the differences rounded.
template <typename Wide>
inline double WindowSsim(Wide sumA, Wide sumB, Wide squares, Wide products, Wide count, double c1,
                         double c2) {
    const double meanProduct = static_cast<double>(sumA * sumB);
    const double meanSquares = static_cast<double>(sumA * sumA + sumB * sumB);
    const double variances = static_cast<double>(squares * count - sumA * sumA - sumB * sumB);
    const double covariance = static_cast<double>(products * count - sumA * sumB);
    return (2 * meanProduct + c1) * (2 * covariance + c2) / ((meanSquares + c1) * (variances + c2));
}

// Window x of two rows of deep blocks, in 64-bit integers as the reference takes it.
inline double WindowSsim16(const SsimSums16& above, const SsimSums16& below, size_t x, double c1,
                           double c2) {
    const auto sum = [&](const double* a, const double* b) {
        return static_cast<int64_t>(a[x]) + static_cast<int64_t>(a[x + 1]) +
               static_cast<int64_t>(b[x]) + static_cast<int64_t>(b[x + 1]);
    };
    return WindowSsim<int64_t>(sum(above.sumA, below.sumA), sum(above.sumB, below.sumB),
                               sum(above.squares, below.squares),
                               sum(above.products, below.products), 64, c1, c2);
}

}  // namespace tovelix_ssim_sums
#endif

HWY_BEFORE_NAMESPACE();
namespace tovelix_ssim_sums {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// 32-bit lanes throughout: the samples widened on loading, the four rows summed in registers.
void SumColumns8Vector(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                       const SsimSums& out) {
    const hn::ScalableTag<int32_t> d32;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const hn::RebindToUnsigned<decltype(d32)> du32;
    const size_t lanes = hn::Lanes(d32);
    size_t x = 0;
    for (; x + lanes <= width; x += lanes) {
        auto sumA = hn::Zero(d32);
        auto sumB = hn::Zero(d32);
        auto squares = hn::Zero(d32);
        auto products = hn::Zero(d32);
        for (int r = 0; r < 4; ++r) {
            const auto a = hn::BitCast(d32, hn::PromoteTo(du32, hn::LoadU(d8, rowsA[r] + x)));
            const auto b = hn::BitCast(d32, hn::PromoteTo(du32, hn::LoadU(d8, rowsB[r] + x)));
            sumA = hn::Add(sumA, a);
            sumB = hn::Add(sumB, b);
            squares = hn::Add(squares, hn::Add(hn::Mul(a, a), hn::Mul(b, b)));
            products = hn::Add(products, hn::Mul(a, b));
        }
        hn::StoreU(sumA, d32, out.sumA + x);
        hn::StoreU(sumB, d32, out.sumB + x);
        hn::StoreU(squares, d32, out.squares + x);
        hn::StoreU(products, d32, out.products + x);
    }
    if (x < width) {
        const uint8_t* restA[4];
        const uint8_t* restB[4];
        for (int r = 0; r < 4; ++r) {
            restA[r] = rowsA[r] + x;
            restB[r] = rowsB[r] + x;
        }
        SumColumns8Reference(
            restA, restB, width - x,
            SsimSums{out.sumA + x, out.sumB + x, out.squares + x, out.products + x});
    }
}

// Whole numbers in `di` lanes (int32 for 8-bit sums, whose products fit; double for deep ones,
// exact there), the last steps in `df`.
template <class DF, class V>
HWY_INLINE hn::Vec<DF> InFloat(DF df, V v) {
    if constexpr (std::is_same_v<V, hn::Vec<DF>>) {
        return v;
    } else {
        return hn::ConvertTo(df, v);
    }
}

// The sum of the SSIM of `windows` windows, as many at once as `di` has lanes, the rest through
// `window` one by one.
template <class DI, class DF, class Sums, typename Constant, class Window>
double SsimRowSumOf(DI di, DF df, const Sums& above, const Sums& below, size_t windows, Constant c1,
                    Constant c2, const Window& window) {
    const size_t lanes = hn::Lanes(di);
    const auto sixtyFour = hn::Set(di, 64);
    const auto vc1 = hn::Set(df, c1);
    const auto vc2 = hn::Set(df, c2);
    using Value = hn::TFromD<DI>;
    const auto windowSum = [&](const Value* a, const Value* b, size_t at) {
        return hn::Add(hn::Add(hn::LoadU(di, a + at), hn::LoadU(di, a + at + 1)),
                       hn::Add(hn::LoadU(di, b + at), hn::LoadU(di, b + at + 1)));
    };
    // With 8-bit sums the total is in single floats: a row holds at most 4095 windows of at
    // most 1 each, so it loses nothing that matters, and the rows are added up in double.
    auto total = hn::Zero(df);
    size_t x = 0;
    for (; x + lanes <= windows; x += lanes) {
        const auto s1 = windowSum(above.sumA, below.sumA, x);
        const auto s2 = windowSum(above.sumB, below.sumB, x);
        const auto ss = windowSum(above.squares, below.squares, x);
        const auto s12 = windowSum(above.products, below.products, x);
        const auto s1s2 = hn::Mul(s1, s2);
        const auto squares = hn::Add(hn::Mul(s1, s1), hn::Mul(s2, s2));
        const auto variances = hn::Sub(hn::Mul(ss, sixtyFour), squares);
        const auto covariance = hn::Sub(hn::Mul(s12, sixtyFour), s1s2);
        const auto numerator = hn::Mul(hn::Add(InFloat(df, hn::Add(s1s2, s1s2)), vc1),
                                       hn::Add(InFloat(df, hn::Add(covariance, covariance)), vc2));
        const auto denominator =
            hn::Mul(hn::Add(InFloat(df, squares), vc1), hn::Add(InFloat(df, variances), vc2));
        total = hn::Add(total, hn::Div(numerator, denominator));
    }
    double sum = hn::GetLane(hn::SumOfLanes(df, total));
    for (; x < windows; ++x) {
        sum += window(above, below, x, c1, c2);
    }
    return sum;
}

double SsimRowSum8Vector(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                         float c2) {
    const hn::ScalableTag<int32_t> d32;
    return SsimRowSumOf(d32, hn::RebindToFloat<decltype(d32)>(), above, below, windows, c1, c2,
                        WindowSsim8);
}

#if HWY_HAVE_FLOAT64 && HWY_TARGET != HWY_SCALAR

// One block a lane: a row of 4 * lanes words deinterleaved by column, so that the four columns of
// each block fall into the same lane of four vectors. The plain sums stay in 32-bit lanes (16
// words reach 2^20); squares and products, which need more than 32 bits, go to double.
void SumBlocks16Vector(const uint16_t* const rowsA[4], const uint16_t* const rowsB[4],
                       size_t blocks, const SsimSums16& out) {
    const hn::ScalableTag<int32_t> d32;
    const hn::Half<decltype(d32)> dHalf;
    const hn::Repartition<double, decltype(d32)> df;
    const hn::Rebind<uint16_t, decltype(d32)> d16;
    const size_t lanes = hn::Lanes(d32);
    const size_t half = hn::Lanes(df);
    const auto store = [&](hn::Vec<decltype(d32)> sums, double* to) {
        hn::StoreU(hn::PromoteTo(df, hn::LowerHalf(dHalf, sums)), df, to);
        hn::StoreU(hn::PromoteTo(df, hn::UpperHalf(dHalf, sums)), df, to + half);
    };
    size_t x = 0;
    for (; x + lanes <= blocks; x += lanes) {
        auto sumA = hn::Zero(d32);
        auto sumB = hn::Zero(d32);
        hn::Vec<decltype(df)> squares[2] = {hn::Zero(df), hn::Zero(df)};
        hn::Vec<decltype(df)> products[2] = {hn::Zero(df), hn::Zero(df)};
        for (int r = 0; r < 4; ++r) {
            hn::Vec<decltype(d16)> a[4], b[4];
            hn::LoadInterleaved4(d16, rowsA[r] + 4 * x, a[0], a[1], a[2], a[3]);
            hn::LoadInterleaved4(d16, rowsB[r] + 4 * x, b[0], b[1], b[2], b[3]);
            for (int column = 0; column < 4; ++column) {
                const auto va = hn::PromoteTo(d32, a[column]);
                const auto vb = hn::PromoteTo(d32, b[column]);
                sumA = hn::Add(sumA, va);
                sumB = hn::Add(sumB, vb);
                const hn::Vec<decltype(df)> fa[2] = {hn::PromoteTo(df, hn::LowerHalf(dHalf, va)),
                                                     hn::PromoteTo(df, hn::UpperHalf(dHalf, va))};
                const hn::Vec<decltype(df)> fb[2] = {hn::PromoteTo(df, hn::LowerHalf(dHalf, vb)),
                                                     hn::PromoteTo(df, hn::UpperHalf(dHalf, vb))};
                for (int h = 0; h < 2; ++h) {
                    squares[h] = hn::MulAdd(fa[h], fa[h], hn::MulAdd(fb[h], fb[h], squares[h]));
                    products[h] = hn::MulAdd(fa[h], fb[h], products[h]);
                }
            }
        }
        store(sumA, out.sumA + x);
        store(sumB, out.sumB + x);
        for (int h = 0; h < 2; ++h) {
            hn::StoreU(squares[h], df, out.squares + x + h * half);
            hn::StoreU(products[h], df, out.products + x + h * half);
        }
    }
    if (x < blocks) {
        const uint16_t* restA[4];
        const uint16_t* restB[4];
        for (int r = 0; r < 4; ++r) {
            restA[r] = rowsA[r] + 4 * x;
            restB[r] = rowsB[r] + 4 * x;
        }
        SumBlocks16Reference(
            restA, restB, blocks - x,
            SsimSums16{out.sumA + x, out.sumB + x, out.squares + x, out.products + x});
    }
}

// The operations of the reference, on exact whole numbers: each window's figure is the
// reference's to the bit.
double SsimRowSum16Vector(const SsimSums16& above, const SsimSums16& below, size_t windows,
                          double c1, double c2) {
    const hn::ScalableTag<double> df;
    return SsimRowSumOf(df, df, above, below, windows, c1, c2, WindowSsim16);
}

#else

// Without double lanes, or with one-lane vectors, the reference is as fast as anything here.
void SumBlocks16Vector(const uint16_t* const rowsA[4], const uint16_t* const rowsB[4],
                       size_t blocks, const SsimSums16& out) {
    SumBlocks16Reference(rowsA, rowsB, blocks, out);
}
double SsimRowSum16Vector(const SsimSums16& above, const SsimSums16& below, size_t windows,
                          double c1, double c2) {
    return SsimRowSum16Reference(above, below, windows, c1, c2);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace tovelix_ssim_sums
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace tovelix_ssim_sums {
HWY_EXPORT(SumColumns8Vector);
HWY_EXPORT(SsimRowSum8Vector);
HWY_EXPORT(SumBlocks16Vector);
HWY_EXPORT(SsimRowSum16Vector);
}  // namespace tovelix_ssim_sums

void SumColumns8(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                 const SsimSums& out) {
    HWY_DYNAMIC_DISPATCH(tovelix_ssim_sums::SumColumns8Vector)(rowsA, rowsB, width, out);
}

void SumColumns8Reference(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4],
                          size_t width, const SsimSums& out) {
    for (size_t x = 0; x < width; ++x) {
        int32_t sumA = 0;
        int32_t sumB = 0;
        int32_t squares = 0;
        int32_t products = 0;
        for (int r = 0; r < 4; ++r) {
            const int32_t a = rowsA[r][x];
            const int32_t b = rowsB[r][x];
            sumA += a;
            sumB += b;
            squares += a * a + b * b;
            products += a * b;
        }
        out.sumA[x] = sumA;
        out.sumB[x] = sumB;
        out.squares[x] = squares;
        out.products[x] = products;
    }
}

void SumBlocks8(const SsimSums& columns, size_t blocks, const SsimSums& out) {
    const auto block = [](const int32_t* column, size_t b) {
        return column[4 * b] + column[4 * b + 1] + column[4 * b + 2] + column[4 * b + 3];
    };
    for (size_t b = 0; b < blocks; ++b) {
        out.sumA[b] = block(columns.sumA, b);
        out.sumB[b] = block(columns.sumB, b);
        out.squares[b] = block(columns.squares, b);
        out.products[b] = block(columns.products, b);
    }
}

double SsimRowSum8(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                   float c2) {
    return HWY_DYNAMIC_DISPATCH(tovelix_ssim_sums::SsimRowSum8Vector)(above, below, windows, c1,
                                                                      c2);
}

double SsimRowSum8Reference(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                            float c2) {
    double sum = 0;
    for (size_t x = 0; x < windows; ++x) {
        sum += tovelix_ssim_sums::WindowSsim8(above, below, x, c1, c2);
    }
    return sum;
}

void SumBlocks16(const uint16_t* const rowsA[4], const uint16_t* const rowsB[4], size_t blocks,
                 const SsimSums16& out) {
    HWY_DYNAMIC_DISPATCH(tovelix_ssim_sums::SumBlocks16Vector)(rowsA, rowsB, blocks, out);
}

// 64 bits a sum: 16 deep samples squared reach 2^37.
void SumBlocks16Reference(const uint16_t* const rowsA[4], const uint16_t* const rowsB[4],
                          size_t blocks, const SsimSums16& out) {
    for (size_t x = 0; x < blocks; ++x) {
        int64_t sumA = 0;
        int64_t sumB = 0;
        int64_t squares = 0;
        int64_t products = 0;
        for (int r = 0; r < 4; ++r) {
            for (size_t column = 4 * x; column < 4 * x + 4; ++column) {
                const int64_t a = rowsA[r][column];
                const int64_t b = rowsB[r][column];
                sumA += a;
                sumB += b;
                squares += a * a + b * b;
                products += a * b;
            }
        }
        out.sumA[x] = static_cast<double>(sumA);
        out.sumB[x] = static_cast<double>(sumB);
        out.squares[x] = static_cast<double>(squares);
        out.products[x] = static_cast<double>(products);
    }
}

double SsimRowSum16(const SsimSums16& above, const SsimSums16& below, size_t windows, double c1,
                    double c2) {
    return HWY_DYNAMIC_DISPATCH(tovelix_ssim_sums::SsimRowSum16Vector)(above, below, windows, c1,
                                                                       c2);
}

double SsimRowSum16Reference(const SsimSums16& above, const SsimSums16& below, size_t windows,
                             double c1, double c2) {
    double sum = 0;
    for (size_t x = 0; x < windows; ++x) {
        sum += tovelix_ssim_sums::WindowSsim16(above, below, x, c1, c2);
    }
    return sum;
}

double SsimOfSums(int64_t sumA, int64_t sumB, int64_t squares, int64_t products, int64_t count,
                  double c1, double c2) {
    __extension__ typedef __int128 Int128;
    return tovelix_ssim_sums::WindowSsim<Int128>(sumA, sumB, squares, products, count, c1, c2);
}

#endif  // HWY_ONCE
