// Bringing the samples of a frame as the file stores them into the planes the conversion takes.
// Vector code picked at run time; the tests hold every target to the definition below.
#pragma once

#include <cstddef>

#include "platform/types.h"

// `count` interleaved pairs to two planes: the first of each pair to `first`, the second to
// `second`.
void SplitPairs(const BYTE* pairs, BYTE* first, BYTE* second, size_t count);
