// SPDX-License-Identifier: Apache-2.0
// What the conversion's tests share: the two pixel sizes, each with its fast path and its
// reference, and the views by name.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "render/convert.h"
#include "render/convert_reference.h"

using ConvertFunction = void (*)(const FramePlanes*, const ConvertParameters&, RowRange, BYTE*,
                                 ptrdiff_t);

struct PixelSize {
    const char* name;
    ConvertFunction convert;
    ConvertFunction reference;
    int bytes;
};

inline const PixelSize kPixelSizes[] = {
    {"Bits32", ConvertPicture32, ConvertPicture32Reference, 4},
    {"Bits24", ConvertPicture24, ConvertPicture24Reference, 3},
};

inline void PrintTo(const PixelSize& size, std::ostream* out) {
    *out << size.name;
}

inline std::string ViewName(int32_t view) {
    switch (view) {
        case ModeLumaDifference:
            return "LumaDifference";
        case ModeNormal:
            return "Normal";
        case ModeLuma:
            return "Luma";
        case ModeChroma:
            return "Chroma";
        default:
            return view < 0 ? "ViewMinus" + std::to_string(-int64_t{view})
                            : "View" + std::to_string(view);
    }
}
