// SPDX-License-Identifier: Apache-2.0
// The picture size and sample layout of a raw sequence, and the byte geometry of one of its
// frames. A frame is the luma plane, then the chroma of the layout: two planes (planar), one
// plane of interleaved pairs (semi-planar), within the luma's samples (packed pixel pairs) or
// none (gray). Chroma is subsampled as the layout's row of the pixel-format table says (4:2:0,
// 4:2:2 or 4:4:4), rounded up for odd sizes, as ffmpeg lays such frames out. Samples deeper
// than 8 bits are 16-bit words holding the value in their low bits, little-endian unless the
// layout says big-endian.
#pragma once

#include <cstdint>
#include <string>

// The layouts of frames the viewer reads; each is one or more rows (one per depth) of the
// pixel-format table, which says how it stores its planes.
enum SampleLayout : int32_t {
    LayoutPlanar = 0,             // Y, U, V (I420, yuv420p and its deep forms)
    LayoutPlanarSwapped = 1,      // Y, V, U (YV12)
    LayoutSemiPlanar = 2,         // Y, then U V pairs (NV12)
    LayoutSemiPlanarSwapped = 3,  // Y, then V U pairs (NV21)
    LayoutPlanar422 = 4,          // Y, U, V, chroma halved across only (yuv422p)
    LayoutPlanar444 = 5,          // Y, U, V, chroma at every sample (yuv444p)
    LayoutGray = 6,               // Y alone (gray, 4:0:0): shown with chroma at its midpoint
    LayoutPackedYuyv = 7,         // Y0 U Y1 V for each pixel pair, 4:2:2 (yuyv422)
    LayoutPackedUyvy = 8,         // U Y0 V Y1 for each pixel pair, 4:2:2 (uyvy422)
    // The deep planar layouts with big-endian words (yuv420p10be ...), read into the planes as
    // little-endian ones.
    LayoutPlanarBe = 9,
    LayoutPlanar422Be = 10,
    LayoutPlanar444Be = 11,
    LayoutGrayBe = 12,
};

// The planar layouts: Y, U and V planes, chroma subsampled as the layout's row says.
inline bool IsPlanarYuv(SampleLayout layout) {
    return layout == LayoutPlanar || layout == LayoutPlanar422 || layout == LayoutPlanar444 ||
           layout == LayoutGray || layout == LayoutPlanarBe || layout == LayoutPlanar422Be ||
           layout == LayoutPlanar444Be || layout == LayoutGrayBe;
}

// How a frame stores its chroma: two planes, one plane of pairs, within the luma's samples, or
// not at all (gray: the viewer's chroma planes then hold the midpoint, 4:2:0 in shape, so that
// every view converts them as it converts 4:2:0).
enum ChromaStorage : int32_t {
    ChromaPlanar = 0,
    ChromaSemiPlanar = 1,
    ChromaPacked = 2,
    ChromaNone = 3,
};

// Which chroma comes first, as a plane of its own or in each pair.
enum ChromaOrder : int32_t {
    ChromaOrderUV = 0,
    ChromaOrderVU = 1,
};

// The byte order of samples deeper than 8 bits (8-bit samples have none: the rows say little).
enum SampleEndianness : int32_t {
    SamplesLittleEndian = 0,
    SamplesBigEndian = 1,
};

// One row of the pixel-format table (sequence_format.cpp): a format the viewer reads, named as
// ffmpeg names it. Adding a layout is adding its row; every place that names, parses, loads or
// measures formats reads the table.
struct PixelFormatRow {
    const char* name;
    SampleLayout layout;
    uint32_t bitDepth;
    // Luma samples per chroma sample across and down (2 and 2: 4:2:0), rounded up at odd sizes.
    uint32_t chromaSubsamplingX;
    uint32_t chromaSubsamplingY;
    ChromaStorage storage;
    ChromaOrder order;
    SampleEndianness endianness;
    // Another name of a listed row (i420 for yuv420p): read, but neither listed nor told back.
    bool alias;
};

// The row of an ffmpeg pixel-format name, without regard to case; nullptr when the viewer does
// not read it.
const PixelFormatRow* FindPixelFormat(const char* name);
// The first row of a layout: how it stores its planes, whatever the depth. Every layout has one.
const PixelFormatRow& LayoutRow(SampleLayout layout);
// The names the viewer reads, in table order, parted by ", ", aliases left out:
// "yuv420p, yuv420p10le, ..., gray16be".
std::string PixelFormatNames();

// Chroma stored as one plane of pairs.
inline bool IsSemiPlanar(SampleLayout layout) {
    return LayoutRow(layout).storage == ChromaSemiPlanar;
}
// V stored before U, in its own plane or first in each pair.
inline bool StoresVFirst(SampleLayout layout) {
    return LayoutRow(layout).order == ChromaOrderVU;
}
// Samples stored as big-endian words.
inline bool StoresBigEndian(SampleLayout layout) {
    return LayoutRow(layout).endianness == SamplesBigEndian;
}
// The file holds no chroma at all (gray).
inline bool StoresNoChroma(SampleLayout layout) {
    return LayoutRow(layout).storage == ChromaNone;
}
// The chroma subsampling in words: "4:4:4", "4:2:2" or "4:2:0" (gray's 4:2:0-shaped
// midpoint planes say "4:2:0"; callers name gray themselves).
inline const char* ChromaSubsamplingText(SampleLayout layout) {
    const PixelFormatRow& row = LayoutRow(layout);
    return row.chromaSubsamplingX == 1 ? "4:4:4" : row.chromaSubsamplingY == 1 ? "4:2:2" : "4:2:0";
}

struct SequenceFormat {
    uint32_t width = 0;  // 0: not settled
    uint32_t height = 0;
    SampleLayout layout = LayoutPlanar;
    uint32_t bitDepth = 8;  // 8 to 16 with the planar layouts (10, 12, 16 by name), else 8
};

inline bool operator==(const SequenceFormat& a, const SequenceFormat& b) {
    return a.width == b.width && a.height == b.height && a.layout == b.layout &&
           a.bitDepth == b.bitDepth;
}
inline bool operator!=(const SequenceFormat& a, const SequenceFormat& b) {
    return !(a == b);
}

// The two sizes the viewer has always known by name.
struct PictureSize {
    uint32_t width;
    uint32_t height;
};
constexpr PictureSize kCifSize{352, 288};
constexpr PictureSize kQcifSize{176, 144};

// The smallest and largest width and height a sequence may have.
constexpr uint32_t kMinimumPictureSide = 2;
constexpr uint32_t kMaximumPictureSide = 16384;

// Byte sizes of one frame of `format`. Sample counts are per plane; the semi-planar chroma
// plane holds chromaSamples pairs.
struct FrameGeometry {
    uint32_t chromaWidth = 0;   // width over the layout's subsampling across, rounded up
    uint32_t chromaHeight = 0;  // height over its subsampling down, rounded up
    uint64_t lumaSamples = 0;
    uint64_t chromaSamples = 0;   // of one chroma component
    uint32_t bytesPerSample = 1;  // 1, or 2 above 8 bits
    uint64_t lumaBytes = 0;
    uint64_t chromaBytes = 0;  // of one chroma component, wherever it is stored (or shown)
    uint64_t frameBytes = 0;   // as stored: the luma alone for gray
};

FrameGeometry GeometryOf(const SequenceFormat& format);

// What a plane holds. The values index the Y, U, V triples of the measures.
enum PlaneComponent : int32_t {
    ComponentY = 0,
    ComponentU = 1,
    ComponentV = 2,
};

// One plane as a frame of a format stores it: one component, or the interleaved pairs of two.
struct StoredPlane {
    uint64_t offset = 0;  // bytes from the frame's start
    uint64_t rowBytes = 0;
    uint32_t width = 0;  // samples of each component in a row
    uint32_t height = 0;
    // 2 for chroma pairs; 3 for packed 4:2:2, whose Y, U, V take 4 bytes a pixel pair, in the
    // order of the components with Y standing for both of the pair's (yuyv422: Y U V).
    uint32_t componentCount = 1;
    PlaneComponent components[3] = {ComponentY, ComponentY, ComponentY};  // in stored order
};

// The planes of one frame of `format`, in file order, after its layout's row.
struct StoredPlanes {
    StoredPlane plane[3];
    uint32_t count = 0;
};
StoredPlanes StoredPlanesOf(const SequenceFormat& format);

// Whether width and height both lie in kMinimumPictureSide..kMaximumPictureSide and the depth
// is one the layout has (8 to 16 bits for the planar layouts, 8 otherwise).
bool FormatIsValid(const SequenceFormat& format);

// The largest sample value of the depth: 255, 1023, 4095 or 65535.
uint32_t PeakSampleValue(uint32_t bitDepth);

// Reads "WIDTHxHEIGHT" (x, X or * between; decimal digits only, nothing before or after). The
// numbers are not range-checked here, only kept from overflowing (a value past 99999999 fails).
bool ParseSizeText(const char* text, uint32_t* width, uint32_t* height);

// Reads an ffmpeg pixel-format name of the table, without regard to case (PixelFormatNames(),
// and i420). Sets layout and depth.
bool ParsePixelFormatName(const char* text, SampleLayout* layout, uint32_t* bitDepth);

// Whether `text` is, without regard to case, the ffmpeg name of a pixel format the viewer does
// not show (yvyu422, gray9le, rgb24, yuv440p, p010le, ...): a name that carries one is refused.
bool IsUnshownPixelFormatName(const char* text);

// The ffmpeg name of a layout and depth ("yuv420p10le", "nv12"), or nullptr for none.
const char* PixelFormatNameOf(SampleLayout layout, uint32_t bitDepth);
