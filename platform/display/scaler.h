// SPDX-License-Identifier: Apache-2.0
// The one nearest-neighbour scaler of the display: blits onto pages, pages onto the screen and
// the composed draw of a blit straight onto the screen all go through it. Internal to
// platform/; tests reach it through this header.
//
// A row is scaled by a column table: for every destination pixel the byte offset of the source
// pixel it takes, worked out once per geometry. Where a source pixel sits is decided by a
// `Sampling`; the table only copies. Every row has a plain reference (one pixel at a time) and
// a fast row (16-byte table look-ups and gathers, Highway's run-time dispatch) that must write
// the same bytes. All of it runs on the thread that owns the display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::display {

// How destination pixel `i` of `to` finds its source pixel among `from`.
enum class Sampling {
    // i * from / to: the first source pixel lands on the first destination pixel, and when
    // enlarging the last on the last (shrinking may skip the last, as it skips others). The
    // blit's mapping.
    edge,
    // The source pixel under the centre of destination pixel i, (2i + 1) * from / (2 * to). The
    // screen's mapping.
    centre,
};

// Needs 0 <= i and 0 < to; from and to up to 2^30, so no product overflows.
inline int64_t SourceIndex(Sampling sampling, int64_t i, int64_t from, int64_t to) {
    return sampling == Sampling::edge ? i * from / to : (2 * i + 1) * from / (2 * to);
}

// How pixels are written: `inBytes` (3 or 4) a source pixel, `outBytes` (3 or 4) a destination
// one. `opaque`: the destination's fourth byte is 0xFF (the screen); otherwise, with four bytes
// on both sides, it is copied as it is. Three bytes in and four out is always opaque; four in
// and three out does not exist.
struct PixelFormat {
    int inBytes;
    int outBytes;
    bool opaque;
    bool operator==(const PixelFormat& other) const {
        return inBytes == other.inBytes && outBytes == other.outBytes && opaque == other.opaque;
    }
};

class ColumnTable {
  public:
    // How a block of 16 destination bytes is written when no source window covers it.
    static constexpr int32_t kGather = -1;
    static constexpr int32_t kBytes = -2;

    // `offsets`: the byte offset in the source row of each destination pixel's source pixel,
    // never decreasing; `readable`: how many bytes from the start of every source row may be
    // read (at least each offset plus a pixel).
    ColumnTable(std::vector<int32_t> offsets, int32_t readable, PixelFormat format);

    int pixels() const { return static_cast<int>(offsets.size()); }
    PixelFormat format() const { return pixelFormat; }
    int32_t offset(int pixel) const { return offsets[static_cast<size_t>(pixel)]; }
    // Destination pixel i takes source pixel i + c: a row is the source's pixels as they are
    // (three-byte ones spread to four, the fourth byte made 0xFF when opaque), with no look-up
    // at all. A page on a screen of its own size, and any blit that keeps the width, draw with
    // such tables.
    bool straight() const { return straightRows; }

    // Destination pixels [first, end) of a row, 0 <= first <= end <= pixels(): `out` is where
    // pixel 0 of the table goes, `in` the start of the source row. Writes nothing outside those
    // pixels and reads nothing past `readable`.
    void Row(const uint8_t* in, uint8_t* out, int first, int end) const;
    void ReferenceRow(const uint8_t* in, uint8_t* out, int first, int end) const;

  private:
    std::vector<int32_t> offsets;
    int32_t readable;
    PixelFormat pixelFormat;
    bool straightRows = false;
    // Per 16 destination bytes, how the fast row writes them: from one 16-byte window of the
    // source starting at blockBases[b] through blockIndices[b] (0x80: the constant 0xFF of an
    // opaque fourth byte); when they do not lie within one readable window, by a gather of four
    // pixels (kGather, four-byte destinations only) or byte by byte (kBytes).
    std::vector<int32_t> blockBases;
    std::vector<uint8_t> blockIndices;  // 16 per block
};

// One nearest stretch: destination index d (from `destLeft` on) takes source index
// sourceLeft + SourceIndex(sampling, d - destLeft, from, to).
struct Stretch {
    Sampling sampling;
    int64_t destLeft;
    int64_t sourceLeft;
    int64_t from;
    int64_t to;

    int64_t Map(int64_t d) const {
        return sourceLeft + SourceIndex(sampling, d - destLeft, from, to);
    }
    bool operator==(const Stretch& other) const;
};

// Destination indices [start, start + count) through `outer` and then, when `inner.to` is not
// 0, through `inner` too: a blit into a page followed by the page's draw onto the screen,
// composed into one table.
struct Mapping {
    Stretch outer;
    Stretch inner;
    int64_t start;
    int count;

    bool operator==(const Mapping& other) const;
};

// The source index of each destination index of the mapping.
std::vector<int32_t> MapIndices(const Mapping& mapping);

// What a column table is made from: the mapping of columns, how many bytes of a source row may
// be read, the pixels.
struct ColumnSpec {
    Mapping columns;
    int32_t readable;
    PixelFormat format;

    bool operator==(const ColumnSpec& other) const;
};

ColumnTable MakeColumns(const ColumnSpec& spec);

// The table for `spec`, made when it is not kept yet. The display draws with a handful of
// geometries that change with the mode, the scale or the window, not with the frame: the last
// few are kept, and a reference stays valid for at least the next seven other tables asked for.
const ColumnTable& CachedColumns(const ColumnSpec& spec);

// One colour over part of what ScaleRows writes: table pixels [first, end) of destination rows
// [top, bottom) (counted from the first row written) take `pixel` (the destination's bytes)
// instead of their source pixels.
struct Overlay {
    int first;
    int end;
    int top;
    int bottom;
    uint8_t pixel[4];
};

// Scales `rows` destination rows, destination row r taking source row sourceRows[r], and table
// pixels [first, end) of each: `out` is where pixel 0 of the table goes in the first
// destination row. A source row taken by several destination rows in a row is scaled once.
// `stream`: the destination is never read back soon (the screen), so it is written past the
// caches. The overlays, in order, are laid over each row before it is written, so each
// destination pixel is still written once; at most 32 of them.
void ScaleRows(const uint8_t* source, ptrdiff_t sourcePitch, const int32_t* sourceRows, int rows,
               const ColumnTable& columns, int first, int end, uint8_t* out, ptrdiff_t outPitch,
               bool stream, const std::vector<Overlay>& overlays = {});

// The first destination index from `destLeft` on that `stretch` maps to `source` or beyond
// (destLeft + to when none does): where the part of a destination taken from a range of source
// pixels begins.
int64_t FirstMappedTo(const Stretch& stretch, int64_t source);

}  // namespace platform::display
