// SPDX-License-Identifier: Apache-2.0
#include "sequence/sequence_format.h"

#include <strings.h>

namespace {

// The formats the viewer reads. The first row is the default (what nothing else decides); the
// first row of each layout and depth is the name told back to the user; the first of each layout
// says how the layout stores its planes.
constexpr PixelFormatRow kPixelFormats[] = {
    // name, layout, depth, chroma subsampling across and down, chroma storage, order, byte order
    // of deep samples, alias
    {"yuv420p", LayoutPlanar, 8, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian, false},
    {"yuv420p10le", LayoutPlanar, 10, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yuv420p12le", LayoutPlanar, 12, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yuv420p16le", LayoutPlanar, 16, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yv12", LayoutPlanarSwapped, 8, 2, 2, ChromaPlanar, ChromaOrderVU, SamplesLittleEndian, false},
    {"nv12", LayoutSemiPlanar, 8, 2, 2, ChromaSemiPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"nv21", LayoutSemiPlanarSwapped, 8, 2, 2, ChromaSemiPlanar, ChromaOrderVU, SamplesLittleEndian,
     false},
    {"yuv422p", LayoutPlanar422, 8, 2, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian, false},
    {"yuv422p10le", LayoutPlanar422, 10, 2, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yuv422p12le", LayoutPlanar422, 12, 2, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yuv422p16le", LayoutPlanar422, 16, 2, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yuv444p", LayoutPlanar444, 8, 1, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian, false},
    {"yuv444p10le", LayoutPlanar444, 10, 1, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yuv444p12le", LayoutPlanar444, 12, 1, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"yuv444p16le", LayoutPlanar444, 16, 1, 1, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian,
     false},
    {"gray", LayoutGray, 8, 2, 2, ChromaNone, ChromaOrderUV, SamplesLittleEndian, false},
    {"gray10le", LayoutGray, 10, 2, 2, ChromaNone, ChromaOrderUV, SamplesLittleEndian, false},
    {"gray12le", LayoutGray, 12, 2, 2, ChromaNone, ChromaOrderUV, SamplesLittleEndian, false},
    {"gray16le", LayoutGray, 16, 2, 2, ChromaNone, ChromaOrderUV, SamplesLittleEndian, false},
    {"yuyv422", LayoutPackedYuyv, 8, 2, 1, ChromaPacked, ChromaOrderUV, SamplesLittleEndian, false},
    {"uyvy422", LayoutPackedUyvy, 8, 2, 1, ChromaPacked, ChromaOrderUV, SamplesLittleEndian, false},
    {"yuv420p10be", LayoutPlanarBe, 10, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesBigEndian, false},
    {"yuv420p12be", LayoutPlanarBe, 12, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesBigEndian, false},
    {"yuv420p16be", LayoutPlanarBe, 16, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesBigEndian, false},
    {"yuv422p10be", LayoutPlanar422Be, 10, 2, 1, ChromaPlanar, ChromaOrderUV, SamplesBigEndian,
     false},
    {"yuv422p12be", LayoutPlanar422Be, 12, 2, 1, ChromaPlanar, ChromaOrderUV, SamplesBigEndian,
     false},
    {"yuv422p16be", LayoutPlanar422Be, 16, 2, 1, ChromaPlanar, ChromaOrderUV, SamplesBigEndian,
     false},
    {"yuv444p10be", LayoutPlanar444Be, 10, 1, 1, ChromaPlanar, ChromaOrderUV, SamplesBigEndian,
     false},
    {"yuv444p12be", LayoutPlanar444Be, 12, 1, 1, ChromaPlanar, ChromaOrderUV, SamplesBigEndian,
     false},
    {"yuv444p16be", LayoutPlanar444Be, 16, 1, 1, ChromaPlanar, ChromaOrderUV, SamplesBigEndian,
     false},
    {"gray10be", LayoutGrayBe, 10, 2, 2, ChromaNone, ChromaOrderUV, SamplesBigEndian, false},
    {"gray12be", LayoutGrayBe, 12, 2, 2, ChromaNone, ChromaOrderUV, SamplesBigEndian, false},
    {"gray16be", LayoutGrayBe, 16, 2, 2, ChromaNone, ChromaOrderUV, SamplesBigEndian, false},
    {"i420", LayoutPlanar, 8, 2, 2, ChromaPlanar, ChromaOrderUV, SamplesLittleEndian, true},
};

// ffmpeg's names of the pixel formats the viewer does not show: packed YUV other than yuyv422 and
// uyvy422, 4:1:0 to 4:4:4 other than the rows above, alpha, grey at other depths, RGB, and the
// depths it does not read. A name that carries one is refused rather than read as 4:2:0 and
// shown garbled. A format the viewer learns to show moves from here into a row of kPixelFormats.
constexpr const char* kUnshownPixelFormats[] = {
    // Packed YUV.
    "yvyu422", "uyyvyy411", "y210le", "y210be", "y212le", "y212be", "y216le", "y216be", "xv30le",
    "xv30be", "xv36le", "xv36be", "xv48le", "xv48be", "vuya", "vuyx", "ayuv", "ayuv64le",
    "ayuv64be", "uyva", "vyu444", "v30xle", "v30xbe",
    // Planar YUV other than 4:2:0, and the 4:2:0 depths and byte orders not read.
    "yuv410p", "yuv411p", "yuv440p", "yuvj411p", "yuvj420p", "yuvj422p", "yuvj440p", "yuvj444p",
    "yuv420p9le", "yuv420p9be", "yuv420p14le", "yuv420p14be", "yuv422p9le", "yuv422p9be",
    "yuv422p14le", "yuv422p14be", "yuv440p10le", "yuv440p10be", "yuv440p12le", "yuv440p12be",
    "yuv444p9le", "yuv444p9be", "yuv444p14le", "yuv444p14be", "yuva420p", "yuva422p", "yuva444p",
    "yuva420p9le", "yuva420p10le", "yuva420p16le", "yuva422p10le", "yuva422p12le", "yuva422p16le",
    "yuva444p10le", "yuva444p12le", "yuva444p16le",
    // Semi-planar other than 8-bit 4:2:0.
    "nv16", "nv20le", "nv20be", "nv24", "nv42", "p010le", "p010be", "p012le", "p012be", "p016le",
    "p016be", "p210le", "p210be", "p212le", "p212be", "p216le", "p216be", "p410le", "p410be",
    "p412le", "p412be", "p416le", "p416be",
    // Grey.
    "gray9le", "gray9be", "gray14le", "gray14be", "grayf32le", "grayf32be", "ya8", "ya16le",
    "ya16be", "monow", "monob",
    // RGB, packed and planar.
    "rgb24", "bgr24", "rgba", "bgra", "argb", "abgr", "rgb0", "bgr0", "rgb48le", "rgb48be",
    "bgr48le", "bgr48be", "rgba64le", "rgba64be", "bgra64le", "bgra64be", "rgb565le", "rgb565be",
    "bgr565le", "bgr565be", "rgb555le", "rgb555be", "bgr555le", "bgr555be", "rgb444le", "rgb444be",
    "bgr444le", "bgr444be", "rgb8", "bgr8", "rgb4", "bgr4", "x2rgb10le", "x2bgr10le", "gbrp",
    "gbrp9le", "gbrp10le", "gbrp10be", "gbrp12le", "gbrp12be", "gbrp14le", "gbrp16le", "gbrp16be",
    "gbrap", "gbrap10le", "gbrap12le", "gbrap16le", "gbrpf32le", "gbrapf32le", "pal8", "xyz12le",
    "xyz12be"};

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

const PixelFormatRow* FindPixelFormat(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const PixelFormatRow& row : kPixelFormats) {
        if (strcasecmp(name, row.name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

const PixelFormatRow& LayoutRow(SampleLayout layout) {
    for (const PixelFormatRow& row : kPixelFormats) {
        if (row.layout == layout) {
            return row;
        }
    }
    // A layout outside the enumeration is never settled (FormatIsValid refuses it); read as
    // the first row it cannot lead anywhere past a plane.
    return kPixelFormats[0];
}

std::string PixelFormatNames() {
    std::string names;
    for (const PixelFormatRow& row : kPixelFormats) {
        if (!row.alias) {
            names += names.empty() ? "" : ", ";
            names += row.name;
        }
    }
    return names;
}

FrameGeometry GeometryOf(const SequenceFormat& format) {
    const PixelFormatRow& row = LayoutRow(format.layout);
    FrameGeometry g;
    g.chromaWidth = (format.width + row.chromaSubsamplingX - 1) / row.chromaSubsamplingX;
    g.chromaHeight = (format.height + row.chromaSubsamplingY - 1) / row.chromaSubsamplingY;
    g.lumaSamples = static_cast<uint64_t>(format.width) * format.height;
    g.chromaSamples = static_cast<uint64_t>(g.chromaWidth) * g.chromaHeight;
    g.bytesPerSample = format.bitDepth > 8 ? 2 : 1;
    g.lumaBytes = g.lumaSamples * g.bytesPerSample;
    g.chromaBytes = g.chromaSamples * g.bytesPerSample;
    g.frameBytes = g.lumaBytes + (row.storage == ChromaNone ? 0 : 2 * g.chromaBytes);
    return g;
}

bool FormatIsValid(const SequenceFormat& format) {
    const bool sidesInRange =
        format.width >= kMinimumPictureSide && format.width <= kMaximumPictureSide &&
        format.height >= kMinimumPictureSide && format.height <= kMaximumPictureSide;
    // Planar samples of any depth from 9 to 16 bits are read and shown alike (y4m files have
    // them all); the other layouts have the depths of their names.
    const bool planarDepth = IsPlanarYuv(format.layout) && !StoresBigEndian(format.layout) &&
                             format.bitDepth >= 8 && format.bitDepth <= 16;
    // Packed pixel pairs need an even width: a row is whole pairs.
    const bool wholePairs =
        LayoutRow(format.layout).storage != ChromaPacked || format.width % 2 == 0;
    return sidesInRange && wholePairs &&
           (planarDepth || PixelFormatNameOf(format.layout, format.bitDepth) != nullptr);
}

StoredPlanes StoredPlanesOf(const SequenceFormat& format) {
    const PixelFormatRow& row = LayoutRow(format.layout);
    const FrameGeometry g = GeometryOf(format);
    StoredPlanes stored;
    StoredPlane& luma = stored.plane[stored.count++];
    luma.rowBytes = uint64_t{format.width} * g.bytesPerSample;
    luma.width = format.width;
    luma.height = format.height;
    if (row.storage == ChromaNone) {
        return stored;
    }
    if (row.storage == ChromaPacked) {
        luma.rowBytes *= 2;
        luma.componentCount = 3;
        const bool lumaFirst = format.layout == LayoutPackedYuyv;
        luma.components[0] = lumaFirst ? ComponentY : ComponentU;
        luma.components[1] = lumaFirst ? ComponentU : ComponentY;
        luma.components[2] = ComponentV;
        return stored;
    }
    const PlaneComponent first = row.order == ChromaOrderVU ? ComponentV : ComponentU;
    const PlaneComponent second = row.order == ChromaOrderVU ? ComponentU : ComponentV;
    StoredPlane chroma;
    chroma.offset = g.lumaBytes;
    chroma.rowBytes = uint64_t{g.chromaWidth} * g.bytesPerSample;
    chroma.width = g.chromaWidth;
    chroma.height = g.chromaHeight;
    chroma.components[0] = first;
    if (row.storage == ChromaSemiPlanar) {
        chroma.rowBytes *= 2;
        chroma.componentCount = 2;
        chroma.components[1] = second;
        stored.plane[stored.count++] = chroma;
        return stored;
    }
    stored.plane[stored.count++] = chroma;
    chroma.offset += g.chromaBytes;
    chroma.components[0] = second;
    stored.plane[stored.count++] = chroma;
    return stored;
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
    const PixelFormatRow* row = FindPixelFormat(text);
    if (row == nullptr) {
        return false;
    }
    *layout = row->layout;
    *bitDepth = row->bitDepth;
    return true;
}

const char* PixelFormatNameOf(SampleLayout layout, uint32_t bitDepth) {
    for (const PixelFormatRow& row : kPixelFormats) {
        if (row.layout == layout && row.bitDepth == bitDepth) {
            return row.name;
        }
    }
    return nullptr;
}

bool IsUnshownPixelFormatName(const char* text) {
    if (text == nullptr) {
        return false;
    }
    for (const char* name : kUnshownPixelFormats) {
        if (strcasecmp(text, name) == 0) {
            return true;
        }
    }
    return false;
}
