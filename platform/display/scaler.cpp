// SPDX-License-Identifier: Apache-2.0
// The scaler's rows. Highway compiles the fast row once per instruction set and picks the best
// one the processor has on the first call.
//
// Why a 16-byte window covers most blocks: while enlarging, 16 destination bytes take at most
// five source pixels that lie side by side, so one unaligned load and one byte shuffle write
// them. While shrinking, the source pixels of a block spread further than 16 bytes; four-byte
// destinations then gather their four pixels, three-byte ones (24-bit pages only) go byte by
// byte.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/display/scaler.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "platform/display/scaler.h"

#ifndef TOVELIX_PLATFORM_DISPLAY_SCALER_ONCE
#define TOVELIX_PLATFORM_DISPLAY_SCALER_ONCE

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::display {

// One call of the fast row, in plain pointers.
struct RowJob {
    const uint8_t* in;
    uint8_t* out;
    const int32_t* offsets;
    const int32_t* bases;
    const uint8_t* indices;
    PixelFormat format;
    int first;
    int end;
};

// Byte `j` of a destination row: from the source, or the constant fourth byte.
inline uint8_t DestinationByte(const RowJob& job, int64_t j) {
    const int64_t pixel = j / job.format.outBytes;
    const int channel = static_cast<int>(j % job.format.outBytes);
    if (channel == 3 && (job.format.opaque || job.format.inBytes == 3)) {
        return 0xFF;
    }
    return job.in[job.offsets[pixel] + channel];
}

// Three-byte pixel `i` of `in` as four-byte pixel `i` of `out`, opaque.
inline void ExpandPixel(const uint8_t* in, uint8_t* out, int64_t i) {
    // One four-byte store rather than four byte stores.
    const uint8_t pixel[4] = {in[3 * i], in[3 * i + 1], in[3 * i + 2], 0xFF};
    std::memcpy(out + 4 * i, pixel, sizeof(pixel));
}

}  // namespace platform::display

#endif  // TOVELIX_PLATFORM_DISPLAY_SCALER_ONCE

HWY_BEFORE_NAMESPACE();
namespace platform::display {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR

// One-lane vectors have no byte shuffle: this target writes byte by byte.
void FastRow(const RowJob& job) {
    for (int64_t j = int64_t{job.first} * job.format.outBytes;
         j < int64_t{job.end} * job.format.outBytes; ++j) {
        job.out[j] = DestinationByte(job, j);
    }
}

void OpaqueRow(const uint8_t* in, uint8_t* out, size_t bytes, bool) {
    for (size_t j = 0; j < bytes; ++j) {
        out[j] = j % 4 == 3 ? 0xFF : in[j];
    }
}

void ExpandRow(const uint8_t* in, uint8_t* out, int64_t pixels, bool) {
    for (int64_t i = 0; i < pixels; ++i) {
        ExpandPixel(in, out, i);
    }
}

#else

namespace hn = hwy::HWY_NAMESPACE;

// Three-byte pixels spread to four with an opaque fourth byte: four pixels a 16-byte load and
// a byte shuffle. `stream`: written past the caches once the first pixels, one by one, have
// brought the destination to a 16-byte boundary (a 32-bit screen's rows are 4-byte aligned).
void ExpandRow(const uint8_t* in, uint8_t* out, int64_t pixels, bool stream) {
    const hn::Full128<uint8_t> d8;
    const hn::Full128<uint32_t> d32;
    int64_t done = 0;
    if (stream) {
        while (done < std::min<int64_t>(pixels, 3) &&
               (reinterpret_cast<uintptr_t>(out + 4 * done) & 15) != 0) {
            ExpandPixel(in, out, done++);
        }
        stream = (reinterpret_cast<uintptr_t>(out + 4 * done) & 15) == 0;
    }
    alignas(16) static constexpr uint8_t kSpread[16] = {0, 1, 2, 0x80, 3, 4,  5,  0x80,
                                                        6, 7, 8, 0x80, 9, 10, 11, 0x80};
    const auto spread = hn::Load(d8, kSpread);
    const auto fourth = hn::BitCast(d8, hn::Set(d32, 0xFF000000u));
    // A load takes 16 bytes for the 12 of its four pixels: the last pixels, whose load would
    // reach past the row, go one by one.
    if (stream) {
        for (; 3 * done + 16 <= 3 * pixels; done += 4) {
            const auto window = hn::LoadU(d8, in + 3 * done);
            hn::Stream(hn::Or(hn::TableLookupBytesOr0(window, spread), fourth), d8, out + 4 * done);
        }
    } else {
        for (; 3 * done + 16 <= 3 * pixels; done += 4) {
            const auto window = hn::LoadU(d8, in + 3 * done);
            hn::StoreU(hn::Or(hn::TableLookupBytesOr0(window, spread), fourth), d8, out + 4 * done);
        }
    }
    for (; done < pixels; ++done) {
        ExpandPixel(in, out, done);
    }
}

void FastRow(const RowJob& job) {
    const hn::Full128<uint8_t> d8;
    const hn::Full128<uint32_t> d32;
    const hn::Full128<int32_t> di32;
    const int outBytes = job.format.outBytes;
    const int64_t firstByte = int64_t{job.first} * outBytes;
    const int64_t endByte = int64_t{job.end} * outBytes;
    // Whole blocks inside the range; the bytes before and after go one by one.
    const int64_t firstBlock = (firstByte + 15) / 16;
    const int64_t endBlock = std::max(firstBlock, endByte / 16);
    const bool constantFourth = outBytes == 4 && (job.format.opaque || job.format.inBytes == 3);
    const auto fourth = hn::BitCast(d8, hn::Set(d32, constantFourth ? 0xFF000000u : 0u));
    const auto low = hn::Set(d32, job.format.inBytes == 3 ? 0x00FFFFFFu : 0xFFFFFFFFu);

    for (int64_t j = firstByte; j < std::min(endByte, firstBlock * 16); ++j) {
        job.out[j] = DestinationByte(job, j);
    }
    for (int64_t block = firstBlock; block < endBlock; ++block) {
        uint8_t* out = job.out + block * 16;
        const int32_t base = job.bases[block];
        if (base >= 0) {
            const auto window = hn::LoadU(d8, job.in + base);
            const auto indices = hn::LoadU(d8, job.indices + block * 16);
            hn::StoreU(hn::Or(hn::TableLookupBytesOr0(window, indices), fourth), d8, out);
        } else if (base == ColumnTable::kGather) {
            const auto offsets = hn::LoadU(di32, job.offsets + block * 4);
            const auto pixels = hn::And(
                hn::GatherOffset(d32, reinterpret_cast<const uint32_t*>(job.in), offsets), low);
            hn::StoreU(hn::Or(hn::BitCast(d8, pixels), fourth), d8, out);
        } else {
            for (int64_t j = block * 16; j < block * 16 + 16; ++j) {
                job.out[j] = DestinationByte(job, j);
            }
        }
    }
    for (int64_t j = std::max(firstByte, endBlock * 16); j < endByte; ++j) {
        job.out[j] = DestinationByte(job, j);
    }
}

// Four-byte pixels copied as they are but for an opaque fourth byte: `in` and `out` start on
// a pixel, `bytes` whole pixels. `stream`: written past the caches, whole aligned vectors at a
// time, so the bytes before the first aligned vector go one by one.
void OpaqueRow(const uint8_t* in, uint8_t* out, size_t bytes, bool stream) {
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint32_t, decltype(d8)> d32;
    const size_t lanes = hn::Lanes(d8);
    size_t done = 0;
    if (stream) {
        const size_t misaligned = reinterpret_cast<uintptr_t>(out) & (lanes - 1);
        const size_t head = misaligned == 0 ? 0 : std::min(bytes, lanes - misaligned);
        for (; done < head; ++done) {
            out[done] = done % 4 == 3 ? 0xFF : in[done];
        }
    }
    // The vectors start `done` bytes into the row: the fourth byte of a pixel falls where
    // (done + k) % 4 == 3 in each of their four-byte lanes.
    const uint32_t fourth = 0xFFu << (8 * ((7 - done % 4) % 4));
    const auto opaque = hn::BitCast(d8, hn::Set(d32, fourth));
    if (stream) {
        for (; done + lanes <= bytes; done += lanes) {
            hn::Stream(hn::Or(hn::LoadU(d8, in + done), opaque), d8, out + done);
        }
    } else {
        for (; done + lanes <= bytes; done += lanes) {
            hn::StoreU(hn::Or(hn::LoadU(d8, in + done), opaque), d8, out + done);
        }
    }
    for (; done < bytes; ++done) {
        out[done] = done % 4 == 3 ? 0xFF : in[done];
    }
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace platform::display
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace platform::display {

HWY_EXPORT(FastRow);
HWY_EXPORT(OpaqueRow);
HWY_EXPORT(ExpandRow);

ColumnTable::ColumnTable(std::vector<int32_t> offsets, int32_t readable, PixelFormat format)
    : offsets(std::move(offsets)), readable(readable), pixelFormat(format) {
    straightRows = true;
    for (size_t i = 1; i < this->offsets.size() && straightRows; ++i) {
        straightRows = this->offsets[i] == this->offsets[i - 1] + format.inBytes;
    }
    const int64_t rowBytes = int64_t{pixels()} * format.outBytes;
    const int64_t blocks = rowBytes / 16;
    blockBases.assign(static_cast<size_t>(blocks), kBytes);
    blockIndices.assign(static_cast<size_t>(blocks) * 16, 0x80);
    for (int64_t block = 0; block < blocks; ++block) {
        // The source bytes the block takes: the offsets never decrease, so its first and last
        // pixels bound them.
        const int64_t firstPixel = block * 16 / format.outBytes;
        const int64_t lastPixel = (block * 16 + 15) / format.outBytes;
        const int32_t low = this->offsets[static_cast<size_t>(firstPixel)];
        const int32_t high = this->offsets[static_cast<size_t>(lastPixel)] + format.inBytes;
        // A window as far left as it can go while reaching `high`, never past `readable`.
        const int32_t base = std::min(low, readable - 16);
        if (base >= 0 && high - base <= 16) {
            blockBases[static_cast<size_t>(block)] = base;
            for (int k = 0; k < 16; ++k) {
                const int64_t j = block * 16 + k;
                const int channel = static_cast<int>(j % format.outBytes);
                if (channel < format.inBytes && !(channel == 3 && format.opaque)) {
                    const int32_t source =
                        this->offsets[static_cast<size_t>(j / format.outBytes)] + channel;
                    blockIndices[static_cast<size_t>(j)] = static_cast<uint8_t>(source - base);
                }
            }
        } else if (format.outBytes == 4 &&
                   this->offsets[static_cast<size_t>(lastPixel)] + 4 <= readable) {
            // A gather reads four bytes a pixel, one more than a three-byte pixel holds.
            blockBases[static_cast<size_t>(block)] = kGather;
        }
    }
}

void ColumnTable::Row(const uint8_t* in, uint8_t* out, int first, int end) const {
    if (first >= end) {
        return;
    }
    const RowJob job{
        in, out, offsets.data(), blockBases.data(), blockIndices.data(), pixelFormat, first, end};
    HWY_DYNAMIC_DISPATCH(FastRow)(job);
}

void ColumnTable::ReferenceRow(const uint8_t* in, uint8_t* out, int first, int end) const {
    const int inBytes = pixelFormat.inBytes;
    const int outBytes = pixelFormat.outBytes;
    const bool opaque = pixelFormat.opaque || inBytes == 3;
    for (int i = first; i < end; ++i) {
        const uint8_t* pixel = in + offsets[static_cast<size_t>(i)];
        uint8_t* target = out + static_cast<ptrdiff_t>(i) * outBytes;
        target[0] = pixel[0];
        target[1] = pixel[1];
        target[2] = pixel[2];
        if (outBytes == 4) {
            target[3] = opaque ? 0xFF : pixel[3];
        }
    }
}

bool Stretch::operator==(const Stretch& other) const {
    return sampling == other.sampling && destLeft == other.destLeft &&
           sourceLeft == other.sourceLeft && from == other.from && to == other.to;
}

bool Mapping::operator==(const Mapping& other) const {
    return outer == other.outer && inner == other.inner && start == other.start &&
           count == other.count;
}

bool ColumnSpec::operator==(const ColumnSpec& other) const {
    return columns == other.columns && readable == other.readable && format == other.format;
}

std::vector<int32_t> MapIndices(const Mapping& mapping) {
    std::vector<int32_t> indices(static_cast<size_t>(std::max(mapping.count, 0)));
    for (int i = 0; i < mapping.count; ++i) {
        int64_t index = mapping.outer.Map(mapping.start + i);
        if (mapping.inner.to != 0) {
            index = mapping.inner.Map(index);
        }
        indices[static_cast<size_t>(i)] = static_cast<int32_t>(index);
    }
    return indices;
}

ColumnTable MakeColumns(const ColumnSpec& spec) {
    std::vector<int32_t> offsets = MapIndices(spec.columns);
    for (int32_t& offset : offsets) {
        offset *= spec.format.inBytes;
    }
    return ColumnTable(std::move(offsets), spec.readable, spec.format);
}

int64_t FirstMappedTo(const Stretch& stretch, int64_t source) {
    // The mapping never decreases: a binary search over the destination.
    int64_t low = 0;
    int64_t high = stretch.to;
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (stretch.Map(stretch.destLeft + middle) >= source) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return stretch.destLeft + low;
}

const ColumnTable& CachedColumns(const ColumnSpec& spec) {
    struct Kept {
        ColumnSpec spec;
        std::unique_ptr<ColumnTable> table;
    };
    static std::vector<Kept> kept;  // the most recent first
    constexpr size_t keptTables = 8;
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [&](const Kept& entry) { return entry.spec == spec; });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return *kept.front().table;
    }
    if (kept.size() == keptTables) {
        kept.pop_back();
    }
    kept.insert(kept.begin(), Kept{spec, std::make_unique<ColumnTable>(MakeColumns(spec))});
    return *kept.front().table;
}

namespace {

// The screen is far larger than any cache and this process never reads it back: streaming
// stores skip reading each line in before writing it, which halves the memory traffic of the
// biggest write of a frame.
void StreamBytes(uint8_t* out, const uint8_t* in, size_t bytes) {
    size_t done = 0;
#if defined(__SSE2__)
    // Streaming stores of 16 bytes need 16-byte alignment; the rows of 32-bit screens are 4-byte
    // aligned, so a few bytes go first.
    while (done < bytes && (reinterpret_cast<uintptr_t>(out + done) & 15) != 0) {
        out[done] = in[done];
        ++done;
    }
    for (; done + 16 <= bytes; done += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + done),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done)));
    }
#endif
    std::memcpy(out + done, in + done, bytes - done);
}

}  // namespace

void ScaleRows(const uint8_t* source, ptrdiff_t sourcePitch, const int32_t* sourceRows, int rows,
               const ColumnTable& columns, int first, int end, uint8_t* out, ptrdiff_t outPitch,
               bool stream, const std::vector<Overlay>& overlays) {
    if (first >= end || rows <= 0) {
        return;
    }
    const int outBytes = columns.format().outBytes;
    const size_t bytes = static_cast<size_t>(end - first) * static_cast<size_t>(outBytes);
    const ptrdiff_t skip = static_cast<ptrdiff_t>(first) * outBytes;
    const bool opaque = outBytes == 4 && columns.format().opaque;
    // Each source row is scaled once into a row that stays in the cache, then written to
    // every destination row that takes it; the overlays over a row are laid on that copy, so
    // it is scaled again only where the overlays that cover a row change.
    static std::vector<uint8_t> scaled;
    scaled.resize(static_cast<size_t>(columns.pixels()) * static_cast<size_t>(outBytes));
    const size_t overlayCount = std::min<size_t>(overlays.size(), 32);
    int64_t previous = -1;
    uint32_t laid = 0;
    for (int r = 0; r < rows; ++r) {
        uint32_t covering = 0;
        for (size_t o = 0; o < overlayCount; ++o) {
            if (r >= overlays[o].top && r < overlays[o].bottom) {
                covering |= uint32_t{1} << o;
            }
        }
        uint8_t* target = out + r * outPitch + skip;
        if (columns.straight() && covering == 0) {
            // Straight from the source row: scaling it into a row of its own first would only
            // copy it once more.
            const uint8_t* row = source + sourceRows[r] * sourcePitch + columns.offset(first);
            if (columns.format().inBytes == 3 && outBytes == 4) {
                HWY_DYNAMIC_DISPATCH(ExpandRow)(row, target, end - first, stream);
            } else if (opaque) {
                HWY_DYNAMIC_DISPATCH(OpaqueRow)(row, target, bytes, stream);
            } else if (stream) {
                StreamBytes(target, row, bytes);
            } else {
                std::memcpy(target, row, bytes);
            }
            continue;
        }
        if (sourceRows[r] != previous || covering != laid) {
            previous = sourceRows[r];
            laid = covering;
            columns.Row(source + previous * sourcePitch, scaled.data(), first, end);
            for (size_t o = 0; o < overlayCount; ++o) {
                if ((covering & (uint32_t{1} << o)) == 0) {
                    continue;
                }
                const Overlay& overlay = overlays[o];
                for (int i = std::max(overlay.first, first); i < std::min(overlay.end, end); ++i) {
                    std::memcpy(scaled.data() + static_cast<ptrdiff_t>(i) * outBytes, overlay.pixel,
                                static_cast<size_t>(outBytes));
                }
            }
        }
        if (stream) {
            StreamBytes(target, scaled.data() + skip, bytes);
        } else {
            std::memcpy(target, scaled.data() + skip, bytes);
        }
    }
#if defined(__SSE2__)
    if (stream) {
        _mm_sfence();  // the streamed rows are in memory before anyone shows them
    }
#endif
}

}  // namespace platform::display
#endif  // HWY_ONCE
