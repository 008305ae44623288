// SPDX-License-Identifier: Apache-2.0
// How far two planes of samples lie apart: exact sums of squared differences, and the PSNR they
// give. The viewer's PSNR line and the headless comparison both measure through these calls, so
// that the two always show the same figures. Each sum has a plain reference that the vector code
// (picked at run time for the processor) matches exactly.
#pragma once

#include <cstddef>
#include <cstdint>

// Sum over `count` samples of (a - b)^2. 8-bit samples, or 16-bit little-endian words (any
// value of 0..65535: the words are not masked to a depth). The sums are exact for any count a
// frame can have: a 16384 x 16384 plane of 16-bit samples reaches 2^60 at most.
uint64_t SquaredErrorSum8(const uint8_t* a, const uint8_t* b, size_t count);
uint64_t SquaredErrorSum16(const uint16_t* a, const uint16_t* b, size_t count);
uint64_t SquaredErrorSum8Reference(const uint8_t* a, const uint8_t* b, size_t count);
uint64_t SquaredErrorSum16Reference(const uint16_t* a, const uint16_t* b, size_t count);

// 10 log10(peak^2 / mse); +infinity for an mse of 0 (identical samples).
double PsnrOf(double mse, uint32_t peak);
