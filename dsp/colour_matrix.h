// SPDX-License-Identifier: Apache-2.0
// Which equations turn Y, U and V into red, green and blue. `Classic` is the viewer's own
// arithmetic (dsp/convert_rows.h, FramePlanes), kept for the .cif and .qcif files it has always
// shown; the others are the standard non-constant-luminance matrices of BT.601, BT.709 and
// BT.2020. Range says where black and white sit: limited (luma 16-235, chroma 16-240, scaled to
// the depth) or full (0 to the depth's peak). Classic takes samples as they are and has no range.
#pragma once

#include <cstdint>

enum class ColourMatrix : uint8_t {
    Classic,
    Bt601,
    Bt709,
    Bt2020,
};

enum class ColourRange : uint8_t {
    Limited,
    Full,
};
