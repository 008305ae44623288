// SPDX-License-Identifier: Apache-2.0
// make_demo: writes a pair of sequences to compare with the viewer.
//
//   make_demo [--size WxH] [--frames N] [--pix-fmt FMT] [--y4m] FOLDER [FRAMES]
//
// FOLDER/original.* is a moving, colourful test pattern (colour bars, a rolling luma wave under
// drifting hues, a bouncing disc and a progress bar along the bottom). FOLDER/decoded.* is the
// same pattern degraded the way a lossy codec degrades it: fine detail quantised per 8 x 8
// block, chroma smeared within its blocks, a little noise, and a picture shifted by a few pixels
// in a short run of frames, so that the difference view has something to show.
// With neither --size nor --pix-fmt the pair is 8-bit planar CIF, original.cif and decoded.cif.
// Otherwise the names say the format the way the viewer reads it: original_1920x1080.yuv,
// original_1280x720_yuv420p10le.yuv. FMT is yuv420p, yv12, nv12, nv21, yuv420p10le,
// yuv420p12le or yuv420p16le; deep samples are the 8-bit pattern scaled up (v << (depth - 8)).
// N (or FRAMES) defaults to 300 (ten seconds at 30 frames a second).
// With --y4m the pair is original.y4m and decoded.y4m, whose headers say the size, the format
// (planar 4:2:0 at any of the depths above) and the rate of 30 frames a second.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "sequence/sequence_format.h"

namespace {

constexpr int block = 8;
constexpr double pi = 3.14159265358979323846;

// Frames in which the decoded picture is displaced, as a codec's bad motion vector would do.
constexpr int shiftFirst = 120;
constexpr int shiftLast = 129;
constexpr int shiftPixels = 3;

// One frame's 8-bit planes. The pattern is drawn in CIF's proportions and stretched to the
// size asked for, so that every size shows the same picture.
struct Frame {
    explicit Frame(const SequenceFormat& format)
        : width(static_cast<int>(format.width)),
          height(static_cast<int>(format.height)),
          chromaWidth((width + 1) / 2),
          chromaHeight((height + 1) / 2),
          luma(static_cast<size_t>(width) * height),
          firstChroma(static_cast<size_t>(chromaWidth) * chromaHeight),
          secondChroma(firstChroma.size()) {}
    int width;
    int height;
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
    for (int j = 0; j < out.chromaHeight; ++j) {
        for (int i = 0; i < chromaWidth; ++i) {
            double first;
            double second;
            if (2 * j < barRows) {
                first = bars[i * 8 / chromaWidth].first;
                second = bars[i * 8 / chromaWidth].second;
            } else if (2 * j >= height - progressRows) {
                first = 128;
                second = 128;
            } else {
                first = 128 + 90 * std::cos(2 * pi * (i * ux / 176.0 + frame / 150.0));
                second = 128 + 90 * std::sin(2 * pi * (j * uy / 144.0 + frame / 100.0));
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
void QuantiseBlocks(std::vector<uint8_t>& plane, int planeWidth, int planeHeight, int blockSize,
                    int step, uint32_t& noise) {
    for (int by = 0; by < planeHeight; by += blockSize) {
        const int bottom = std::min(by + blockSize, planeHeight);
        for (int bx = 0; bx < planeWidth; bx += blockSize) {
            const int right = std::min(bx + blockSize, planeWidth);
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
    if (frame >= shiftFirst && frame <= shiftLast) {
        ShiftRight(picture.luma, picture.width, picture.height, shiftPixels);
        ShiftRight(picture.firstChroma, picture.chromaWidth, picture.chromaHeight,
                   (shiftPixels + 1) / 2);
        ShiftRight(picture.secondChroma, picture.chromaWidth, picture.chromaHeight,
                   (shiftPixels + 1) / 2);
    }
    QuantiseBlocks(picture.luma, picture.width, picture.height, block, 12, noise);
    QuantiseBlocks(picture.firstChroma, picture.chromaWidth, picture.chromaHeight, block / 2, 24,
                   noise);
    QuantiseBlocks(picture.secondChroma, picture.chromaWidth, picture.chromaHeight, block / 2, 24,
                   noise);
}

// Lays a frame out as `format` stores it and writes it: planes in their order, chroma pairs
// interleaved for the semi-planar layouts, deep samples as 16-bit little-endian words.
// A y4m file's frames each follow a line of their own.
class FrameWriter {
  public:
    FrameWriter(const SequenceFormat& format, bool y4m) : format(format), y4m(y4m) {}

    bool Write(std::FILE* file, const Frame& picture) {
        const bool swapped = StoresVFirst(format.layout);
        const std::vector<uint8_t>& first = swapped ? picture.secondChroma : picture.firstChroma;
        const std::vector<uint8_t>& second = swapped ? picture.firstChroma : picture.secondChroma;
        bytes.clear();
        if (y4m) {
            const char line[] = "FRAME\n";
            bytes.insert(bytes.end(), line, line + sizeof line - 1);
        }
        Append(picture.luma);
        if (IsSemiPlanar(format.layout)) {
            for (size_t i = 0; i < first.size(); ++i) {
                AppendSample(first[i]);
                AppendSample(second[i]);
            }
        } else {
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
    void AppendSample(uint8_t sample) {
        if (format.bitDepth <= 8) {
            bytes.push_back(sample);
            return;
        }
        const uint32_t deep = static_cast<uint32_t>(sample) << (format.bitDepth - 8);
        bytes.push_back(static_cast<uint8_t>(deep & 0xFF));
        bytes.push_back(static_cast<uint8_t>(deep >> 8));
    }

    SequenceFormat format;
    bool y4m;
    std::vector<uint8_t> bytes;
};

// The stream header of a y4m file of `format` (planar 4:2:0) at 30 frames a second.
std::string Y4mHeaderOf(const SequenceFormat& format) {
    const std::string samples =
        format.bitDepth > 8 ? "420p" + std::to_string(format.bitDepth) : std::string("420jpeg");
    return "YUV4MPEG2 W" + std::to_string(format.width) + " H" + std::to_string(format.height) +
           " F30:1 Ip A1:1 C" + samples + "\n";
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "make_demo: %s\n", what.c_str());
    return 1;
}

constexpr char kUsage[] =
    "usage: make_demo [--size WxH] [--frames N] [--pix-fmt FMT] [--y4m] FOLDER [FRAMES]\n";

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
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool takesValue = option == "--size" || option == "--frames" || option == "--pix-fmt";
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
                return Usage(std::string("unknown pixel format ") + value);
            }
            plainCif = false;
        } else if (!ReadFrameCount(value, &frameCount)) {
            return Usage(std::string("--frames must be a number from 1 to 100000, not ") + value);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (y4m && format.layout != LayoutPlanar) {
        return Usage(std::string("y4m files hold planar frames: ") +
                     PixelFormatNameOf(format.layout, format.bitDepth) + " cannot be written so");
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
    FrameWriter writer(format, y4m);
    uint32_t noise = 12345;
    bool written = true;
    if (y4m) {
        const std::string header = Y4mHeaderOf(format);
        written = std::fwrite(header.data(), 1, header.size(), original) == header.size() &&
                  std::fwrite(header.data(), 1, header.size(), decoded) == header.size();
    }
    for (int frame = 0; frame < frameCount && written; ++frame) {
        DrawPattern(frame, frameCount, picture);
        written = writer.Write(original, picture);
        Degrade(frame, picture, noise);
        written = written && writer.Write(decoded, picture);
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
