/*
 * Adds up, column by column, the samples, squares and products of four rows from two planes.
 * Highway's foreach_target includes this source again for each instruction set it builds for, so
 * the vector function is compiled several times, each in a namespace of its own. The part under
 * HWY_ONCE is compiled a single time, and SumColumns8 there picks the version that suits the
 * processor. Columns too few to fill a vector go through the plain loop of SumColumns8Reference.
 */
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "compare/column_sums.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "compare/column_sums.h"

HWY_BEFORE_NAMESPACE();
namespace tovelix_column_sums {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// 32-bit lanes throughout: the samples widened on loading, the four rows summed in registers.
void SumColumns8Vector(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                       const ColumnSums& out) {
    const hn::ScalableTag<uint32_t> d32;
    // As many 8-bit lanes as d32 has 32-bit ones: with 8 lanes a load reads just 8 bytes, so it
    // stays within the width.
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    const size_t lanes = hn::Lanes(d32);
    size_t x = 0;
    // With 8 lanes and a width of 21, this covers columns 0 to 15 and leaves 5.
    for (; x + lanes <= width; x += lanes) {
        auto sumA = hn::Zero(d32);
        auto sumB = hn::Zero(d32);
        auto squares = hn::Zero(d32);
        auto products = hn::Zero(d32);
        for (int r = 0; r < 4; ++r) {
            const auto a = hn::PromoteTo(d32, hn::LoadU(d8, rowsA[r] + x));
            const auto b = hn::PromoteTo(d32, hn::LoadU(d8, rowsB[r] + x));
            sumA = hn::Add(sumA, a);
            sumB = hn::Add(sumB, b);
            // One row adds up to 2 * 255^2 = 130,050, too much for 16 bits, hence the 32-bit
            // lanes.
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
        // Inputs and outputs are all advanced by x, so the reference's column 0 is column x here.
        SumColumns8Reference(
            restA, restB, width - x,
            ColumnSums{out.sumA + x, out.sumB + x, out.squares + x, out.products + x});
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace tovelix_column_sums
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace tovelix_column_sums {
HWY_EXPORT(SumColumns8Vector);
}  // namespace tovelix_column_sums

void SumColumns8(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                 const ColumnSums& out) {
    HWY_DYNAMIC_DISPATCH(tovelix_column_sums::SumColumns8Vector)(rowsA, rowsB, width, out);
}

void SumColumns8Reference(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4],
                          size_t width, const ColumnSums& out) {
    for (size_t x = 0; x < width; ++x) {
        uint32_t sumA = 0;
        uint32_t sumB = 0;
        uint32_t squares = 0;
        uint32_t products = 0;
        for (int r = 0; r < 4; ++r) {
            const uint32_t a = rowsA[r][x];
            const uint32_t b = rowsB[r][x];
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

#endif  // HWY_ONCE
