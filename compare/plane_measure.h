// SPDX-License-Identifier: Apache-2.0
// The figures of one plane pair, or of a band of its rows: the exact sum of squared differences,
// and the sum of the SSIM of its 8 x 8 windows. Samples are 8 bits, or 16-bit little-endian
// words taken as they stand (a word's bits above the depth are not masked away).
//
// SSIM follows the usual fast form (the one ffmpeg's ssim filter and x264 use, so that the
// figures agree with theirs): the plane is cut into 4 x 4 blocks from its top left corner (rows
// and columns past the last whole block are left out), and every 8 x 8 window made of 2 x 2
// neighbouring blocks counts once, so windows overlap by half in each direction and a plane has
// (width / 4 - 1) x (height / 4 - 1) of them. With s1 and s2 the sums of a and of b over a
// window's 64 samples, ss the sum of a^2 + b^2 and s12 the sum of a * b, its SSIM is
//   (2 s1 s2 + C1) (2 (64 s12 - s1 s2) + C2) / ((s1^2 + s2^2 + C1) (64 ss - s1^2 - s2^2 + C2))
// with C1 = 0.01^2 peak^2 64 and C2 = 0.03^2 peak^2 64 63, the constants of that form; the
// plane's SSIM is the mean over its windows. The sums and windows are the kernels of
// dsp/ssim_sums.h; this file walks a band of rows through them.
#pragma once

#include <cstddef>
#include <cstdint>

// Rows of one plane in memory: row r (counted in the whole plane) at data + (r - firstRow) *
// stride.
struct PlaneRows {
    const uint8_t* data = nullptr;
    size_t stride = 0;  // bytes from one row to the next
    uint32_t firstRow = 0;
};

struct PlaneShape {
    uint32_t width = 0;  // samples
    uint32_t height = 0;
    bool deep = false;  // 16-bit words
    uint32_t peak = 255;
};

// Sum of squared differences over rows [rowBegin, rowEnd), which both must hold.
uint64_t BandSquaredError(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                          uint32_t rowBegin, uint32_t rowEnd);

// The number of 8 x 8 windows of the plane in each direction (0 when it is too small for one).
uint32_t SsimWindowColumns(const PlaneShape& shape);
uint32_t SsimWindowRows(const PlaneShape& shape);

// Sum of the SSIM of the windows whose top block row lies in [windowRowBegin, windowRowEnd):
// they cover sample rows 4 * windowRowBegin up to 4 * windowRowEnd + 4, which both must hold.
double BandSsimSum(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                   uint32_t windowRowBegin, uint32_t windowRowEnd);

// The SSIM of a whole plane too small for one window: the formula over all its samples.
double SmallPlaneSsim(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape);
