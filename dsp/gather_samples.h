// SPDX-License-Identifier: Apache-2.0
// Samples of one row of a plane picked through a table of positions: out[i] = row[positions[i]],
// the way a nearest stretch picks them, so that what a picture shown smaller than its size
// leaves out is never converted. Bytes, or 16-bit words, two bytes each in the order they are
// stored (positions then count words). Each gather has a plain reference that the vector code
// (picked at run time for the processor) matches exactly.
#pragma once

#include <cstddef>
#include <cstdint>

// The step of a table whose positions lie evenly apart, positions[i] = positions[0] + step * i,
// with a step of 1 to 4 (a shrink by a whole factor picks so); 0 for any other table. The
// vector gathers load such rows whole and keep every step-th sample.
int32_t EvenStepOf(const int32_t* positions, size_t count);

// `positions` never decrease and lie in [0, samples), `samples` being how many samples the row
// holds; `step` is EvenStepOf(positions, count).
void GatherBytes(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                 int32_t step, uint8_t* out);
void GatherWords(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                 int32_t step, uint8_t* out);
void GatherBytesReference(const uint8_t* row, const int32_t* positions, size_t count, uint8_t* out);
void GatherWordsReference(const uint8_t* row, const int32_t* positions, size_t count, uint8_t* out);
