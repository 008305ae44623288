// The first step of SSIM on 8-bit samples: over four rows of two planes, the sums of each
// column, from which the 4 x 4 blocks' sums follow. The vector code (picked at run time) gives
// exactly the plain reference's sums.
#pragma once

#include <cstddef>
#include <cstdint>

struct ColumnSums {
    uint32_t* sumA;
    uint32_t* sumB;
    uint32_t* squares;   // a^2 + b^2
    uint32_t* products;  // a * b
};

// For x in [0, width): the sums over rows[0..3] of a[x], b[x], a[x]^2 + b[x]^2 and a[x] * b[x].
// At most 4 * 2 * 255^2 each: no overflow.
void SumColumns8(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                 const ColumnSums& out);
void SumColumns8Reference(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4],
                          size_t width, const ColumnSums& out);
