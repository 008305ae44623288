// SPDX-License-Identifier: Apache-2.0
// What the conversion's tests share: the two pixel sizes, each with its fast path and its
// reference, and the views by name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

// A copy of one sequence's packed planes with rows further apart than their samples, each plane
// its own distance, and the luma stored bottom row first (a negative stride); `planes` points
// into the copy, which therefore stays where it was made.
struct StridedPlanes {
    std::vector<BYTE> luma;
    std::vector<BYTE> u;
    std::vector<BYTE> v;
    FramePlanes planes;

    StridedPlanes(const std::vector<BYTE>& packedLuma, const std::vector<BYTE>& packedU,
                  const std::vector<BYTE>& packedV, size_t lumaRow, size_t lumaRows,
                  size_t chromaRow, size_t chromaRows)
        : luma(Spread(packedLuma, lumaRow, lumaRows, lumaRow + 38, true)),
          u(Spread(packedU, chromaRow, chromaRows, chromaRow + 6, false)),
          v(Spread(packedV, chromaRow, chromaRows, chromaRow + 12, false)) {
        const auto lumaStride = static_cast<ptrdiff_t>(lumaRow + 38);
        planes = FramePlanes{luma.data() + static_cast<ptrdiff_t>(lumaRows - 1) * lumaStride,
                             u.data(),
                             v.data(),
                             -lumaStride,
                             static_cast<ptrdiff_t>(chromaRow + 6),
                             static_cast<ptrdiff_t>(chromaRow + 12)};
    }
    StridedPlanes(const StridedPlanes&) = delete;
    StridedPlanes& operator=(const StridedPlanes&) = delete;

    // Each row copied to `stride` bytes apart, in reverse order when `upward`.
    static std::vector<BYTE> Spread(const std::vector<BYTE>& packed, size_t row, size_t rows,
                                    size_t stride, bool upward) {
        std::vector<BYTE> out(stride * rows, 0xEE);
        for (size_t r = 0; r < rows; ++r) {
            std::copy_n(packed.begin() + static_cast<ptrdiff_t>(r * row), row,
                        out.begin() + static_cast<ptrdiff_t>((upward ? rows - 1 - r : r) * stride));
        }
        return out;
    }
};
