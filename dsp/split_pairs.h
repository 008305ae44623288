// SPDX-License-Identifier: Apache-2.0
// Interleaved pairs of bytes (the chroma of the semi-planar layouts) into two planes. The vector
// form is picked at run time for the processor and matches the reference byte for byte on every
// target.
#pragma once

#include <cstddef>

#include "platform/types.h"

// `count` interleaved pairs to two planes: the first of each pair to `first`, the second to
// `second`. Nothing is read or written past the `2 * count` and `count` bytes.
void SplitPairs(const BYTE* pairs, BYTE* first, BYTE* second, size_t count);
void SplitPairsReference(const BYTE* pairs, BYTE* first, BYTE* second, size_t count);
