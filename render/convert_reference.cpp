#include "render/convert_reference.h"

#include <cstddef>
#include <cstdint>

#include "render/render_state.h"

using render::player;

namespace {

BYTE ClampByte(int32_t value) {
    if (value < 0) {
        return 0;
    }
    if (value > 255) {
        return 255;
    }
    return static_cast<BYTE>(value);
}

template <int bytesPerPixel>
void WritePixel(BYTE* pixel, BYTE byte0, BYTE byte1, BYTE byte2) {
    pixel[0] = byte0;
    pixel[1] = byte1;
    pixel[2] = byte2;
    if constexpr (bytesPerPixel == 4) {
        pixel[3] = 0;
    }
}

// L·65536 + t stays below 32 million in magnitude, so the sum never leaves 32 bits; the shift
// floors (gcc shifts signed values arithmetically), no half unit is added.
template <int bytesPerPixel>
void WriteColour(BYTE* pixel, int32_t luma, int32_t term0, int32_t term1, int32_t term2) {
    WritePixel<bytesPerPixel>(pixel, ClampByte((luma * 65536 + term0) >> 16),
                              ClampByte((luma * 65536 + term1) >> 16),
                              ClampByte((luma * 65536 + term2) >> 16));
}

// The samples of a plane by their index: bytes, or words of `depth` bits rounded to 8 bits.
struct Samples {
    const BYTE* plane;
    uint32_t depth;

    uint32_t Word(ptrdiff_t index) const {
        return plane[2 * index] | (uint32_t{plane[2 * index + 1]} << 8);
    }
    // The value the difference view works on: the sample at its own depth.
    uint32_t Full(ptrdiff_t index) const { return depth > 8 ? Word(index) : plane[index]; }
    int32_t operator[](ptrdiff_t index) const {
        if (depth <= 8) {
            return plane[index];
        }
        const uint32_t shift = depth - 8;
        const uint32_t rounded = (Word(index) + (1u << (shift - 1))) >> shift;
        return static_cast<int32_t>(rounded > 255 ? 255 : rounded);
    }
};

// An odd width or height leaves a last column or row of half blocks: their chroma sample
// still covers them (the planes round up), and the missing half is simply not there.
template <int bytesPerPixel, bool chromaOnly>
void ConvertBlocks(Samples luma, Samples secondChroma, Samples firstChroma, BYTE* destination,
                   ptrdiff_t pitch, int width, int height) {
    const int chromaWidth = (width + 1) / 2;
    for (int j = 0; j < (height + 1) / 2; ++j) {
        BYTE* top = destination + 2 * j * pitch;
        BYTE* bottom = top + pitch;
        const bool bottomRow = 2 * j + 1 < height;
        const ptrdiff_t lumaTop = static_cast<ptrdiff_t>(2 * j) * width;
        const ptrdiff_t lumaBottom = lumaTop + width;
        for (int i = 0; i < chromaWidth; ++i) {
            // The first chroma plane (U, whatever the file held first) drives byte 0, shown as
            // blue, and the second (V) byte 2, red, as they should; but each is weighed with the
            // other's coefficients (1.402 and 0.714 are V's, 0.344 and 1.772 U's), and 112853
            // is 1.722 · 65536 where 1.772 would give 116130. These are the colours the viewer has
            // always shown, which every fast path matches byte for byte: not a slip to correct here
            // alone.
            const int32_t d1 = firstChroma[j * chromaWidth + i] - 128;
            const int32_t d2 = secondChroma[j * chromaWidth + i] - 128;
            const int32_t term0 = 91881 * d1;
            const int32_t term1 = -46793 * d1 - 22544 * d2;
            const int32_t term2 = 112853 * d2;
            for (int x = 2 * i; x < 2 * i + 2 && x < width; ++x) {
                const int32_t upper = chromaOnly ? 128 : luma[lumaTop + x];
                WriteColour<bytesPerPixel>(top + x * bytesPerPixel, upper, term0, term1, term2);
                if (bottomRow) {
                    const int32_t lower = chromaOnly ? 128 : luma[lumaBottom + x];
                    WriteColour<bytesPerPixel>(bottom + x * bytesPerPixel, lower, term0, term1,
                                               term2);
                }
            }
        }
    }
}

// The shifted difference is compared before shifting: 255 << 31 does not fit in 32 bits.
BYTE AmplifiedDifference(uint32_t luma1, uint32_t luma2, unsigned shift) {
    const uint32_t difference = luma1 > luma2 ? luma1 - luma2 : luma2 - luma1;
    if (difference > (255u >> shift)) {
        return 255;
    }
    return static_cast<BYTE>(difference << shift);
}

template <int bytesPerPixel, bool difference>
void ConvertGrey(Samples luma1, Samples luma2, BYTE* destination, ptrdiff_t pitch, int width,
                 int height, bool secondSequence, unsigned shift) {
    for (int y = 0; y < height; ++y) {
        BYTE* row = destination + y * pitch;
        const ptrdiff_t first = static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const BYTE grey = static_cast<BYTE>(luma1[first + x]);
            WritePixel<bytesPerPixel>(row + x * bytesPerPixel, grey, grey, grey);
        }
        if (!secondSequence) {
            continue;
        }
        BYTE* right = row + width * bytesPerPixel;
        for (int x = 0; x < width; ++x) {
            const BYTE value = difference ? AmplifiedDifference(luma1.Full(first + x),
                                                                luma2.Full(first + x), shift)
                                          : static_cast<BYTE>(luma2[first + x]);
            WritePixel<bytesPerPixel>(right + x * bytesPerPixel, value, value, value);
        }
    }
}

template <int bytesPerPixel>
void ConvertFrameReference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                           const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                           BYTE* destination, LONG pitch) {
    const int width = player.frameWidth;
    const int height = player.frameHeight;
    const bool secondSequence = player.sequenceCount == 2;
    const unsigned shift = player.intensityShift % 32u;
    const uint32_t depth = static_cast<uint32_t>(ConvertedSampleDepth());
    BYTE* right = destination + width * bytesPerPixel;
    const Samples y1{luma1, depth};
    const Samples y2{luma2, depth};
    switch (player.viewMode) {
        case ModeLumaDifference:
            ConvertGrey<bytesPerPixel, true>(y1, y2, destination, pitch, width, height,
                                             secondSequence, shift);
            break;
        case ModeLuma:
            ConvertGrey<bytesPerPixel, false>(y1, y2, destination, pitch, width, height,
                                              secondSequence, shift);
            break;
        case ModeNormal:
            ConvertBlocks<bytesPerPixel, false>(y1, {secondChroma1, depth}, {firstChroma1, depth},
                                                destination, pitch, width, height);
            if (secondSequence) {
                ConvertBlocks<bytesPerPixel, false>(
                    y2, {secondChroma2, depth}, {firstChroma2, depth}, right, pitch, width, height);
            }
            break;
        case ModeChroma:
            ConvertBlocks<bytesPerPixel, true>(y1, {secondChroma1, depth}, {firstChroma1, depth},
                                               destination, pitch, width, height);
            if (secondSequence) {
                ConvertBlocks<bytesPerPixel, true>(
                    y2, {secondChroma2, depth}, {firstChroma2, depth}, right, pitch, width, height);
            }
            break;
        default:
            // A view this program does not know draws nothing rather than a guess.
            break;
    }
}

}  // namespace

int ConvertedSampleDepth() {
    const uint32_t depth = player.slots[0].format.bitDepth;
    return depth > 8 && depth <= 16 ? static_cast<int>(depth) : 8;
}

void ConvertFrame32Reference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                             const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                             BYTE* destination, LONG pitch) {
    ConvertFrameReference<4>(luma1, secondChroma1, firstChroma1, luma2, secondChroma2, firstChroma2,
                             destination, pitch);
}

void ConvertFrame24Reference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                             const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                             BYTE* destination, LONG pitch) {
    ConvertFrameReference<3>(luma1, secondChroma1, firstChroma1, luma2, secondChroma2, firstChroma2,
                             destination, pitch);
}
