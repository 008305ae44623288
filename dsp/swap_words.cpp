// SPDX-License-Identifier: Apache-2.0
#include "dsp/swap_words.h"

// Exchanges bytes in place, pair by pair: of 5 bytes, i takes 0 and 2.
void SwapWordBytes(BYTE* words, uint64_t bytes) {
    for (uint64_t i = 0; i + 1 < bytes; i += 2) {
        const BYTE high = words[i];
        words[i] = words[i + 1];
        words[i + 1] = high;
    }
}
