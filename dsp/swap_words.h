// SPDX-License-Identifier: Apache-2.0
// Big-endian 16-bit samples turned into the little-endian words the planes and the measuring
// take, in place.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Swaps the two bytes of each whole word in the first `bytes` bytes; an odd last byte stays.
void SwapWordBytes(BYTE* words, uint64_t bytes);
