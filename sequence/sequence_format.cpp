/*
 * Ties the names, layouts, depths and sizes of raw 4:2:0 pictures together and derives the byte
 * sizes of a frame from them. One constant table serves both directions: ParsePixelFormatName
 * searches it by name, PixelFormatNameOf by layout and depth, and FormatIsValid refuses a pair the
 * table lacks. Nothing here keeps state between calls, and the two public parsers write their
 * outputs only once the whole text is accepted.
 */
#include "sequence/sequence_format.h"

#include <strings.h>

namespace {

struct PixelFormatEntry {
    const char* name;
    SampleLayout layout;
    uint32_t bitDepth;
};

// The first entry of each layout and depth is the name reported back to the user.
constexpr PixelFormatEntry kPixelFormats[] = {
    {"yuv420p", LayoutPlanar, 8},         {"yuv420p10le", LayoutPlanar, 10},
    {"yuv420p12le", LayoutPlanar, 12},    {"yuv420p16le", LayoutPlanar, 16},
    {"yv12", LayoutPlanarSwapped, 8},     {"nv12", LayoutSemiPlanar, 8},
    {"nv21", LayoutSemiPlanarSwapped, 8}, {"i420", LayoutPlanar, 8},
};

// Reads a run of decimal digits; fails on none, or on more than eight (no picture side comes
// near that, and it keeps the value far from overflowing).
const char* ParseSide(const char* text, uint32_t* value) {
    uint32_t result = 0;
    int digits = 0;
    while (*text >= '0' && *text <= '9') {
        // Leading zeros count towards the limit, so "000000352" fails although its value is small.
        if (++digits > 8) {
            return nullptr;
        }
        result = result * 10 + static_cast<uint32_t>(*text - '0');
        ++text;
    }
    if (digits == 0) {
        return nullptr;
    }
    *value = result;
    return text;
}

}  // namespace

FrameGeometry GeometryOf(const SequenceFormat& format) {
    FrameGeometry g;
    // Odd sides round up: 5x3 at 10 bits has 3x2 chroma, so 15 luma and 6 chroma samples, 30 and
    // 12 bytes, and a frame of 30 + 2 * 12 = 54 bytes.
    g.chromaWidth = (format.width + 1) / 2;
    g.chromaHeight = (format.height + 1) / 2;
    // Widened before multiplying, because the sides are not checked here and a 32-bit product
    // could wrap.
    g.lumaSamples = static_cast<uint64_t>(format.width) * format.height;
    g.chromaSamples = static_cast<uint64_t>(g.chromaWidth) * g.chromaHeight;
    g.bytesPerSample = format.bitDepth > 8 ? 2 : 1;
    g.lumaBytes = g.lumaSamples * g.bytesPerSample;
    g.chromaBytes = g.chromaSamples * g.bytesPerSample;
    g.frameBytes = g.lumaBytes + 2 * g.chromaBytes;
    return g;
}

bool FormatIsValid(const SequenceFormat& format) {
    const bool sidesInRange =
        format.width >= kMinimumPictureSide && format.width <= kMaximumPictureSide &&
        format.height >= kMinimumPictureSide && format.height <= kMaximumPictureSide;
    // The table lookup is the depth check: nv12 at 10 bits has no entry and is refused whatever
    // its size.
    return sidesInRange && PixelFormatNameOf(format.layout, format.bitDepth) != nullptr;
}

uint32_t PeakSampleValue(uint32_t bitDepth) {
    // The depth must be below 32 for the shift to be defined; 10 gives 1024 - 1 = 1023.
    return (1u << bitDepth) - 1;
}

bool ParseSizeText(const char* text, uint32_t* width, uint32_t* height) {
    if (text == nullptr) {
        return false;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    const char* rest = ParseSide(text, &w);
    if (rest == nullptr || (*rest != 'x' && *rest != 'X' && *rest != '*')) {
        return false;
    }
    rest = ParseSide(rest + 1, &h);
    // ParseSide stops at the first non-digit, so the end is tested here: "352x288p" leaves "p" and
    // fails.
    if (rest == nullptr || *rest != '\0') {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

bool ParsePixelFormatName(const char* text, SampleLayout* layout, uint32_t* bitDepth) {
    if (text == nullptr) {
        return false;
    }
    for (const PixelFormatEntry& entry : kPixelFormats) {
        if (strcasecmp(text, entry.name) == 0) {
            *layout = entry.layout;
            *bitDepth = entry.bitDepth;
            return true;
        }
    }
    return false;
}

const char* PixelFormatNameOf(SampleLayout layout, uint32_t bitDepth) {
    for (const PixelFormatEntry& entry : kPixelFormats) {
        if (entry.layout == layout && entry.bitDepth == bitDepth) {
            return entry.name;
        }
    }
    return nullptr;
}
