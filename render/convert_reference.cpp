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

// An odd width or height leaves a last column or row of half blocks: their chroma sample
// still covers them (the planes round up), and the missing half is simply not there.
template <int bytesPerPixel, bool chromaOnly>
void ConvertBlocks(const BYTE* luma, const BYTE* secondChroma, const BYTE* firstChroma,
                   BYTE* destination, ptrdiff_t pitch, int width, int height) {
    const int chromaWidth = (width + 1) / 2;
    for (int j = 0; j < (height + 1) / 2; ++j) {
        BYTE* top = destination + 2 * j * pitch;
        BYTE* bottom = top + pitch;
        const bool bottomRow = 2 * j + 1 < height;
        const BYTE* lumaTop = luma + static_cast<ptrdiff_t>(2 * j) * width;
        const BYTE* lumaBottom = lumaTop + width;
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
                const int32_t upper = chromaOnly ? 128 : lumaTop[x];
                WriteColour<bytesPerPixel>(top + x * bytesPerPixel, upper, term0, term1, term2);
                if (bottomRow) {
                    const int32_t lower = chromaOnly ? 128 : lumaBottom[x];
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

uint32_t Word(const BYTE* words, ptrdiff_t index) {
    return words[2 * index] | (uint32_t{words[2 * index + 1]} << 8);
}

// With full-depth luma given, the difference is taken between those samples instead.
template <int bytesPerPixel, bool difference>
void ConvertGrey(const BYTE* luma1, const BYTE* luma2, const BYTE* deepLuma1, const BYTE* deepLuma2,
                 BYTE* destination, ptrdiff_t pitch, int width, int height, bool secondSequence,
                 unsigned shift) {
    const bool deep = deepLuma1 != nullptr && deepLuma2 != nullptr;
    for (int y = 0; y < height; ++y) {
        BYTE* row = destination + y * pitch;
        const BYTE* row1 = luma1 + static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            WritePixel<bytesPerPixel>(row + x * bytesPerPixel, row1[x], row1[x], row1[x]);
        }
        if (!secondSequence) {
            continue;
        }
        const BYTE* row2 = luma2 + static_cast<ptrdiff_t>(y) * width;
        BYTE* right = row + width * bytesPerPixel;
        const ptrdiff_t first = static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            BYTE value = row2[x];
            if (difference) {
                value = deep ? AmplifiedDifference(Word(deepLuma1, first + x),
                                                   Word(deepLuma2, first + x), shift)
                             : AmplifiedDifference(row1[x], row2[x], shift);
            }
            WritePixel<bytesPerPixel>(right + x * bytesPerPixel, value, value, value);
        }
    }
}

template <int bytesPerPixel>
void ConvertFrameReference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                           const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                           const BYTE* deepLuma1, const BYTE* deepLuma2, BYTE* destination,
                           LONG pitch) {
    const int width = player.frameWidth;
    const int height = player.frameHeight;
    const bool secondSequence = player.sequenceCount == 2;
    const unsigned shift = player.intensityShift % 32u;
    BYTE* right = destination + width * bytesPerPixel;
    switch (player.viewMode) {
        case ModeLumaDifference:
            ConvertGrey<bytesPerPixel, true>(luma1, luma2, deepLuma1, deepLuma2, destination, pitch,
                                             width, height, secondSequence, shift);
            break;
        case ModeLuma:
            ConvertGrey<bytesPerPixel, false>(luma1, luma2, nullptr, nullptr, destination, pitch,
                                              width, height, secondSequence, shift);
            break;
        case ModeNormal:
            ConvertBlocks<bytesPerPixel, false>(luma1, secondChroma1, firstChroma1, destination,
                                                pitch, width, height);
            if (secondSequence) {
                ConvertBlocks<bytesPerPixel, false>(luma2, secondChroma2, firstChroma2, right,
                                                    pitch, width, height);
            }
            break;
        case ModeChroma:
            ConvertBlocks<bytesPerPixel, true>(luma1, secondChroma1, firstChroma1, destination,
                                               pitch, width, height);
            if (secondSequence) {
                ConvertBlocks<bytesPerPixel, true>(luma2, secondChroma2, firstChroma2, right, pitch,
                                                   width, height);
            }
            break;
        default:
            // A view this program does not know draws nothing rather than a guess.
            break;
    }
}

}  // namespace

void ConvertFrame32Reference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                             const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                             const BYTE* deepLuma1, const BYTE* deepLuma2, BYTE* destination,
                             LONG pitch) {
    ConvertFrameReference<4>(luma1, secondChroma1, firstChroma1, luma2, secondChroma2, firstChroma2,
                             deepLuma1, deepLuma2, destination, pitch);
}

void ConvertFrame24Reference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                             const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                             const BYTE* deepLuma1, const BYTE* deepLuma2, BYTE* destination,
                             LONG pitch) {
    ConvertFrameReference<3>(luma1, secondChroma1, firstChroma1, luma2, secondChroma2, firstChroma2,
                             deepLuma1, deepLuma2, destination, pitch);
}
