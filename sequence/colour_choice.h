// SPDX-License-Identifier: Apache-2.0
// Which colour equations a sequence is shown with, as the options, the keys and the second line
// name them. The viewer's own arithmetic (classic) stays with the .cif and .qcif files and the
// CIF/QCIF question it was made for; any other sequence gets the standard matrix that players
// such as mpv guess from its size when nothing says otherwise, so that its colours agree with
// theirs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/colour_matrix.h"

// BT.709 from 1280 samples across or more than 576 rows down (high definition), else BT.601.
ColourMatrix MatrixForSize(uint32_t width, uint32_t height);

// Reads a matrix as the options spell it: bt601, bt709, bt2020 or classic, without regard to
// case. False for anything else.
bool ParseColourMatrixName(const char* text, ColourMatrix* matrix);
// Reads a range as the options spell it: limited or full, without regard to case.
bool ParseColourRangeName(const char* text, ColourRange* range);

// The spellings the options take, for messages: "bt601, bt709, bt2020 or classic".
extern const char kColourMatrixNames[];
extern const char kColourRangeNames[];

// The matrix key M steps to: BT.601, BT.709, BT.2020, classic, then BT.601 again.
ColourMatrix FollowingMatrix(ColourMatrix matrix);
// The other range.
ColourRange OtherRange(ColourRange range);

// The choice as the second line tells it: "colour: BT.709 limited", "colour: BT.601 full",
// "colour: classic (takes no range)": classic takes the samples as they are.
void FormatColourChoice(ColourMatrix matrix, ColourRange range, char* text, size_t size);
