// make_demo: writes a pair of CIF sequences to compare with the viewer.
//
//   make_demo FOLDER [FRAMES]
//
// FOLDER/original.cif is a moving, colourful test pattern (colour bars, a rolling luma wave
// under drifting hues, a bouncing disc and a progress bar along the bottom). FOLDER/decoded.cif
// is the same pattern degraded the way a lossy codec degrades it: fine detail quantised per
// 8 x 8 block, chroma smeared within its blocks, a little noise, and a picture shifted by a few
// pixels in a short run of frames, so that the difference view has something to show.
// FRAMES defaults to 300 (ten seconds at 30 frames a second).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int width = 352;
constexpr int height = 288;
constexpr int chromaWidth = width / 2;
constexpr int chromaHeight = height / 2;
constexpr int block = 8;
constexpr double pi = 3.14159265358979323846;

// Frames in which the decoded picture is displaced, as a codec's bad motion vector would do.
constexpr int shiftFirst = 120;
constexpr int shiftLast = 129;
constexpr int shiftPixels = 3;

struct Frame {
    std::vector<uint8_t> luma = std::vector<uint8_t>(width * height);
    std::vector<uint8_t> firstChroma = std::vector<uint8_t>(chromaWidth * chromaHeight);
    std::vector<uint8_t> secondChroma = std::vector<uint8_t>(chromaWidth * chromaHeight);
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
constexpr int barRows = 32;
constexpr int progressRows = 12;

void DrawPattern(int frame, int frameCount, Frame& out) {
    const double discX = width / 2 + 120 * std::sin(frame / 30.0);
    const double discY = height / 2 + 80 * std::cos(frame / 23.0);
    const int progress = frameCount > 1 ? frame * width / (frameCount - 1) : width;
    // The wave is separable: one sine per column and one cosine per row keep the tool quick.
    double columnWave[width];
    double rowWave[height];
    for (int x = 0; x < width; ++x) {
        columnWave[x] = 70 * std::sin((x + 3 * frame) / 18.0);
    }
    for (int y = 0; y < height; ++y) {
        rowWave[y] = std::cos((y - 2 * frame) / 24.0);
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
                const double dx = x - discX;
                const double dy = y - discY;
                if (dx * dx + dy * dy < 36 * 36) {
                    value = 235 - 0.03 * (dx * dx + dy * dy);
                }
            }
            out.luma[y * width + x] = Clamp(value);
        }
    }
    for (int j = 0; j < chromaHeight; ++j) {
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
                first = 128 + 90 * std::cos(2 * pi * (i / 176.0 + frame / 150.0));
                second = 128 + 90 * std::sin(2 * pi * (j / 144.0 + frame / 100.0));
            }
            out.firstChroma[j * chromaWidth + i] = Clamp(first);
            out.secondChroma[j * chromaWidth + i] = Clamp(second);
        }
    }
}

// A small fixed generator: the same demo on every machine.
uint32_t NextNoise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

// Keeps each block's mean and only a coarse step of the detail around it, as a coarse quantiser
// does (`step` is the quantiser's step), with a little noise on top.
void QuantiseBlocks(std::vector<uint8_t>& plane, int planeWidth, int planeHeight, int blockSize,
                    int step, uint32_t& noise) {
    for (int by = 0; by < planeHeight; by += blockSize) {
        for (int bx = 0; bx < planeWidth; bx += blockSize) {
            int sum = 0;
            for (int y = by; y < by + blockSize; ++y) {
                for (int x = bx; x < bx + blockSize; ++x) {
                    sum += plane[y * planeWidth + x];
                }
            }
            const int mean = sum / (blockSize * blockSize);
            for (int y = by; y < by + blockSize; ++y) {
                for (int x = bx; x < bx + blockSize; ++x) {
                    const int detail = plane[y * planeWidth + x] - mean;
                    const int kept = detail / step * step;
                    const int jitter = static_cast<int>(NextNoise(noise) % 5) - 2;
                    plane[y * planeWidth + x] =
                        static_cast<uint8_t>(std::clamp(mean + kept + jitter, 0, 255));
                }
            }
        }
    }
}

void ShiftRight(std::vector<uint8_t>& plane, int planeWidth, int planeHeight, int pixels) {
    for (int y = 0; y < planeHeight; ++y) {
        uint8_t* row = &plane[y * planeWidth];
        std::copy_backward(row, row + planeWidth - pixels, row + planeWidth);
    }
}

void Degrade(int frame, Frame& picture, uint32_t& noise) {
    if (frame >= shiftFirst && frame <= shiftLast) {
        ShiftRight(picture.luma, width, height, shiftPixels);
        ShiftRight(picture.firstChroma, chromaWidth, chromaHeight, (shiftPixels + 1) / 2);
        ShiftRight(picture.secondChroma, chromaWidth, chromaHeight, (shiftPixels + 1) / 2);
    }
    QuantiseBlocks(picture.luma, width, height, block, 12, noise);
    QuantiseBlocks(picture.firstChroma, chromaWidth, chromaHeight, block / 2, 24, noise);
    QuantiseBlocks(picture.secondChroma, chromaWidth, chromaHeight, block / 2, 24, noise);
}

bool WriteFrame(std::FILE* file, const Frame& picture) {
    return std::fwrite(picture.luma.data(), 1, picture.luma.size(), file) == picture.luma.size() &&
           std::fwrite(picture.firstChroma.data(), 1, picture.firstChroma.size(), file) ==
               picture.firstChroma.size() &&
           std::fwrite(picture.secondChroma.data(), 1, picture.secondChroma.size(), file) ==
               picture.secondChroma.size();
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "make_demo: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_demo FOLDER [FRAMES]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    int frameCount = 300;
    if (argc == 3) {
        char* end = nullptr;
        const long frames = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || frames < 1 || frames > 100000) {
            return Fail(std::string("FRAMES must be a number from 1 to 100000, not ") + argv[2]);
        }
        frameCount = static_cast<int>(frames);
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Fail("cannot create " + folder.string() + ": " + error.message());
    }

    const std::filesystem::path originalPath = folder / "original.cif";
    const std::filesystem::path decodedPath = folder / "decoded.cif";
    std::FILE* original = std::fopen(originalPath.c_str(), "wb");
    if (original == nullptr) {
        return Fail("cannot write " + originalPath.string());
    }
    std::FILE* decoded = std::fopen(decodedPath.c_str(), "wb");
    if (decoded == nullptr) {
        std::fclose(original);
        return Fail("cannot write " + decodedPath.string());
    }

    Frame picture;
    uint32_t noise = 12345;
    bool written = true;
    for (int frame = 0; frame < frameCount && written; ++frame) {
        DrawPattern(frame, frameCount, picture);
        written = WriteFrame(original, picture);
        Degrade(frame, picture, noise);
        written = written && WriteFrame(decoded, picture);
    }
    const bool closed = std::fclose(original) == 0;
    const bool closedToo = std::fclose(decoded) == 0;
    if (!written || !closed || !closedToo) {
        return Fail("writing the sequences to " + folder.string() + " failed");
    }
    std::printf("make_demo: %d CIF frames in %s and %s\n", frameCount, originalPath.c_str(),
                decodedPath.c_str());
    return 0;
}
