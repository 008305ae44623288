// The steps of SSIM on 8-bit samples (see compare/plane_measure.h for the form): over four rows
// of two planes the sums of each column, from them the sums of each 4 x 4 block, and from two
// rows of blocks the SSIM of the row of windows they hold. Every step has a plain reference
// that the vector code (picked at run time) matches: exactly for the sums, to the rounding of
// single floats for the SSIM.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry per column, or per block.
struct SsimSums {
    int32_t* sumA;
    int32_t* sumB;
    int32_t* squares;   // a^2 + b^2
    int32_t* products;  // a * b
};

// For x in [0, width): the sums over rows[0..3] of a[x], b[x], a[x]^2 + b[x]^2 and a[x] * b[x].
// At most 4 * 2 * 255^2 each.
void SumColumns8(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t width,
                 const SsimSums& out);
void SumColumns8Reference(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4],
                          size_t width, const SsimSums& out);

// The sums of `blocks` blocks from the column sums of their 4 * blocks columns.
void SumBlocks8(const SsimSums& columns, size_t blocks, const SsimSums& out);

// The sum of the SSIM of `windows` windows, window x made of blocks x and x + 1 of `above` and
// of `below`; c1 and c2 as the form scales them.
double SsimRowSum8(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                   float c2);
double SsimRowSum8Reference(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                            float c2);
