// SPDX-License-Identifier: Apache-2.0
// make_demo: writes a pair of sequences to compare with the viewer.
//
//   make_demo [--size WxH] [--frames N] [--pix-fmt FMT] [--y4m [--frame-params TEXT]]
//             FOLDER [FRAMES]
//
// FOLDER/original.* is a moving, colourful test pattern (colour bars, a rolling luma wave under
// drifting hues, a bouncing disc and a progress bar along the bottom). FOLDER/decoded.* is the
// same pattern degraded the way a lossy codec degrades it: fine detail quantised per 8 x 8
// block, chroma smeared within its blocks, a little noise, and a picture shifted by a few pixels
// in a short run of frames, so that the difference view has something to show.
// With neither --size nor --pix-fmt the pair is 8-bit planar CIF, original.cif and decoded.cif.
// Otherwise the names say the format the way the viewer reads it: original_1920x1080.yuv,
// original_1280x720_yuv420p10le.yuv. FMT is any layout the viewer shows (yuv420p, yuv422p10be,
// yuv444p16le, gray12le, yuyv422, nv12, ...); deep samples are the 8-bit pattern scaled up
// (v << (depth - 8)), in the byte order the name says. Chroma is drawn at the layout's own
// resolution; gray has none.
// N (or FRAMES) defaults to 300 (ten seconds at 30 frames a second).
// With --y4m the pair is original.y4m and decoded.y4m, whose headers say the size, the format
// (planar 4:2:0, 4:2:2, 4:4:4 or mono, little-endian at any of the depths above) and the rate of
// 30 frames a second. --frame-params TEXT puts TEXT on the FRAME line of every second frame
// ("FRAME Ixyz"), so that the frames lie at uneven distances, as they do in streams whose
// frames carry parameters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "sequence/sequence_format.h"
#include "sequence/y4m.h"

namespace {

constexpr int block = 8;
constexpr double pi = 3.14159265358979323846;

// Frames in which the decoded picture is displaced, as a codec's bad motion vector would do.
constexpr int shiftFirst = 120;
constexpr int shiftLast = 129;
constexpr int shiftPixels = 3;

// One frame's 8-bit planes, chroma at the layout's own subsampling (none for gray). The
// pattern is drawn in CIF's proportions and stretched to the size asked for, so that every size
// shows the same picture.
struct Frame {
    explicit Frame(const SequenceFormat& format)
        : width(static_cast<int>(format.width)),
          height(static_cast<int>(format.height)),
          subsamplingX(static_cast<int>(LayoutRow(format.layout).chromaSubsamplingX)),
          subsamplingY(static_cast<int>(LayoutRow(format.layout).chromaSubsamplingY)),
          hasChroma(!StoresNoChroma(format.layout)),
          chromaWidth(hasChroma ? (width + subsamplingX - 1) / subsamplingX : 0),
          chromaHeight(hasChroma ? (height + subsamplingY - 1) / subsamplingY : 0),
          luma(static_cast<size_t>(width) * height),
          firstChroma(static_cast<size_t>(chromaWidth) * chromaHeight),
          secondChroma(firstChroma.size()) {}
    int width;
    int height;
    int subsamplingX;
    int subsamplingY;
    bool hasChroma;
    int chromaWidth;
    int chromaHeight;
    std::vector<uint8_t> luma;
    std::vector<uint8_t> firstChroma;
    std::vector<uint8_t> secondChroma;
};

uint8_t Clamp(double value) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value + 0.5), 0, 255));
}

// Studio-range colour bars: white, yellow, cyan, green, magenta, red, blue, black.
struct BarColour {
    uint8_t y, first, second;
};
constexpr BarColour bars[] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                              {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};

void DrawPattern(int frame, int frameCount, Frame& out) {
    const int width = out.width;
    const int height = out.height;
    // CIF units per pixel: exactly 1 at CIF.
    const double ux = 352.0 / width;
    const double uy = 288.0 / height;
    const int barRows = std::max(1, 32 * height / 288);
    const int progressRows = std::max(1, 12 * height / 288);
    const double discX = (176 + 120 * std::sin(frame / 30.0)) / ux;
    const double discY = (144 + 80 * std::cos(frame / 23.0)) / uy;
    const int progress = frameCount > 1 ? frame * width / (frameCount - 1) : width;
    // The wave is separable: one sine per column and one cosine per row keep the tool quick.
    std::vector<double> columnWave(width);
    std::vector<double> rowWave(height);
    for (int x = 0; x < width; ++x) {
        columnWave[x] = 70 * std::sin((x * ux + 3 * frame) / 18.0);
    }
    for (int y = 0; y < height; ++y) {
        rowWave[y] = std::cos((y * uy - 2 * frame) / 24.0);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double value;
            if (y < barRows) {
                value = bars[x * 8 / width].y;
            } else if (y >= height - progressRows) {
                value = x <= progress ? 235 : 16;
            } else {
                value = 128 + columnWave[x] * rowWave[y];
                const double dx = (x - discX) * ux;
                const double dy = (y - discY) * uy;
                if (dx * dx + dy * dy < 36 * 36) {
                    value = 235 - 0.03 * (dx * dx + dy * dy);
                }
            }
            out.luma[static_cast<size_t>(y) * width + x] = Clamp(value);
        }
    }
    const int chromaWidth = out.chromaWidth;
    // CIF units per chroma sample, halved: exactly ux and uy for 4:2:0, whose chroma keeps the
    // arithmetic (and so the bytes) it has always had.
    const double cux = ux * out.subsamplingX / 2;
    const double cuy = uy * out.subsamplingY / 2;
    for (int j = 0; j < out.chromaHeight; ++j) {
        const int lumaRow = out.subsamplingY * j;
        for (int i = 0; i < chromaWidth; ++i) {
            double first;
            double second;
            if (lumaRow < barRows) {
                first = bars[i * 8 / chromaWidth].first;
                second = bars[i * 8 / chromaWidth].second;
            } else if (lumaRow >= height - progressRows) {
                first = 128;
                second = 128;
            } else {
                first = 128 + 90 * std::cos(2 * pi * (i * cux / 176.0 + frame / 150.0));
                second = 128 + 90 * std::sin(2 * pi * (j * cuy / 144.0 + frame / 100.0));
            }
            out.firstChroma[static_cast<size_t>(j) * chromaWidth + i] = Clamp(first);
            out.secondChroma[static_cast<size_t>(j) * chromaWidth + i] = Clamp(second);
        }
    }
}

// A small fixed generator: the same demo on every machine.
uint32_t NextNoise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

// Keeps each block's mean and only a coarse step of the detail around it, as a coarse quantiser
// does (`step` is the quantiser's step), with a little noise on top. Blocks at the right and
// bottom edges of a size that is no multiple of the block are cut short.
void QuantiseBlocks(std::vector<uint8_t>& plane, int planeWidth, int planeHeight, int blockWidth,
                    int blockHeight, int step, uint32_t& noise) {
    for (int by = 0; by < planeHeight; by += blockHeight) {
        const int bottom = std::min(by + blockHeight, planeHeight);
        for (int bx = 0; bx < planeWidth; bx += blockWidth) {
            const int right = std::min(bx + blockWidth, planeWidth);
            int sum = 0;
            for (int y = by; y < bottom; ++y) {
                for (int x = bx; x < right; ++x) {
                    sum += plane[static_cast<size_t>(y) * planeWidth + x];
                }
            }
            const int mean = sum / ((bottom - by) * (right - bx));
            for (int y = by; y < bottom; ++y) {
                for (int x = bx; x < right; ++x) {
                    uint8_t& sample = plane[static_cast<size_t>(y) * planeWidth + x];
                    const int detail = sample - mean;
                    const int kept = detail / step * step;
                    const int jitter = static_cast<int>(NextNoise(noise) % 5) - 2;
                    sample = static_cast<uint8_t>(std::clamp(mean + kept + jitter, 0, 255));
                }
            }
        }
    }
}

void ShiftRight(std::vector<uint8_t>& plane, int planeWidth, int planeHeight, int pixels) {
    pixels = std::min(pixels, planeWidth);
    for (int y = 0; y < planeHeight; ++y) {
        uint8_t* row = &plane[static_cast<size_t>(y) * planeWidth];
        std::copy_backward(row, row + planeWidth - pixels, row + planeWidth);
    }
}

void Degrade(int frame, Frame& picture, uint32_t& noise) {
    // A chroma sample covers subsamplingX luma columns: the shift in its own units, rounded up.
    const int chromaShift = (shiftPixels + picture.subsamplingX - 1) / picture.subsamplingX;
    if (frame >= shiftFirst && frame <= shiftLast) {
        ShiftRight(picture.luma, picture.width, picture.height, shiftPixels);
        ShiftRight(picture.firstChroma, picture.chromaWidth, picture.chromaHeight, chromaShift);
        ShiftRight(picture.secondChroma, picture.chromaWidth, picture.chromaHeight, chromaShift);
    }
    QuantiseBlocks(picture.luma, picture.width, picture.height, block, block, 12, noise);
    if (!picture.hasChroma) {
        return;
    }
    // The chroma blocks of the luma's 8 x 8.
    const int chromaBlockWidth = block / picture.subsamplingX;
    const int chromaBlockHeight = block / picture.subsamplingY;
    QuantiseBlocks(picture.firstChroma, picture.chromaWidth, picture.chromaHeight, chromaBlockWidth,
                   chromaBlockHeight, 24, noise);
    QuantiseBlocks(picture.secondChroma, picture.chromaWidth, picture.chromaHeight,
                   chromaBlockWidth, chromaBlockHeight, 24, noise);
}

// Lays a frame out as `format` stores it and writes it: planes in their order, chroma pairs
// interleaved for the semi-planar layouts, each pixel pair's Y0 U Y1 V (or U Y0 V Y1) for the
// packed ones, deep samples as 16-bit words in the layout's byte order. A y4m file's frames each
// follow a line of their own: "FRAME", and on every second frame `frameParameters` after it.
class FrameWriter {
  public:
    FrameWriter(const SequenceFormat& format, bool y4m, std::string frameParameters)
        : format(format), y4m(y4m), frameParameters(std::move(frameParameters)) {}

    // `frame` counts from 0: frames 1, 3, 5 ... (from 1) carry the parameters.
    bool Write(std::FILE* file, const Frame& picture, int frame) {
        const bool swapped = StoresVFirst(format.layout);
        const std::vector<uint8_t>& first = swapped ? picture.secondChroma : picture.firstChroma;
        const std::vector<uint8_t>& second = swapped ? picture.firstChroma : picture.secondChroma;
        bytes.clear();
        if (y4m) {
            std::string line = "FRAME";
            if (!frameParameters.empty() && frame % 2 == 1) {
                line += " " + frameParameters;
            }
            line += "\n";
            bytes.insert(bytes.end(), line.begin(), line.end());
        }
        const ChromaStorage storage = LayoutRow(format.layout).storage;
        if (storage == ChromaPacked) {
            AppendPackedPairs(picture);
        } else {
            Append(picture.luma);
        }
        if (storage == ChromaSemiPlanar) {
            for (size_t i = 0; i < first.size(); ++i) {
                AppendSample(first[i]);
                AppendSample(second[i]);
            }
        } else if (storage == ChromaPlanar) {
            Append(first);
            Append(second);
        }
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }

  private:
    void Append(const std::vector<uint8_t>& plane) {
        for (uint8_t sample : plane) {
            AppendSample(sample);
        }
    }
    // The packed layouts hold 4:2:2 chroma, one U and one V for each pixel pair of a row.
    void AppendPackedPairs(const Frame& picture) {
        const bool lumaFirst = format.layout == LayoutPackedYuyv;
        for (int y = 0; y < picture.height; ++y) {
            for (int pair = 0; pair < picture.width / 2; ++pair) {
                const size_t at = static_cast<size_t>(y) * picture.width + 2 * pair;
                const size_t chroma = static_cast<size_t>(y) * picture.chromaWidth + pair;
                const uint8_t quad[4] = {picture.luma[at], picture.firstChroma[chroma],
                                         picture.luma[at + 1], picture.secondChroma[chroma]};
                const uint8_t reordered[4] = {quad[1], quad[0], quad[3], quad[2]};
                const uint8_t* stored = lumaFirst ? quad : reordered;
                bytes.insert(bytes.end(), stored, stored + 4);
            }
        }
    }
    void AppendSample(uint8_t sample) {
        if (format.bitDepth <= 8) {
            bytes.push_back(sample);
            return;
        }
        const uint32_t deep = static_cast<uint32_t>(sample) << (format.bitDepth - 8);
        const uint8_t low = static_cast<uint8_t>(deep & 0xFF);
        const uint8_t high = static_cast<uint8_t>(deep >> 8);
        const bool bigEndian = StoresBigEndian(format.layout);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }

    SequenceFormat format;
    bool y4m;
    std::string frameParameters;
    std::vector<uint8_t> bytes;
};

// The y4m C token of a planar little-endian format ("420jpeg", "422p10", "mono12"), or empty
// for a layout a y4m file cannot hold (swapped or interleaved chroma, packed pairs, big-endian
// words).
std::string Y4mChromaToken(const SequenceFormat& format) {
    const PixelFormatRow& row = LayoutRow(format.layout);
    if (!IsPlanarYuv(format.layout) || StoresBigEndian(format.layout)) {
        return {};
    }
    std::string token;
    if (row.storage == ChromaNone) {
        token = "mono";
    } else if (row.chromaSubsamplingX == 1) {
        token = "444";
    } else if (row.chromaSubsamplingY == 1) {
        token = "422";
    } else {
        token = "420";
    }
    if (format.bitDepth > 8) {
        return token + (row.storage == ChromaNone ? "" : "p") + std::to_string(format.bitDepth);
    }
    // ffmpeg's word for its 8-bit 4:2:0, chroma sited as in JPEG.
    return token == "420" ? std::string("420jpeg") : token;
}

// The stream header of a y4m file of `format` at 30 frames a second.
std::string Y4mHeaderOf(const SequenceFormat& format) {
    return "YUV4MPEG2 W" + std::to_string(format.width) + " H" + std::to_string(format.height) +
           " F30:1 Ip A1:1 C" + Y4mChromaToken(format) + "\n";
}

// Whether TEXT can stand after "FRAME " in a y4m frame line: printable, with no line end, and
// short enough for a reader's line limit.
bool IsFrameParameterText(const std::string& text) {
    if (text.empty() || text.size() + sizeof "FRAME \n" > kY4mLineLimit) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "make_demo: %s\n", what.c_str());
    return 1;
}

constexpr char kUsage[] =
    "usage: make_demo [--size WxH] [--frames N] [--pix-fmt FMT] [--y4m [--frame-params TEXT]]\n"
    "                 FOLDER [FRAMES]\n";

int Usage(const std::string& what) {
    std::fprintf(stderr, "make_demo: %s\n%s", what.c_str(), kUsage);
    return 2;
}

bool ReadFrameCount(const char* text, int* frameCount) {
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || frames < 1 || frames > 100000) {
        return false;
    }
    *frameCount = static_cast<int>(frames);
    return true;
}

// The file name for one of the pair: the plain CIF names unless the format is another.
std::string SequenceName(const char* stem, const SequenceFormat& format, bool plainCif, bool y4m) {
    if (y4m) {
        return std::string(stem) + ".y4m";
    }
    if (plainCif) {
        return std::string(stem) + ".cif";
    }
    std::string name = std::string(stem) + "_" + std::to_string(format.width) + "x" +
                       std::to_string(format.height);
    if (format.layout != LayoutPlanar || format.bitDepth != 8) {
        name += std::string("_") + PixelFormatNameOf(format.layout, format.bitDepth);
    }
    return name + ".yuv";
}

}  // namespace

int main(int argc, char** argv) {
    SequenceFormat format{352, 288, LayoutPlanar, 8};
    bool plainCif = true;
    bool y4m = false;
    int frameCount = 300;
    std::string frameParameters;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool takesValue = option == "--size" || option == "--frames" ||
                                option == "--pix-fmt" || option == "--frame-params";
        if (option == "--y4m") {
            y4m = true;
            continue;
        }
        if (!takesValue) {
            if (option.size() > 1 && option[0] == '-') {
                return Usage("unknown option " + option);
            }
            positional.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc) {
            return Usage(option + " needs a value");
        }
        const char* value = argv[++i];
        if (option == "--size") {
            if (!ParseSizeText(value, &format.width, &format.height) ||
                format.width < kMinimumPictureSide || format.width > kMaximumPictureSide ||
                format.height < kMinimumPictureSide || format.height > kMaximumPictureSide) {
                return Usage(std::string("--size must be WIDTHxHEIGHT, each 2 to 16384, not ") +
                             value);
            }
            plainCif = false;
        } else if (option == "--pix-fmt") {
            if (!ParsePixelFormatName(value, &format.layout, &format.bitDepth)) {
                return Usage(std::string("unknown pixel format ") + value +
                             " (known: " + PixelFormatNames() + ")");
            }
            plainCif = false;
        } else if (option == "--frame-params") {
            frameParameters = value;
            if (!IsFrameParameterText(frameParameters)) {
                return Usage("--frame-params needs printable text without a line end, at most " +
                             std::to_string(kY4mLineLimit - 8) + " bytes, such as Ixyz");
            }
        } else if (!ReadFrameCount(value, &frameCount)) {
            return Usage(std::string("--frames must be a number from 1 to 100000, not ") + value);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!FormatIsValid(format)) {
        return Usage(std::string(PixelFormatNameOf(format.layout, format.bitDepth)) +
                     " holds whole pixel pairs: the width must be even, not " +
                     std::to_string(format.width));
    }
    if (y4m && Y4mChromaToken(format).empty()) {
        return Usage(std::string("y4m files hold planar frames with little-endian words: ") +
                     PixelFormatNameOf(format.layout, format.bitDepth) + " cannot be written so");
    }
    if (!frameParameters.empty() && !y4m) {
        return Usage("--frame-params is for y4m files: add --y4m");
    }
    if (positional.size() == 2 && !ReadFrameCount(positional[1], &frameCount)) {
        return Fail(std::string("FRAMES must be a number from 1 to 100000, not ") + positional[1]);
    }
    const std::filesystem::path folder = positional[0];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Fail("cannot create " + folder.string() + ": " + error.message());
    }

    const std::filesystem::path originalPath =
        folder / SequenceName("original", format, plainCif, y4m);
    const std::filesystem::path decodedPath =
        folder / SequenceName("decoded", format, plainCif, y4m);
    std::FILE* original = std::fopen(originalPath.c_str(), "wb");
    if (original == nullptr) {
        return Fail("cannot write " + originalPath.string());
    }
    std::FILE* decoded = std::fopen(decodedPath.c_str(), "wb");
    if (decoded == nullptr) {
        std::fclose(original);
        return Fail("cannot write " + decodedPath.string());
    }

    Frame picture(format);
    FrameWriter writer(format, y4m, frameParameters);
    uint32_t noise = 12345;
    bool written = true;
    if (y4m) {
        const std::string header = Y4mHeaderOf(format);
        written = std::fwrite(header.data(), 1, header.size(), original) == header.size() &&
                  std::fwrite(header.data(), 1, header.size(), decoded) == header.size();
    }
    for (int frame = 0; frame < frameCount && written; ++frame) {
        DrawPattern(frame, frameCount, picture);
        written = writer.Write(original, picture, frame);
        Degrade(frame, picture, noise);
        written = written && writer.Write(decoded, picture, frame);
    }
    const bool closed = std::fclose(original) == 0;
    const bool closedToo = std::fclose(decoded) == 0;
    if (!written || !closed || !closedToo) {
        return Fail("writing the sequences to " + folder.string() + " failed");
    }
    std::printf("make_demo: %d frames of %ux%u %s in %s and %s\n", frameCount, format.width,
                format.height, PixelFormatNameOf(format.layout, format.bitDepth),
                originalPath.c_str(), decodedPath.c_str());
    return 0;
}
