// SPDX-License-Identifier: Apache-2.0
// The plain conversion: the views from the references of their kernels (dsp/convert_rows.h),
// computed pixel by pixel exactly as they are defined, with no vector code. It is the yardstick
// that every fast path must match byte for byte. Same arguments and the same bytes written as
// ConvertPicture32 and ConvertPicture24 (render/convert.h).
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "render/convert.h"

void ConvertPicture32Reference(const FramePlanes* planes, const ConvertParameters& parameters,
                               RowRange rows, BYTE* destination, ptrdiff_t pitch);
void ConvertPicture24Reference(const FramePlanes* planes, const ConvertParameters& parameters,
                               RowRange rows, BYTE* destination, ptrdiff_t pitch);
