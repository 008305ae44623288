// SPDX-License-Identifier: Apache-2.0
// The conversion's kernels in vector form. Highway compiles the code below once per instruction set
// (SSSE3, SSE4, AVX2, AVX-512) and picks the best one the processor has on the first call, so the
// program needs no special build flags to run on any x86-64.
//
// Why the vector code is exact: L·65536 is a multiple of 65536, so
// (L·65536 + t) >> 16 == L + (t >> 16). The floored term t >> 16 of each colour byte lies in
// -221..218 and is computed once per 2 × 2 block in 16-bit lanes; each pixel then only adds it to
// its luma with unsigned saturation (the clamps), split into a part to add and a part to take
// away so that both fit a byte. The reference (convert_rows_reference.cpp) computes the same
// bytes the plain way, and the tests compare the two over every luma and chroma value.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/convert_rows.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include "dsp/convert_rows.h"

#ifndef TOVELIX_DSP_CONVERT_ROWS_JOB
#define TOVELIX_DSP_CONVERT_ROWS_JOB
namespace tovelix_convert_rows {

// One kernel call's arguments: the planes of one sequence for the blocks, the two luma planes
// (the second null for one sequence) for the grey views.
struct RowsJob {
    FramePlanes planes;
    const BYTE* luma1;
    ptrdiff_t stride1;
    const BYTE* luma2;
    ptrdiff_t stride2;
    size_t width;
    int bitDepth;
    int shift;
    size_t begin;  // rows [begin, end), begin < end
    size_t end;
    BYTE* destination;
    ptrdiff_t pitch;
};

// One call of a matrix kernel: the planes of one sequence and how its chroma is laid out.
struct MatrixJob {
    FramePlanes planes;
    MatrixCoefficients matrix;
    int across;  // luma samples per chroma sample: 1 or 2
    int down;
    size_t width;
    size_t begin;  // rows [begin, end), begin < end
    size_t end;
    BYTE* destination;
    ptrdiff_t pitch;
};

// Byte shuffle controls for 3-byte pixels. Sixteen pixels take 48 bytes, three parts of 16; byte
// k of part p is byte (16·p + k) % 3 of pixel (16·p + k) / 3. Bytes 0 and 1 come from the
// pairs of bytes 0 and 1 of pixels 0..7 (source 0) and 8..15 (source 1), byte 2 from the
// vector of bytes 2 (source 2). Entry [p][s][k] is the index into source s, or 0x80 (zero, filled
// from another source).
struct PackOrder24 {
    alignas(16) uint8_t index[3][3][16];
};

constexpr PackOrder24 MakePackOrder24() {
    PackOrder24 order{};
    for (int part = 0; part < 3; ++part) {
        for (int k = 0; k < 16; ++k) {
            const int byte = 16 * part + k;
            const int pixel = byte / 3;
            const int channel = byte % 3;
            for (int source = 0; source < 3; ++source) {
                order.index[part][source][k] = 0x80;
            }
            if (channel == 2) {
                order.index[part][2][k] = static_cast<uint8_t>(pixel);
            } else {
                order.index[part][pixel / 8][k] = static_cast<uint8_t>(2 * (pixel % 8) + channel);
            }
        }
    }
    return order;
}

alignas(16) constexpr PackOrder24 kPackOrder24 = MakePackOrder24();

// Byte shuffle controls for grey 3-byte pixels, whose bytes all come from one vector: byte k of
// part p of 16 pixels is their pixel (16·p + k) / 3.
struct GreyOrder24 {
    alignas(16) uint8_t index[3][16];
};

constexpr GreyOrder24 MakeGreyOrder24() {
    GreyOrder24 order{};
    for (int part = 0; part < 3; ++part) {
        for (int k = 0; k < 16; ++k) {
            order.index[part][k] = static_cast<uint8_t>((16 * part + k) / 3);
        }
    }
    return order;
}

alignas(16) constexpr GreyOrder24 kGreyOrder24 = MakeGreyOrder24();

}  // namespace tovelix_convert_rows
#endif

HWY_BEFORE_NAMESPACE();
namespace tovelix_convert_rows {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR

// One-lane vectors cannot share a block's terms between its two columns: this target leaves every
// call to the reference.
bool VectorFits(size_t) {
    return false;
}
void ColourBlocks32Vector(const RowsJob&) {}
void ColourBlocks24Vector(const RowsJob&) {}
void ChromaBlocks32Vector(const RowsJob&) {}
void ChromaBlocks24Vector(const RowsJob&) {}
void LumaRows32Vector(const RowsJob&) {}
void LumaRows24Vector(const RowsJob&) {}
void LumaDifferenceRows32Vector(const RowsJob&) {}
void LumaDifferenceRows24Vector(const RowsJob&) {}
void ColourPixels32Vector(const RowsJob&) {}
void ColourPixels24Vector(const RowsJob&) {}
void ChromaPixels32Vector(const RowsJob&) {}
void ChromaPixels24Vector(const RowsJob&) {}
void ColourPairs32Vector(const RowsJob&) {}
void ColourPairs24Vector(const RowsJob&) {}
void ChromaPairs32Vector(const RowsJob&) {}
void ChromaPairs24Vector(const RowsJob&) {}
bool MatrixVectorFits(size_t, int, uint32_t) {
    return false;
}
void MatrixColour32Vector(const MatrixJob&) {}
void MatrixColour24Vector(const MatrixJob&) {}
void MatrixChroma32Vector(const MatrixJob&) {}
void MatrixChroma24Vector(const MatrixJob&) {}

#else

namespace hn = hwy::HWY_NAMESPACE;

using D8 = hn::ScalableTag<uint8_t>;
using D16 = hn::RebindToSigned<hn::RepartitionToWide<D8> >;
using DU16 = hn::RebindToUnsigned<D16>;
using DHalf8 = hn::Rebind<uint8_t, D16>;
using V8 = hn::Vec<D8>;
using V16 = hn::Vec<D16>;
using VU16 = hn::Vec<DU16>;

// Deep samples to 8 bits, (v + half) >> shift: saturating the sum is exact, since a sum past
// 65535 shifted by at most 8 is at least 256, which clamps to 255 as 65535 shifted does. Shifted
// by at least 1 the words fit signed lanes.
struct Narrowing {
    VU16 half;
    int shift;
};

HWY_INLINE Narrowing NarrowingOf(int bitDepth) {
    const int shift = bitDepth > 8 ? bitDepth - 8 : 1;
    return Narrowing{hn::Set(DU16(), static_cast<uint16_t>(1u << (shift - 1))), shift};
}

HWY_INLINE VU16 RoundedWords(const BYTE* words, size_t index, const Narrowing& narrowing) {
    const auto* in = reinterpret_cast<const uint16_t*>(words) + index;
    return hn::ShiftRightSame(hn::SaturatedAdd(hn::LoadU(DU16(), in), narrowing.half),
                              narrowing.shift);
}

// Lanes(D8) luma samples from `index` on, as bytes.
template <bool deep>
HWY_INLINE V8 LoadLuma(const BYTE* plane, size_t index, const Narrowing& narrowing) {
    if constexpr (!deep) {
        return hn::LoadU(D8(), plane + index);
    } else {
        const D16 d16;
        const DHalf8 dHalf;
        const size_t step = hn::Lanes(d16);
        // The narrowing clamps: a rounded word past 255 gives 255.
        const auto lower =
            hn::DemoteTo(dHalf, hn::BitCast(d16, RoundedWords(plane, index, narrowing)));
        const auto upper =
            hn::DemoteTo(dHalf, hn::BitCast(d16, RoundedWords(plane, index + step, narrowing)));
        return hn::Combine(D8(), upper, lower);
    }
}

// Lanes(D16) chroma samples from `index` on, one a 16-bit lane, 0..255.
template <bool deep>
HWY_INLINE V16 LoadChroma(const BYTE* plane, size_t index, const Narrowing& narrowing) {
    const D16 d16;
    if constexpr (!deep) {
        return hn::BitCast(d16, hn::PromoteTo(DU16(), hn::LoadU(DHalf8(), plane + index)));
    } else {
        return hn::BitCast(d16,
                           hn::Min(RoundedWords(plane, index, narrowing), hn::Set(DU16(), 255)));
    }
}

// A block's floored colour term as two bytes per block, one for each pixel of the block's row:
// `raise` is the positive part, `lower` the negative part, at most one of them non-zero.
struct Term {
    V8 raise;
    V8 lower;
};

// A value of 0..255 in each 16-bit lane (one lane a block), copied to both bytes of the lane (one
// byte for each of the block's columns).
HWY_INLINE V8 Doubled(V16 bytes) {
    const DU16 du16;
    const auto wide = hn::BitCast(du16, bytes);
    return hn::BitCast(D8(), hn::Mul(wide, hn::Set(du16, 0x0101)));
}

HWY_INLINE Term SplitTerm(V16 term) {
    const D16 d16;
    const auto raise = hn::Max(term, hn::Zero(d16));
    return Term{Doubled(raise), Doubled(hn::Sub(raise, term))};
}

// With the luma fixed at 128 the whole block has one value per byte: clamped once per block.
HWY_INLINE V8 MidGrey(V16 term) {
    const D16 d16;
    return Doubled(
        hn::Min(hn::Max(hn::Add(term, hn::Set(d16, 128)), hn::Zero(d16)), hn::Set(d16, 255)));
}

// The three terms of Lanes(D16) consecutive blocks. The coefficients are split into a multiple of
// 65536 and a part that fits a 16-bit lane, so that MulHigh (the floored high half of the 32-bit
// product) gives each term exactly:
//   91881 = 65536 + 26345, 112853 = 2·65536 − 18219, −46793 = −65536 + 18743.
// The middle term sums two products before flooring: the pairs (d1, d2) are multiplied by
// (18743, −22544) and added in 32-bit lanes, then floored and narrowed back.
HWY_INLINE void TermsOfCentred(V16 d1, V16 d2, V16& t0, V16& t1, V16& t2) {
    const D16 d16;
    t0 = hn::Add(d1, hn::MulHigh(d1, hn::Set(d16, 26345)));
    t2 = hn::Add(hn::Add(d2, d2), hn::MulHigh(d2, hn::Set(d16, -18219)));

    // Interleaving puts d1 in the low, d2 in the high half of each 32-bit lane; the narrowing
    // undoes the interleaving's order, as both work within 16-byte blocks on the x86 targets and
    // in lane order on the emulated one (the tests hold every available target to this).
    const hn::Repartition<int32_t, D16> d32;
    const auto k = hn::BitCast(d16, hn::Set(d32, -22544 * 65536 + 18743));
    auto odd = hn::Zero(d32);
    const auto lower = hn::RearrangeToOddPlusEven(
        hn::ReorderWidenMulAccumulate(d32, hn::InterleaveLower(d16, d1, d2), k, hn::Zero(d32), odd),
        odd);
    odd = hn::Zero(d32);
    const auto upper = hn::RearrangeToOddPlusEven(
        hn::ReorderWidenMulAccumulate(d32, hn::InterleaveUpper(d16, d1, d2), k, hn::Zero(d32), odd),
        odd);
    t1 = hn::Sub(hn::ReorderDemote2To(d16, hn::ShiftRight<16>(lower), hn::ShiftRight<16>(upper)),
                 d1);
}

template <bool deep>
HWY_INLINE void BlockTerms(const BYTE* u, const BYTE* v, size_t index, const Narrowing& narrowing,
                           V16& t0, V16& t1, V16& t2) {
    const D16 d16;
    TermsOfCentred(hn::Sub(LoadChroma<deep>(u, index, narrowing), hn::Set(d16, 128)),
                   hn::Sub(LoadChroma<deep>(v, index, narrowing), hn::Set(d16, 128)), t0, t1, t2);
}

HWY_INLINE V8 Apply(V8 luma, const Term& term) {
    return hn::SaturatedSub(hn::SaturatedAdd(luma, term.raise), term.lower);
}

// Stores each 16-byte block of `v`: block b at `pixels` + b·stride. The interleaving below works
// within 16-byte blocks, so wider vectors hold pixels of blocks apart; storing the blocks where
// they belong costs no lane-crossing shuffle, which some processors make dear (eight micro-ops
// on Zen 1).
template <class D>
HWY_INLINE void StoreBlocks(D d, hn::Vec<D> v, BYTE* HWY_RESTRICT pixels, size_t stride) {
    if constexpr (hn::MaxLanes(D()) <= 16) {
        hn::StoreU(v, d, pixels);
    } else {
        const hn::Half<D> dHalf;
        StoreBlocks(dHalf, hn::LowerHalf(dHalf, v), pixels, stride);
        StoreBlocks(dHalf, hn::UpperHalf(dHalf, v), pixels + stride * (hn::MaxLanes(dHalf) / 16),
                    stride);
    }
}

// Stores four parts whose block b holds bytes 64·b + 16·k .. 64·b + 16·k + 15 for part k. With
// four blocks a vector (AVX-512), a transpose of the blocks makes whole vectors of consecutive
// bytes: four 64-byte stores instead of sixteen 16-byte ones with their extracts, for eight
// block shuffles that these processors do at one a cycle.
//
// With `halves` (AVX-512 only), the pixels were instead computed as two halves of Lanes(D16)
// pixels each, whose packs hold pixels 8·b .. 8·b + 7 of either half in block b: part 0 then
// holds pixels 8·b .. 8·b + 3 and part 1 the next four of the first half, parts 2 and 3 those of
// the second, and each output vector takes its blocks from two parts with one shuffle.
template <bool halves = false>
HWY_INLINE void StoreParts(V8 part0, V8 part1, V8 part2, V8 part3, BYTE* HWY_RESTRICT pixels) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    const D8 d8;
    if constexpr (halves) {
        const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
        const __m512i second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
        hn::StoreU(V8{_mm512_permutex2var_epi64(part0.raw, first, part1.raw)}, d8, pixels);
        hn::StoreU(V8{_mm512_permutex2var_epi64(part0.raw, second, part1.raw)}, d8, pixels + 64);
        hn::StoreU(V8{_mm512_permutex2var_epi64(part2.raw, first, part3.raw)}, d8, pixels + 128);
        hn::StoreU(V8{_mm512_permutex2var_epi64(part2.raw, second, part3.raw)}, d8, pixels + 192);
        return;
    }
    const __m512i even01 = _mm512_shuffle_i64x2(part0.raw, part1.raw, _MM_SHUFFLE(2, 0, 2, 0));
    const __m512i odd01 = _mm512_shuffle_i64x2(part0.raw, part1.raw, _MM_SHUFFLE(3, 1, 3, 1));
    const __m512i even23 = _mm512_shuffle_i64x2(part2.raw, part3.raw, _MM_SHUFFLE(2, 0, 2, 0));
    const __m512i odd23 = _mm512_shuffle_i64x2(part2.raw, part3.raw, _MM_SHUFFLE(3, 1, 3, 1));
    hn::StoreU(V8{_mm512_shuffle_i64x2(even01, even23, _MM_SHUFFLE(2, 0, 2, 0))}, d8, pixels);
    hn::StoreU(V8{_mm512_shuffle_i64x2(odd01, odd23, _MM_SHUFFLE(2, 0, 2, 0))}, d8, pixels + 64);
    hn::StoreU(V8{_mm512_shuffle_i64x2(even01, even23, _MM_SHUFFLE(3, 1, 3, 1))}, d8, pixels + 128);
    hn::StoreU(V8{_mm512_shuffle_i64x2(odd01, odd23, _MM_SHUFFLE(3, 1, 3, 1))}, d8, pixels + 192);
#else
    static_assert(!halves, "halves are stored on AVX-512 only");
    const D8 d8;
    StoreBlocks(d8, part0, pixels, 64);
    StoreBlocks(d8, part1, pixels + 16, 64);
    StoreBlocks(d8, part2, pixels + 32, 64);
    StoreBlocks(d8, part3, pixels + 48, 64);
#endif
}

// The same for three parts whose block b holds bytes 48·b + 16·k .. 48·b + 16·k + 15 for part k:
// on AVX-512 each vector of consecutive bytes takes its blocks from two parts with one shuffle
// and from the third with a masked one.
HWY_INLINE void StoreParts24(V8 part0, V8 part1, V8 part2, BYTE* HWY_RESTRICT pixels) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    const D8 d8;
    // Bytes 0..63: blocks 0 of parts 0, 1 and 2, then block 1 of part 0; 64..127: block 1 of
    // parts 1 and 2, block 2 of parts 0 and 1; 128..191: block 2 of part 2, block 3 of all.
    // Indices count 64-bit lanes, those of the second source from 8; the third source fills
    // block 2 (lanes 4 and 5) of each.
    constexpr __mmask8 kBlock2 = 0x30;
    const __m512i first =
        _mm512_permutex2var_epi64(part0.raw, _mm512_setr_epi64(0, 1, 8, 9, 0, 0, 2, 3), part1.raw);
    const __m512i second = _mm512_permutex2var_epi64(
        part1.raw, _mm512_setr_epi64(2, 3, 10, 11, 0, 0, 4, 5), part2.raw);
    const __m512i third = _mm512_permutex2var_epi64(
        part2.raw, _mm512_setr_epi64(4, 5, 14, 15, 0, 0, 6, 7), part0.raw);
    hn::StoreU(V8{_mm512_mask_permutexvar_epi64(
                   first, kBlock2, _mm512_setr_epi64(0, 0, 0, 0, 0, 1, 0, 0), part2.raw)},
               d8, pixels);
    hn::StoreU(V8{_mm512_mask_permutexvar_epi64(
                   second, kBlock2, _mm512_setr_epi64(0, 0, 0, 0, 4, 5, 0, 0), part0.raw)},
               d8, pixels + 64);
    hn::StoreU(V8{_mm512_mask_permutexvar_epi64(
                   third, kBlock2, _mm512_setr_epi64(0, 0, 0, 0, 6, 7, 0, 0), part1.raw)},
               d8, pixels + 128);
#else
    const D8 d8;
    StoreBlocks(d8, part0, pixels, 48);
    StoreBlocks(d8, part1, pixels + 16, 48);
    StoreBlocks(d8, part2, pixels + 32, 48);
#endif
}

// Writes the pixels whose bytes 0, 1 and 2 are the lanes of byte0, byte1 and byte2 (for `halves`,
// see StoreParts).
template <int bytesPerPixel, bool halves = false>
HWY_INLINE void StorePixels(V8 byte0, V8 byte1, V8 byte2, BYTE* HWY_RESTRICT pixels) {
    const D8 d8;
    if constexpr (bytesPerPixel == 4) {
        // Pixel pairs of bytes 0 and 1, of byte 2 and 0, then interleaved to whole pixels: part k
        // of block b holds pixels 16·b + 4·k .. 16·b + 4·k + 3.
        const DU16 d16;
        const auto zero = hn::Zero(d8);
        const auto low01 = hn::ZipLower(d16, byte0, byte1);
        const auto low2 = hn::ZipLower(d16, byte2, zero);
        const auto high01 = hn::ZipUpper(d16, byte0, byte1);
        const auto high2 = hn::ZipUpper(d16, byte2, zero);
        StoreParts<halves>(hn::BitCast(d8, hn::InterleaveLower(d16, low01, low2)),
                           hn::BitCast(d8, hn::InterleaveUpper(d16, low01, low2)),
                           hn::BitCast(d8, hn::InterleaveLower(d16, high01, high2)),
                           hn::BitCast(d8, hn::InterleaveUpper(d16, high01, high2)), pixels);
    } else {
        // Each 16 pixels of a block become three 16-byte parts gathered by byte shuffles. Part 0
        // holds pixels 0..5 (bytes 0 and 1 all from the low pairs), part 2 pixels 10..15 (all
        // from the high pairs), part 1 takes from both.
        const auto& order = kPackOrder24.index;
        const auto low01 = hn::InterleaveLower(d8, byte0, byte1);
        const auto high01 = hn::InterleaveUpper(d8, byte0, byte1);
        const auto from = [&](V8 source, int part, int which) {
            return hn::TableLookupBytesOr0(source, hn::LoadDup128(d8, order[part][which]));
        };
        StoreParts24(hn::Or(from(low01, 0, 0), from(byte2, 0, 2)),
                     hn::Or(hn::Or(from(low01, 1, 0), from(high01, 1, 1)), from(byte2, 1, 2)),
                     hn::Or(from(high01, 2, 1), from(byte2, 2, 2)), pixels);
    }
}

// Writes grey pixels: bytes 0, 1 and 2 all the lane of `grey`. For 3-byte pixels one shuffle a
// part does it; for 4-byte pixels (measured) the interleaving is as quick.
template <int bytesPerPixel>
HWY_INLINE void StoreGrey(V8 grey, BYTE* HWY_RESTRICT pixels) {
    if constexpr (bytesPerPixel == 4) {
        StorePixels<4>(grey, grey, grey, pixels);
    } else {
        const D8 d8;
        const auto& order = kGreyOrder24.index;
        const auto part = [&](int p) {
            return hn::TableLookupBytes(grey, hn::LoadDup128(d8, order[p]));
        };
        StoreParts24(part(0), part(1), part(2), pixels);
    }
}

// The steps of a row start at 0, step, 2·step, ... When the width is not a multiple of the step,
// the last step is moved left to end at the row's end: it rewrites a few pixels with the same
// bytes instead of writing past the row. Gives `width` after the last step; needs width >= step.
HWY_INLINE size_t NextStep(size_t x, size_t step, size_t width) {
    if (x + step >= width) {
        return width;
    }
    return x + 2 * step > width ? width - step : x + step;
}

// One row pair of a sequence's blocks: the top row, the bottom row, or both. Plane positions
// count samples from the row's start, whatever a sample takes: with deep samples the rows hold
// words, which LoadLuma and LoadChroma address themselves.
template <int bytesPerPixel, bool chromaOnly, bool deep, bool writeTop, bool writeBottom>
HWY_NOINLINE void ConvertRowPair(const FramePlanes& planes, size_t j, size_t width,
                                 const Narrowing& narrowing, BYTE* HWY_RESTRICT top,
                                 BYTE* HWY_RESTRICT bottom) {
    const size_t step = hn::Lanes(D8());
    const BYTE* upperLuma = planes.lumaPlane + static_cast<ptrdiff_t>(2 * j) * planes.lumaStride;
    const BYTE* lowerLuma = upperLuma + planes.lumaStride;
    const BYTE* u = planes.uPlane + static_cast<ptrdiff_t>(j) * planes.uStride;
    const BYTE* v = planes.vPlane + static_cast<ptrdiff_t>(j) * planes.vStride;
    for (size_t x = 0; x < width; x = NextStep(x, step, width)) {
        V16 t0, t1, t2;
        BlockTerms<deep>(u, v, x / 2, narrowing, t0, t1, t2);
        if constexpr (chromaOnly) {
            const auto byte0 = MidGrey(t0);
            const auto byte1 = MidGrey(t1);
            const auto byte2 = MidGrey(t2);
            if constexpr (writeTop) {
                StorePixels<bytesPerPixel>(byte0, byte1, byte2, top + x * bytesPerPixel);
            }
            if constexpr (writeBottom) {
                StorePixels<bytesPerPixel>(byte0, byte1, byte2, bottom + x * bytesPerPixel);
            }
        } else {
            const Term term0 = SplitTerm(t0);
            const Term term1 = SplitTerm(t1);
            const Term term2 = SplitTerm(t2);
            if constexpr (writeTop) {
                const auto upper = LoadLuma<deep>(upperLuma, x, narrowing);
                StorePixels<bytesPerPixel>(Apply(upper, term0), Apply(upper, term1),
                                           Apply(upper, term2), top + x * bytesPerPixel);
            }
            if constexpr (writeBottom) {
                const auto lower = LoadLuma<deep>(lowerLuma, x, narrowing);
                StorePixels<bytesPerPixel>(Apply(lower, term0), Apply(lower, term1),
                                           Apply(lower, term2), bottom + x * bytesPerPixel);
            }
        }
    }
}

// A row range that starts or ends inside a row pair writes only its own row of that pair.
template <int bytesPerPixel, bool chromaOnly, bool deep>
void ConvertBlocks(const RowsJob& job) {
    const size_t width = job.width;
    const Narrowing narrowing = NarrowingOf(job.bitDepth);
    const FramePlanes& planes = job.planes;
    BYTE* left = job.destination;
    const auto topOf = [&](size_t j) { return left + static_cast<ptrdiff_t>(2 * j) * job.pitch; };
    size_t j = job.begin / 2;
    if (job.begin % 2 != 0) {
        ConvertRowPair<bytesPerPixel, chromaOnly, deep, false, true>(
            planes, j, width, narrowing, topOf(j), topOf(j) + job.pitch);
        ++j;
    }
    for (; j < job.end / 2; ++j) {
        ConvertRowPair<bytesPerPixel, chromaOnly, deep, true, true>(planes, j, width, narrowing,
                                                                    topOf(j), topOf(j) + job.pitch);
    }
    if (job.end % 2 != 0 && 2 * j < job.end) {
        ConvertRowPair<bytesPerPixel, chromaOnly, deep, true, false>(
            planes, j, width, narrowing, topOf(j), topOf(j) + job.pitch);
    }
}

// min(255, |a - b| << shift) of Lanes(D16) full-depth samples, in 16-bit lanes. The difference
// is capped at 255 first, so that the shifted value (at most 255 << 8) cannot wrap; a shift of 8
// already takes any non-zero difference past 255, so larger ones are taken as 8.
HWY_INLINE V16 DeepDifference(const BYTE* words1, const BYTE* words2, size_t index, int shift) {
    const DU16 du16;
    const auto a = hn::LoadU(du16, reinterpret_cast<const uint16_t*>(words1) + index);
    const auto b = hn::LoadU(du16, reinterpret_cast<const uint16_t*>(words2) + index);
    const auto distance = hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
    const auto cap = hn::Set(du16, 255);
    return hn::BitCast(
        D16(), hn::Min(hn::ShiftLeftSame(hn::Min(distance, cap), shift < 8 ? shift : 8), cap));
}

// The 8-bit difference is shifted in byte lanes, where a shift of 8 or more cannot be expressed;
// but from 8 up every non-zero difference is 255 and zero stays zero, which shift 0 with a
// threshold of 0 gives as well. Above the threshold 255 >> shift the shifted value exceeds 255.
// Deep samples differ in their own units, before any rounding.
template <int bytesPerPixel, bool difference, bool deep>
void ConvertGrey(const RowsJob& job) {
    const D8 d8;
    const DHalf8 dHalf;
    const size_t step = hn::Lanes(d8);
    const size_t width = job.width;
    const Narrowing narrowing = NarrowingOf(job.bitDepth);
    const int byteShift = job.shift < 8 ? job.shift : 0;
    const auto threshold = hn::Set(d8, static_cast<BYTE>(job.shift < 8 ? 255 >> job.shift : 0));
    const auto full = hn::Set(d8, 255);
    for (size_t y = job.begin; y < job.end; ++y) {
        BYTE* row = job.destination + static_cast<ptrdiff_t>(y) * job.pitch;
        const BYTE* luma1 = job.luma1 + static_cast<ptrdiff_t>(y) * job.stride1;
        for (size_t x = 0; x < width; x = NextStep(x, step, width)) {
            StoreGrey<bytesPerPixel>(LoadLuma<deep>(luma1, x, narrowing), row + x * bytesPerPixel);
        }
        if (job.luma2 == nullptr) {
            continue;
        }
        const BYTE* luma2 = job.luma2 + static_cast<ptrdiff_t>(y) * job.stride2;
        BYTE* right = row + width * bytesPerPixel;
        for (size_t x = 0; x < width; x = NextStep(x, step, width)) {
            V8 value;
            if constexpr (difference && deep) {
                const size_t half = hn::Lanes(dHalf);
                const auto lower = DeepDifference(luma1, luma2, x, job.shift);
                const auto upper = DeepDifference(luma1, luma2, x + half, job.shift);
                value = hn::Combine(d8, hn::DemoteTo(dHalf, upper), hn::DemoteTo(dHalf, lower));
            } else if constexpr (difference) {
                const auto grey1 = hn::LoadU(d8, luma1 + x);
                const auto grey2 = hn::LoadU(d8, luma2 + x);
                const auto distance =
                    hn::Or(hn::SaturatedSub(grey1, grey2), hn::SaturatedSub(grey2, grey1));
                value = hn::IfThenElse(hn::Gt(distance, threshold), full,
                                       hn::ShiftLeftSame(distance, byteShift));
            } else {
                value = LoadLuma<deep>(luma2, x, narrowing);
            }
            StoreGrey<bytesPerPixel>(value, right + x * bytesPerPixel);
        }
    }
}

template <int bytesPerPixel, bool chromaOnly>
void Blocks(const RowsJob& job) {
    if (job.bitDepth > 8) {
        ConvertBlocks<bytesPerPixel, chromaOnly, true>(job);
    } else {
        ConvertBlocks<bytesPerPixel, chromaOnly, false>(job);
    }
}

template <int bytesPerPixel, bool difference>
void Grey(const RowsJob& job) {
    if (job.bitDepth > 8) {
        ConvertGrey<bytesPerPixel, difference, true>(job);
    } else {
        ConvertGrey<bytesPerPixel, difference, false>(job);
    }
}

// ---------------------------------------------------------------------------------------------
// Lanes in the order of the x86 targets' 16-byte blocks. InterleaveLower and InterleaveUpper of
// a byte vector work within each block: the lower vector of 16-bit lanes holds, block by block,
// the first half of each block's pixels, the upper one the second half. Computing in that order
// and packing back block by block (PackBlocks) gives the pixels in order with no lane-crossing
// shuffle. On targets whose interleaving takes whole halves (one block, or no blocks), block
// order is the plain order.

// The bytes of two vectors of 16-bit lanes in block order, saturated to 0..255.
HWY_INLINE V8 PackBlocks(V16 lower, V16 upper) {
#if HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
    return V8{_mm_packus_epi16(lower.raw, upper.raw)};
#elif HWY_TARGET == HWY_AVX2
    return V8{_mm256_packus_epi16(lower.raw, upper.raw)};
#elif HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    return V8{_mm512_packus_epi16(lower.raw, upper.raw)};
#else
    const DHalf8 dHalf;
    return hn::Combine(D8(), hn::DemoteTo(dHalf, upper), hn::DemoteTo(dHalf, lower));
#endif
}

// Two vectors of consecutive 16-bit lanes, `first` before `second`, in block order.
template <class V>
HWY_INLINE void ToBlockOrder(V first, V second, V& lower, V& upper) {
#if HWY_TARGET == HWY_AVX2
    lower = V{_mm256_permute2x128_si256(first.raw, second.raw, 0x20)};
    upper = V{_mm256_permute2x128_si256(first.raw, second.raw, 0x31)};
#elif HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    lower = V{_mm512_shuffle_i64x2(first.raw, second.raw, _MM_SHUFFLE(2, 0, 2, 0))};
    upper = V{_mm512_shuffle_i64x2(first.raw, second.raw, _MM_SHUFFLE(3, 1, 3, 1))};
#else
    lower = first;
    upper = second;
#endif
}

// ---------------------------------------------------------------------------------------------
// The classic arithmetic one row at a time, per pixel (4:4:4) or per pixel pair (4:2:2): the
// terms, each pair's computed once and given to both its pixels, added to the luma in 16-bit
// lanes in block order, where the pack back to bytes does the clamps. (The block kernel's split
// of each term into bytes to add and to take away pays for itself over a block's two rows, not
// over one.)

// Lanes(D8) samples from `x` on, rounded to 8 bits as LoadLuma rounds them, in 16-bit lanes in
// block order, or for deep `halves` in plain order (see StoreParts).
template <bool deep, bool halves = false>
HWY_INLINE void BlockOrderSamples(const BYTE* plane, size_t x, const Narrowing& narrowing,
                                  V16& lower, V16& upper) {
    const D16 d16;
    if constexpr (deep && halves) {
        lower = LoadChroma<true>(plane, x, narrowing);
        upper = LoadChroma<true>(plane, x + hn::Lanes(d16), narrowing);
    } else if constexpr (deep) {
        ToBlockOrder(LoadChroma<true>(plane, x, narrowing),
                     LoadChroma<true>(plane, x + hn::Lanes(d16), narrowing), lower, upper);
    } else {
        const D8 d8;
        const auto bytes = hn::LoadU(d8, plane + x);
        lower = hn::BitCast(d16, hn::InterleaveLower(d8, bytes, hn::Zero(d8)));
        upper = hn::BitCast(d16, hn::InterleaveUpper(d8, bytes, hn::Zero(d8)));
    }
}

// The terms of one colour byte for Lanes(D8) pixels, in block order. Named one by one, not in
// arrays, so that the compiler keeps them in registers.
struct ChannelTerms {
    V16 lower;
    V16 upper;
};

// Lanes(D8) pixels of the classic arithmetic: their luma (0..255, block order) plus each term,
// clamped by the pack back to bytes.
template <int bytesPerPixel, bool halves>
HWY_INLINE void StoreClassic(V16 lower, V16 upper, const ChannelTerms& t0, const ChannelTerms& t1,
                             const ChannelTerms& t2, BYTE* HWY_RESTRICT pixels) {
    StorePixels<bytesPerPixel, halves>(
        PackBlocks(hn::Add(lower, t0.lower), hn::Add(upper, t0.upper)),
        PackBlocks(hn::Add(lower, t1.lower), hn::Add(upper, t1.upper)),
        PackBlocks(hn::Add(lower, t2.lower), hn::Add(upper, t2.upper)), pixels);
}

// Each term of a pixel pair given to both pixels.
HWY_INLINE ChannelTerms ForBothOfPair(V16 shared) {
    const D16 d16;
    return ChannelTerms{hn::InterleaveLower(d16, shared, shared),
                        hn::InterleaveUpper(d16, shared, shared)};
}

// Each pixel's terms from its own chroma (across 1) or its pair's (across 2), in block order.
template <bool deep, int across, bool halves>
HWY_INLINE void ClassicTermsAt(const BYTE* u, const BYTE* v, size_t x, const Narrowing& narrowing,
                               ChannelTerms& t0, ChannelTerms& t1, ChannelTerms& t2) {
    const D16 d16;
    if constexpr (across == 2) {
        V16 pair0, pair1, pair2;
        BlockTerms<deep>(u, v, x / 2, narrowing, pair0, pair1, pair2);
        t0 = ForBothOfPair(pair0);
        t1 = ForBothOfPair(pair1);
        t2 = ForBothOfPair(pair2);
    } else {
        const auto mid = hn::Set(d16, 128);
        V16 uLower, uUpper, vLower, vUpper;
        BlockOrderSamples<deep, halves>(u, x, narrowing, uLower, uUpper);
        BlockOrderSamples<deep, halves>(v, x, narrowing, vLower, vUpper);
        TermsOfCentred(hn::Sub(uLower, mid), hn::Sub(vLower, mid), t0.lower, t1.lower, t2.lower);
        TermsOfCentred(hn::Sub(uUpper, mid), hn::Sub(vUpper, mid), t0.upper, t1.upper, t2.upper);
    }
}

// One picture row, chroma from the chroma row of the same number. Deep 4:4:4 samples into
// 4-byte pixels on AVX-512 skip the moves of every plane's words into block order, which cross
// lanes, and leave the order to the store.
template <int bytesPerPixel, bool chromaOnly, bool deep, int across>
HWY_NOINLINE void ClassicRow(const FramePlanes& planes, size_t y, size_t width,
                             const Narrowing& narrowing, BYTE* HWY_RESTRICT row) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    constexpr bool halves = deep && across == 1 && bytesPerPixel == 4;
#else
    constexpr bool halves = false;
#endif
    const size_t step = hn::Lanes(D8());
    const BYTE* luma = planes.lumaPlane + static_cast<ptrdiff_t>(y) * planes.lumaStride;
    const BYTE* u = planes.uPlane + static_cast<ptrdiff_t>(y) * planes.uStride;
    const BYTE* v = planes.vPlane + static_cast<ptrdiff_t>(y) * planes.vStride;
    for (size_t x = 0; x < width; x = NextStep(x, step, width)) {
        ChannelTerms t0, t1, t2;
        ClassicTermsAt<deep, across, halves>(u, v, x, narrowing, t0, t1, t2);
        V16 lower = hn::Set(D16(), 128);
        V16 upper = lower;
        if constexpr (!chromaOnly) {
            BlockOrderSamples<deep, halves>(luma, x, narrowing, lower, upper);
        }
        StoreClassic<bytesPerPixel, halves>(lower, upper, t0, t1, t2, row + x * bytesPerPixel);
    }
}

template <int bytesPerPixel, bool chromaOnly, int across>
void ClassicRows(const RowsJob& job) {
    const Narrowing narrowing = NarrowingOf(job.bitDepth);
    for (size_t y = job.begin; y < job.end; ++y) {
        BYTE* row = job.destination + static_cast<ptrdiff_t>(y) * job.pitch;
        if (job.bitDepth > 8) {
            ClassicRow<bytesPerPixel, chromaOnly, true, across>(job.planes, y, job.width, narrowing,
                                                                row);
        } else {
            ClassicRow<bytesPerPixel, chromaOnly, false, across>(job.planes, y, job.width,
                                                                 narrowing, row);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The standard matrices (MatrixCoefficients): the reference's steps, lane for lane. Sums of
// 1/32 levels stay within about -9400..18400, so 16-bit lanes hold them.

struct MatrixVectors {
    VU16 luma;
    V16 offset;
    V16 mid;
    V16 blueU;
    V16 greenU;
    V16 greenV;
    V16 redV;
    VU16 peak;
    int up;  // 16 - depth
};

HWY_INLINE MatrixVectors MatrixVectorsOf(const MatrixCoefficients& m) {
    const D16 d16;
    const DU16 du16;
    const int depth = static_cast<int>(m.depth);
    return MatrixVectors{hn::Set(du16, m.luma),
                         hn::Set(d16, m.offset),
                         hn::Set(d16, static_cast<int16_t>(kMatrixMidLuma)),
                         hn::Set(d16, m.blueU),
                         hn::Set(d16, m.greenU),
                         hn::Set(d16, m.greenV),
                         hn::Set(d16, m.redV),
                         hn::Set(du16, static_cast<uint16_t>((1u << depth) - 1)),
                         16 - depth};
}

// Lanes(D16) deep samples from `index` on, clamped to the peak and moved up to 16 bits.
HWY_INLINE VU16 WideWords(const BYTE* words, size_t index, const MatrixVectors& m) {
    const auto* in = reinterpret_cast<const uint16_t*>(words) + index;
    return hn::ShiftLeftSame(hn::Min(hn::LoadU(DU16(), in), m.peak), m.up);
}

HWY_INLINE V16 Centred(VU16 wide) {
    return hn::BitCast(D16(), hn::Xor(wide, hn::Set(DU16(), 0x8000)));
}

// Lanes(D16) chroma samples from `index` on, centred, in plain order.
template <bool deep>
HWY_INLINE V16 CentredChroma(const BYTE* plane, size_t index, const MatrixVectors& m) {
    if constexpr (deep) {
        return Centred(WideWords(plane, index, m));
    } else {
        const auto wide = hn::PromoteTo(DU16(), hn::LoadU(DHalf8(), plane + index));
        return Centred(hn::ShiftLeft<8>(wide));
    }
}

// Lanes(D8) samples from `index` on at 16 bits, in block order.
template <bool deep>
HWY_INLINE void WideSamples(const BYTE* plane, size_t index, const MatrixVectors& m, VU16& lower,
                            VU16& upper) {
    if constexpr (deep) {
        ToBlockOrder(WideWords(plane, index, m), WideWords(plane, index + hn::Lanes(DU16()), m),
                     lower, upper);
    } else {
        const D8 d8;
        const DU16 du16;
        const auto bytes = hn::LoadU(d8, plane + index);
        lower = hn::BitCast(du16, hn::InterleaveLower(d8, hn::Zero(d8), bytes));
        upper = hn::BitCast(du16, hn::InterleaveUpper(d8, hn::Zero(d8), bytes));
    }
}

// The chroma terms of Lanes(D8) pixels, in block order: blue, green and red.
struct MatrixTerms {
    ChannelTerms blue;
    ChannelTerms green;
    ChannelTerms red;
};

HWY_INLINE V16 GreenTerm(V16 du, V16 dv, const MatrixVectors& m) {
    return hn::Add(hn::MulHigh(du, m.greenU), hn::MulHigh(dv, m.greenV));
}

// Pixel pairs share a chroma sample: the terms of Lanes(D16) samples from `x / 2` on, each
// given to both pixels of its pair; or each pixel its own.
template <bool deep, int across>
HWY_INLINE MatrixTerms MatrixTermsAt(const BYTE* u, const BYTE* v, size_t x,
                                     const MatrixVectors& m) {
    if constexpr (across == 2) {
        const V16 du = CentredChroma<deep>(u, x / 2, m);
        const V16 dv = CentredChroma<deep>(v, x / 2, m);
        return MatrixTerms{ForBothOfPair(hn::MulHigh(du, m.blueU)),
                           ForBothOfPair(GreenTerm(du, dv, m)),
                           ForBothOfPair(hn::MulHigh(dv, m.redV))};
    } else {
        VU16 uLower, uUpper, vLower, vUpper;
        WideSamples<deep>(u, x, m, uLower, uUpper);
        WideSamples<deep>(v, x, m, vLower, vUpper);
        const V16 duLower = Centred(uLower);
        const V16 duUpper = Centred(uUpper);
        const V16 dvLower = Centred(vLower);
        const V16 dvUpper = Centred(vUpper);
        return MatrixTerms{
            ChannelTerms{hn::MulHigh(duLower, m.blueU), hn::MulHigh(duUpper, m.blueU)},
            ChannelTerms{GreenTerm(duLower, dvLower, m), GreenTerm(duUpper, dvUpper, m)},
            ChannelTerms{hn::MulHigh(dvLower, m.redV), hn::MulHigh(dvUpper, m.redV)}};
    }
}

HWY_INLINE V8 MatrixLevels(V16 baseLower, V16 baseUpper, const ChannelTerms& terms) {
    return PackBlocks(hn::ShiftRight<5>(hn::Add(baseLower, terms.lower)),
                      hn::ShiftRight<5>(hn::Add(baseUpper, terms.upper)));
}

template <int bytesPerPixel>
HWY_INLINE void StoreMatrixPixels(V16 baseLower, V16 baseUpper, const MatrixTerms& terms,
                                  BYTE* HWY_RESTRICT pixels) {
    StorePixels<bytesPerPixel>(MatrixLevels(baseLower, baseUpper, terms.blue),
                               MatrixLevels(baseLower, baseUpper, terms.green),
                               MatrixLevels(baseLower, baseUpper, terms.red), pixels);
}

// Lanes(D16) samples at every second one from sample 2 · index on, at 16 bits, in plain order.
// Loaded from the first kept sample, the loads take in the sample after each kept one, which
// after a row's last kept one lies beyond what the row must hold; loaded from the sample before
// (`back`), they take in the one before each instead, which only a row's first kept one lacks.
template <bool deep>
HWY_INLINE VU16 EverySecond(const BYTE* plane, size_t index, const MatrixVectors& m, bool back) {
    const DU16 du16;
    if constexpr (deep) {
        // The kept words are the even lanes of the pairs, or the odd ones from a word before.
        const auto* words = reinterpret_cast<const uint16_t*>(plane) + 2 * index - (back ? 1 : 0);
        VU16 even, odd;
        hn::LoadInterleaved2(du16, words, even, odd);
        return hn::ShiftLeftSame(hn::Min(back ? odd : even, m.peak), m.up);
    } else {
        // Read as little-endian words, a kept byte is the low one, or from a byte before the high
        // one: either way it lands in the high byte as the 8-bit samples are widened.
        const auto words = hn::BitCast(du16, hn::LoadU(D8(), plane + 2 * index - (back ? 1 : 0)));
        return back ? hn::And(words, hn::Set(du16, 0xFF00)) : hn::ShiftLeft<8>(words);
    }
}

// Lanes(D8) luma samples of pixels from `x` on, `lumaStep` samples apart, at 16 bits, in block
// order. With a step of 2 a row holds 2 · width - 1 samples: the loads of every pixel after the
// first read from the sample before, and the vector form needs a width past one vector.
template <bool deep, int lumaStep>
HWY_INLINE void LumaBase(const BYTE* luma, size_t x, const MatrixVectors& m, V16& lower,
                         V16& upper) {
    const D16 d16;
    VU16 wideLower, wideUpper;
    if constexpr (lumaStep == 2) {
        ToBlockOrder(EverySecond<deep>(luma, x, m, x > 0),
                     EverySecond<deep>(luma, x + hn::Lanes(d16), m, true), wideLower, wideUpper);
    } else {
        WideSamples<deep>(luma, x, m, wideLower, wideUpper);
    }
    lower = hn::Add(hn::BitCast(d16, hn::MulHigh(wideLower, m.luma)), m.offset);
    upper = hn::Add(hn::BitCast(d16, hn::MulHigh(wideUpper, m.luma)), m.offset);
}

// One chroma row's picture rows: `rows` of them (1, or 2 sharing the chroma row), the second
// luma row `lumaStride` and the second picture row `pitch` below the first.
template <int bytesPerPixel, bool chromaOnly, bool deep, int across, int rows, int lumaStep>
HWY_NOINLINE void MatrixRows(const BYTE* luma, ptrdiff_t lumaStride, const BYTE* u, const BYTE* v,
                             size_t width, const MatrixVectors& m, BYTE* HWY_RESTRICT top,
                             ptrdiff_t pitch) {
    const size_t step = hn::Lanes(D8());
    for (size_t x = 0; x < width; x = NextStep(x, step, width)) {
        const MatrixTerms terms = MatrixTermsAt<deep, across>(u, v, x, m);
        BYTE* out = top + x * bytesPerPixel;
        if constexpr (chromaOnly) {
            const V8 blue = MatrixLevels(m.mid, m.mid, terms.blue);
            const V8 green = MatrixLevels(m.mid, m.mid, terms.green);
            const V8 red = MatrixLevels(m.mid, m.mid, terms.red);
            StorePixels<bytesPerPixel>(blue, green, red, out);
            if constexpr (rows == 2) {
                StorePixels<bytesPerPixel>(blue, green, red, out + pitch);
            }
        } else {
            V16 lower, upper;
            LumaBase<deep, lumaStep>(luma, x, m, lower, upper);
            StoreMatrixPixels<bytesPerPixel>(lower, upper, terms, out);
            if constexpr (rows == 2) {
                LumaBase<deep, lumaStep>(luma + lumaStride, x, m, lower, upper);
                StoreMatrixPixels<bytesPerPixel>(lower, upper, terms, out + pitch);
            }
        }
    }
}

// Picture row y alone, or with the row below when both share a chroma row.
template <int bytesPerPixel, bool chromaOnly, bool deep, int across, int lumaStep = 1>
void MatrixRange(const MatrixJob& job, const MatrixVectors& m) {
    const FramePlanes& planes = job.planes;
    const auto rowsAt = [&](size_t y, bool pair) {
        const size_t chromaRow = y / static_cast<size_t>(job.down);
        const BYTE* luma = planes.lumaPlane + static_cast<ptrdiff_t>(y) * planes.lumaStride;
        const BYTE* u = planes.uPlane + static_cast<ptrdiff_t>(chromaRow) * planes.uStride;
        const BYTE* v = planes.vPlane + static_cast<ptrdiff_t>(chromaRow) * planes.vStride;
        BYTE* top = job.destination + static_cast<ptrdiff_t>(y) * job.pitch;
        if (pair) {
            MatrixRows<bytesPerPixel, chromaOnly, deep, across, 2, lumaStep>(
                luma, planes.lumaStride, u, v, job.width, m, top, job.pitch);
        } else {
            MatrixRows<bytesPerPixel, chromaOnly, deep, across, 1, lumaStep>(
                luma, planes.lumaStride, u, v, job.width, m, top, job.pitch);
        }
    };
    size_t y = job.begin;
    while (y < job.end) {
        const bool pair = job.down == 2 && y % 2 == 0 && y + 1 < job.end;
        rowsAt(y, pair);
        y += pair ? 2 : 1;
    }
}

template <int bytesPerPixel, bool chromaOnly>
void Matrix(const MatrixJob& job) {
    const MatrixVectors m = MatrixVectorsOf(job.matrix);
    const bool deep = job.matrix.depth > 8;
    if constexpr (!chromaOnly) {
        if (job.across == 1 && job.planes.lumaStep == 2) {
            (deep ? MatrixRange<bytesPerPixel, false, true, 1, 2>
                  : MatrixRange<bytesPerPixel, false, false, 1, 2>)(job, m);
            return;
        }
    }
    if (job.across == 2) {
        (deep ? MatrixRange<bytesPerPixel, chromaOnly, true, 2>
              : MatrixRange<bytesPerPixel, chromaOnly, false, 2>)(job, m);
    } else {
        (deep ? MatrixRange<bytesPerPixel, chromaOnly, true, 1>
              : MatrixRange<bytesPerPixel, chromaOnly, false, 1>)(job, m);
    }
}

void ColourPairs32Vector(const RowsJob& job) {
    ClassicRows<4, false, 2>(job);
}
void ColourPairs24Vector(const RowsJob& job) {
    ClassicRows<3, false, 2>(job);
}
void ChromaPairs32Vector(const RowsJob& job) {
    ClassicRows<4, true, 2>(job);
}
void ChromaPairs24Vector(const RowsJob& job) {
    ClassicRows<3, true, 2>(job);
}

// Pairs need an even width (a step must start on a pair); every step needs a whole vector, and
// luma at every second sample one more pixel (LumaBase).
bool MatrixVectorFits(size_t width, int across, uint32_t lumaStep) {
    return (across == 1 || width % 2 == 0) && width >= hn::Lanes(D8()) + (lumaStep == 2 ? 1 : 0);
}

void MatrixColour32Vector(const MatrixJob& job) {
    Matrix<4, false>(job);
}
void MatrixColour24Vector(const MatrixJob& job) {
    Matrix<3, false>(job);
}
void MatrixChroma32Vector(const MatrixJob& job) {
    Matrix<4, true>(job);
}
void MatrixChroma24Vector(const MatrixJob& job) {
    Matrix<3, true>(job);
}
void ColourPixels32Vector(const RowsJob& job) {
    ClassicRows<4, false, 1>(job);
}
void ColourPixels24Vector(const RowsJob& job) {
    ClassicRows<3, false, 1>(job);
}
void ChromaPixels32Vector(const RowsJob& job) {
    ClassicRows<4, true, 1>(job);
}
void ChromaPixels24Vector(const RowsJob& job) {
    ClassicRows<3, true, 1>(job);
}

// Whether this target's steps fit a row: they need an even width of at least one vector.
bool VectorFits(size_t width) {
    return width % 2 == 0 && width >= hn::Lanes(D8());
}

void ColourBlocks32Vector(const RowsJob& job) {
    Blocks<4, false>(job);
}
void ColourBlocks24Vector(const RowsJob& job) {
    Blocks<3, false>(job);
}
void ChromaBlocks32Vector(const RowsJob& job) {
    Blocks<4, true>(job);
}
void ChromaBlocks24Vector(const RowsJob& job) {
    Blocks<3, true>(job);
}
void LumaRows32Vector(const RowsJob& job) {
    Grey<4, false>(job);
}
void LumaRows24Vector(const RowsJob& job) {
    Grey<3, false>(job);
}
void LumaDifferenceRows32Vector(const RowsJob& job) {
    Grey<4, true>(job);
}
void LumaDifferenceRows24Vector(const RowsJob& job) {
    Grey<3, true>(job);
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace tovelix_convert_rows
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tovelix_convert_rows {

HWY_EXPORT(VectorFits);
HWY_EXPORT(ColourBlocks32Vector);
HWY_EXPORT(ColourBlocks24Vector);
HWY_EXPORT(ChromaBlocks32Vector);
HWY_EXPORT(ChromaBlocks24Vector);
HWY_EXPORT(LumaRows32Vector);
HWY_EXPORT(LumaRows24Vector);
HWY_EXPORT(LumaDifferenceRows32Vector);
HWY_EXPORT(LumaDifferenceRows24Vector);
HWY_EXPORT(ColourPixels32Vector);
HWY_EXPORT(ColourPixels24Vector);
HWY_EXPORT(ChromaPixels32Vector);
HWY_EXPORT(ChromaPixels24Vector);
HWY_EXPORT(ColourPairs32Vector);
HWY_EXPORT(ColourPairs24Vector);
HWY_EXPORT(ChromaPairs32Vector);
HWY_EXPORT(ChromaPairs24Vector);
HWY_EXPORT(MatrixVectorFits);
HWY_EXPORT(MatrixColour32Vector);
HWY_EXPORT(MatrixColour24Vector);
HWY_EXPORT(MatrixChroma32Vector);
HWY_EXPORT(MatrixChroma24Vector);

namespace {

using Vector = void (*)(const RowsJob&);

RowsJob BlocksJob(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                  uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {
    RowsJob job{};
    job.planes = planes;
    job.width = width;
    job.bitDepth = static_cast<int>(depth);
    job.begin = rowBegin;
    job.end = rowEnd;
    job.destination = destination;
    job.pitch = pitch;
    return job;
}

RowsJob GreyJob(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                size_t width, uint32_t depth, uint32_t shift, uint32_t rowBegin, uint32_t rowEnd,
                BYTE* destination, ptrdiff_t pitch) {
    RowsJob job = BlocksJob(FramePlanes{}, width, depth, rowBegin, rowEnd, destination, pitch);
    job.luma1 = luma1;
    job.stride1 = stride1;
    job.luma2 = luma2;
    job.stride2 = stride2;
    job.shift = static_cast<int>(shift % 32);
    return job;
}

// The processor's best target when its vectors fit the rows; `reference` otherwise.
template <class Reference, class... Arguments>
void Run(Vector vector, const RowsJob& job, Reference reference, Arguments... arguments) {
    if (job.begin >= job.end) {
        return;
    }
    if (HWY_DYNAMIC_DISPATCH(VectorFits)(job.width)) {
        vector(job);
    } else {
        reference(arguments...);
    }
}

}  // namespace
}  // namespace tovelix_convert_rows

using namespace tovelix_convert_rows;

#define TOVELIX_BLOCKS(NAME)                                                              \
    void NAME(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin, \
              uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {                      \
        Run(HWY_DYNAMIC_DISPATCH(NAME##Vector),                                           \
            BlocksJob(planes, width, depth, rowBegin, rowEnd, destination, pitch),        \
            NAME##Reference, planes, width, depth, rowBegin, rowEnd, destination, pitch); \
    }
TOVELIX_BLOCKS(ColourBlocks32)
TOVELIX_BLOCKS(ColourBlocks24)
TOVELIX_BLOCKS(ChromaBlocks32)
TOVELIX_BLOCKS(ChromaBlocks24)
TOVELIX_BLOCKS(ColourPairs32)
TOVELIX_BLOCKS(ColourPairs24)
TOVELIX_BLOCKS(ChromaPairs32)
TOVELIX_BLOCKS(ChromaPairs24)
#undef TOVELIX_BLOCKS

// A pixel has its own chroma: the vector form takes odd widths as well.
#define TOVELIX_PIXELS(NAME)                                                              \
    void NAME(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin, \
              uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {                      \
        if (rowBegin >= rowEnd) {                                                         \
            return;                                                                       \
        }                                                                                 \
        if (HWY_DYNAMIC_DISPATCH(MatrixVectorFits)(width, 1, 1)) {                        \
            HWY_DYNAMIC_DISPATCH(NAME##Vector)                                            \
            (BlocksJob(planes, width, depth, rowBegin, rowEnd, destination, pitch));      \
        } else {                                                                          \
            NAME##Reference(planes, width, depth, rowBegin, rowEnd, destination, pitch);  \
        }                                                                                 \
    }
TOVELIX_PIXELS(ColourPixels32)
TOVELIX_PIXELS(ColourPixels24)
TOVELIX_PIXELS(ChromaPixels32)
TOVELIX_PIXELS(ChromaPixels24)
#undef TOVELIX_PIXELS

#define TOVELIX_MATRIX(NAME)                                                                   \
    void NAME(const FramePlanes& planes, const MatrixCoefficients& matrix,                     \
              ChromaSubsampling subsampling, size_t width, uint32_t rowBegin, uint32_t rowEnd, \
              BYTE* destination, ptrdiff_t pitch) {                                            \
        const int across = subsampling.across == 2 ? 2 : 1;                                    \
        if (rowBegin >= rowEnd) {                                                              \
            return;                                                                            \
        }                                                                                      \
        if (!HWY_DYNAMIC_DISPATCH(MatrixVectorFits)(width, across, planes.lumaStep)) {         \
            NAME##Reference(planes, matrix, subsampling, width, rowBegin, rowEnd, destination, \
                            pitch);                                                            \
            return;                                                                            \
        }                                                                                      \
        const MatrixJob job{planes, matrix,   across, subsampling.down == 2 ? 2 : 1,           \
                            width,  rowBegin, rowEnd, destination,                             \
                            pitch};                                                            \
        HWY_DYNAMIC_DISPATCH(NAME##Vector)(job);                                               \
    }
TOVELIX_MATRIX(MatrixColour32)
TOVELIX_MATRIX(MatrixColour24)
TOVELIX_MATRIX(MatrixChroma32)
TOVELIX_MATRIX(MatrixChroma24)
#undef TOVELIX_MATRIX

void LumaRows32(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                ptrdiff_t pitch) {
    Run(HWY_DYNAMIC_DISPATCH(LumaRows32Vector),
        GreyJob(luma1, stride1, luma2, stride2, width, depth, 0, rowBegin, rowEnd, destination,
                pitch),
        LumaRows32Reference, luma1, stride1, luma2, stride2, width, depth, rowBegin, rowEnd,
        destination, pitch);
}
void LumaRows24(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                ptrdiff_t pitch) {
    Run(HWY_DYNAMIC_DISPATCH(LumaRows24Vector),
        GreyJob(luma1, stride1, luma2, stride2, width, depth, 0, rowBegin, rowEnd, destination,
                pitch),
        LumaRows24Reference, luma1, stride1, luma2, stride2, width, depth, rowBegin, rowEnd,
        destination, pitch);
}

void LumaDifferenceRows32(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                          ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                          uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {
    Run(HWY_DYNAMIC_DISPATCH(LumaDifferenceRows32Vector),
        GreyJob(luma1, stride1, luma2, stride2, width, depth, shift, rowBegin, rowEnd, destination,
                pitch),
        LumaDifferenceRows32Reference, luma1, stride1, luma2, stride2, width, depth, shift,
        rowBegin, rowEnd, destination, pitch);
}
void LumaDifferenceRows24(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                          ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                          uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {
    Run(HWY_DYNAMIC_DISPATCH(LumaDifferenceRows24Vector),
        GreyJob(luma1, stride1, luma2, stride2, width, depth, shift, rowBegin, rowEnd, destination,
                pitch),
        LumaDifferenceRows24Reference, luma1, stride1, luma2, stride2, width, depth, shift,
        rowBegin, rowEnd, destination, pitch);
}
#endif  // HWY_ONCE
