// Bringing the samples of a frame as the file stores them into the 8-bit planes the conversion
// takes. Vector code picked at run time; the tests hold every target to the definitions below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// `count` samples of `bitDepth` bits (9..16, one little-endian 16-bit word each) to 8 bits,
// rounded to nearest: (v + half) >> (bitDepth - 8), 255 where that exceeds 255 (a sample at
// the peak rounds up to 256, and a word may hold bits above the depth).
void NarrowSamples(const BYTE* words, BYTE* samples, size_t count, uint32_t bitDepth);

// `count` interleaved pairs to two planes: the first of each pair to `first`, the second to
// `second`.
void SplitPairs(const BYTE* pairs, BYTE* first, BYTE* second, size_t count);
