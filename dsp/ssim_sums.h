// SPDX-License-Identifier: Apache-2.0
// The steps of SSIM (see compare/plane_measure.h for the form): over four rows of two planes the
// sums of each 4 x 4 block, and from two rows of blocks the SSIM of the row of windows they
// hold. Every step with a vector form (picked at run time for the processor) has a plain
// reference that it matches: exactly for the sums; for the SSIM, to the rounding of single
// floats with 8-bit samples, and window for window exactly with deep ones, where only the order
// in which the windows are added up differs.
#pragma once

#include <cstddef>
#include <cstdint>

// 8-bit samples. One entry per column, or per block: 32 bits hold the sums of a window.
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

// The sums of `blocks` blocks from the column sums of their 4 * blocks columns. Plain only:
// four additions a block, next to the sixteen samples each column sum has already taken.
void SumBlocks8(const SsimSums& columns, size_t blocks, const SsimSums& out);

// The sum of the SSIM of `windows` windows, window x made of blocks x and x + 1 of `above` and
// of `below`; c1 and c2 as the form scales them. The vector form works in single floats.
double SsimRowSum8(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                   float c2);
double SsimRowSum8Reference(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                            float c2);

// Deep samples: 16-bit words, any value of 0..65535 (not masked to a depth). The sums are held
// in double, where they and every product the form takes of them are whole numbers below 2^53
// (a window's squares reach 2^39, 64 times them 2^45), so exact: the figures are those of
// integer arithmetic, and the vector form may take the sums in any order.
struct SsimSums16 {
    double* sumA;
    double* sumB;
    double* squares;
    double* products;
};

// The sums of blocks [0, blocks) of rows[0..3], block x being columns 4x to 4x + 3.
void SumBlocks16(const uint16_t* const rowsA[4], const uint16_t* const rowsB[4], size_t blocks,
                 const SsimSums16& out);
void SumBlocks16Reference(const uint16_t* const rowsA[4], const uint16_t* const rowsB[4],
                          size_t blocks, const SsimSums16& out);

// As SsimRowSum8, in double.
double SsimRowSum16(const SsimSums16& above, const SsimSums16& below, size_t windows, double c1,
                    double c2);
double SsimRowSum16Reference(const SsimSums16& above, const SsimSums16& below, size_t windows,
                             double c1, double c2);

// The SSIM of `count` sample pairs from their sums (a, b, a^2 + b^2, a * b), with c1 and c2
// scaled to the count as the windows' are to 64: the form over a whole plane too small for one
// window. The products of the sums are taken exactly in 128 bits, which holds for up to
// 16384 * 7 deep samples and more (their sums reach 2^33, the sums squared 2^66), and only the
// differences are rounded.
double SsimOfSums(int64_t sumA, int64_t sumB, int64_t squares, int64_t products, int64_t count,
                  double c1, double c2);
