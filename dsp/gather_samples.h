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

// The step of the plane rows that picture rows `rows` (increasing) fall in, `down` picture rows
// to a plane row: k when rows[j] / down = rows[0] / down + k * j with k >= 1 (1 for one row), so
// that the rows can be read where they lie, k plane rows apart; 0 for plane rows that repeat or
// lie unevenly, which must be gathered. `down` is at least 1.
int32_t EvenRowStepOf(const int32_t* rows, size_t count, uint32_t down);

// `positions` never decrease and lie in [0, samples), `samples` being how many samples the row
// holds; `step` is EvenStepOf(positions, count).
void GatherBytes(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                 int32_t step, uint8_t* out);
void GatherWords(const uint8_t* row, size_t samples, const int32_t* positions, size_t count,
                 int32_t step, uint8_t* out);
void GatherBytesReference(const uint8_t* row, const int32_t* positions, size_t count, uint8_t* out);
void GatherWordsReference(const uint8_t* row, const int32_t* positions, size_t count, uint8_t* out);
