/*
 * Computes the sums and the window formula behind the SSIM of 8-bit planes, with vector code built
 * through Highway. foreach_target.h includes this source again for each enabled instruction set,
 * so the middle part is compiled several times, while the part under HWY_ONCE is compiled once and
 * holds the public functions. SumColumns8 adds up four rows per column, SumBlocks8 turns the
 * columns into 4 x 4 blocks, and SsimRowSum8 combines two block rows into a row of overlapping
 * windows. Scalar code finishes what does not fill a vector.
 */
#undef HWY_TARGET_INCLUDE
// Has to name this very file by a path the compiler can include; it must be changed when the file
// is moved or renamed.
#define HWY_TARGET_INCLUDE "compare/ssim_sums.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "compare/ssim_sums.h"

#ifndef TOVELIX_COMPARE_SSIM_WINDOW
#define TOVELIX_COMPARE_SSIM_WINDOW
namespace tovelix_ssim_sums {

// A window's sums fit 32 bits (64 samples of at most 2 * 255^2), and so do the products the
// form takes of them; only the last steps are in floating point, as in the usual fast form.
inline float WindowSsim8(const SsimSums& above, const SsimSums& below, size_t x, float c1,
                         float c2) {
    // Window x covers blocks x and x + 1 of both rows, so the arrays need one element more than
    // there are windows.
    const auto sum = [&](const int32_t* a, const int32_t* b) {
        return a[x] + a[x + 1] + b[x] + b[x + 1];
    };
    const int32_t s1 = sum(above.sumA, below.sumA);
    const int32_t s2 = sum(above.sumB, below.sumB);
    const int32_t ss = sum(above.squares, below.squares);
    const int32_t s12 = sum(above.products, below.products);
    // The bounds: s1 and s2 reach 64 * 255 = 16320, so the sum of their squares reaches
    // 532,684,800. ss * 64 has the same bound, well below 2^31. Working in integers up to here
    // keeps the subtractions exact.
    const int32_t squares = s1 * s1 + s2 * s2;
    const int32_t variances = ss * 64 - squares;
    const int32_t covariance = s12 * 64 - s1 * s2;
    return (static_cast<float>(2 * s1 * s2) + c1) * (static_cast<float>(2 * covariance) + c2) /
           ((static_cast<float>(squares) + c1) * (static_cast<float>(variances) + c2));
}

}  // namespace tovelix_ssim_sums
#endif

// Lets the functions up to HWY_AFTER_NAMESPACE use the instructions of the current target; vector
// code has to stay between the two.
HWY_BEFORE_NAMESPACE();
namespace tovelix_ssim_sums {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// 32-bit lanes throughout: the samples widened on loading, the four rows summed in registers.
void SumColumns8Vector(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                       const SsimSums& out) {
    const hn::ScalableTag<int32_t> d32;
    // A byte vector with as many lanes as the 32-bit one, so each load reads `lanes` bytes and the
    // loop condition keeps it within the row.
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
            // Widened as unsigned, then taken as signed: values up to 255 read the same in both.
            const auto a = hn::BitCast(d32, hn::PromoteTo(du32, hn::LoadU(d8, rowsA[r] + x)));
            const auto b = hn::BitCast(d32, hn::PromoteTo(du32, hn::LoadU(d8, rowsB[r] + x)));
            sumA = hn::Add(sumA, a);
            sumB = hn::Add(sumB, b);
            squares = hn::Add(squares, hn::Add(hn::Mul(a, a), hn::Mul(b, b)));
            products = hn::Add(products, hn::Mul(a, b));
        }
        // Unaligned stores, because the output arrays start wherever their storage puts them.
        hn::StoreU(sumA, d32, out.sumA + x);
        hn::StoreU(sumB, d32, out.sumB + x);
        hn::StoreU(squares, d32, out.squares + x);
        hn::StoreU(products, d32, out.products + x);
    }
    // The remaining columns are summed by the scalar function on shifted pointers. With 8 lanes
    // and a width of 20, columns 0 to 15 are done above and 16 to 19 here.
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

double SsimRowSum8Vector(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                         float c2) {
    const hn::ScalableTag<int32_t> d32;
    const hn::RebindToFloat<decltype(d32)> df;
    const size_t lanes = hn::Lanes(d32);
    const auto sixtyFour = hn::Set(d32, 64);
    const auto vc1 = hn::Set(df, c1);
    const auto vc2 = hn::Set(df, c2);
    // Adds the four blocks of `lanes` windows at once. The second load of each pair starts one
    // element later, so the last index read is at + lanes, which the loop condition keeps at or
    // below `windows`.
    const auto windowSum = [&](const int32_t* a, const int32_t* b, size_t at) {
        return hn::Add(hn::Add(hn::LoadU(d32, a + at), hn::LoadU(d32, a + at + 1)),
                       hn::Add(hn::LoadU(d32, b + at), hn::LoadU(d32, b + at + 1)));
    };
    // A row holds at most 4095 windows of at most 1 each: a float total loses nothing that
    // matters, and the rows are added up in double.
    auto total = hn::Zero(df);
    size_t x = 0;
    for (; x + lanes <= windows; x += lanes) {
        // The same steps as in WindowSsim8, lane by lane. The two must be changed together, or the
        // windows at the end of a row would follow another formula than the rest.
        const auto s1 = windowSum(above.sumA, below.sumA, x);
        const auto s2 = windowSum(above.sumB, below.sumB, x);
        const auto ss = windowSum(above.squares, below.squares, x);
        const auto s12 = windowSum(above.products, below.products, x);
        const auto s1s2 = hn::Mul(s1, s2);
        const auto squares = hn::Add(hn::Mul(s1, s1), hn::Mul(s2, s2));
        const auto variances = hn::Sub(hn::Mul(ss, sixtyFour), squares);
        const auto covariance = hn::Sub(hn::Mul(s12, sixtyFour), s1s2);
        const auto numerator =
            hn::Mul(hn::Add(hn::ConvertTo(df, hn::Add(s1s2, s1s2)), vc1),
                    hn::Add(hn::ConvertTo(df, hn::Add(covariance, covariance)), vc2));
        const auto denominator = hn::Mul(hn::Add(hn::ConvertTo(df, squares), vc1),
                                         hn::Add(hn::ConvertTo(df, variances), vc2));
        total = hn::Add(total, hn::Div(numerator, denominator));
    }
    // The lanes are added up to one value; the windows left over are then added one at a time in
    // double.
    double sum = hn::GetLane(hn::SumOfLanes(df, total));
    for (; x < windows; ++x) {
        sum += WindowSsim8(above, below, x, c1, c2);
    }
    return sum;
}

}  // namespace HWY_NAMESPACE
}  // namespace tovelix_ssim_sums
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace tovelix_ssim_sums {
// HWY_EXPORT makes a table of the versions compiled for each target, from which
// HWY_DYNAMIC_DISPATCH picks one that suits the processor at run time.
HWY_EXPORT(SumColumns8Vector);
HWY_EXPORT(SsimRowSum8Vector);
}  // namespace tovelix_ssim_sums

void SumColumns8(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                 const SsimSums& out) {
    HWY_DYNAMIC_DISPATCH(tovelix_ssim_sums::SumColumns8Vector)(rowsA, rowsB, width, out);
}

// Plain version with the same integer results. It also serves SumColumns8Vector for the last
// columns of a row, so it must accept any width, down to 0.
void SumColumns8Reference(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4],
                          size_t width, const SsimSums& out) {
    for (size_t x = 0; x < width; ++x) {
        int32_t sumA = 0;
        int32_t sumB = 0;
        int32_t squares = 0;
        int32_t products = 0;
        for (int r = 0; r < 4; ++r) {
            // Widened before multiplying. Over four rows the squares of a column reach at most 4 *
            // 2 * 255^2 = 520,200.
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

// Block b takes columns 4b to 4b + 3, block 2 for instance columns 8 to 11, so `columns` must hold
// 4 * blocks elements. The blocks do not overlap; the overlap comes from the windows later.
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

// Returns the sum over the row, not the mean. Both inputs must hold windows + 1 blocks.
double SsimRowSum8(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                   float c2) {
    return HWY_DYNAMIC_DISPATCH(tovelix_ssim_sums::SsimRowSum8Vector)(above, below, windows, c1,
                                                                      c2);
}

// The formula applied window by window and added in double. The vector version adds up in float
// lanes, so the two results may differ slightly in rounding.
double SsimRowSum8Reference(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                            float c2) {
    double sum = 0;
    for (size_t x = 0; x < windows; ++x) {
        sum += tovelix_ssim_sums::WindowSsim8(above, below, x, c1, c2);
    }
    return sum;
}

#endif  // HWY_ONCE
