// SPDX-License-Identifier: Apache-2.0
// The picture the viewer must show of known samples, worked out in this process by the viewer's
// own conversion call with the parameters its format rules give the file. A test writes a file,
// keeps the samples it wrote, and compares the screen with this picture, so that it holds
// whichever colour equations the rules choose for that file.
#pragma once

#include "viewer_fixture.h"

#include "render/convert.h"
#include "sequence/format_rules.h"
#include "sequence/y4m.h"

namespace e2e {

// One frame of one sequence as the conversion takes it: width x height luma, chroma at the
// layout's subsampling (for gray: 4:2:0 in shape, at the midpoint), in the samples' own units.
struct Planes {
    std::vector<int> y;
    std::vector<int> u;
    std::vector<int> v;
};

// The chroma the viewer gives a gray picture: 4:2:0 in shape, at the midpoint of the depth.
inline std::vector<int> GrayChroma(uint32_t width, uint32_t height, uint32_t bitDepth) {
    return std::vector<int>(size_t{(width + 1) / 2} * ((height + 1) / 2), 1 << (bitDepth - 1));
}

// What the format rules make of the file at `path` with the options `request`, as the viewer
// decides it: a y4m file by its header, a raw one by its name.
inline FormatResolution ResolvedFormatOf(const std::string& path,
                                         const FormatRequest& request = {}) {
    const std::string bytes = ReadAll(path);
    const Y4mRead read = [&bytes](uint64_t offset, char* buffer, size_t size) {
        const size_t got =
            offset < bytes.size() ? std::min<size_t>(size, bytes.size() - offset) : size_t{0};
        std::copy_n(bytes.data() + offset, got, buffer);
        return got;
    };
    Y4mHeader header;
    Y4mFrameIndex index;
    std::string message;
    switch (ReadY4mFile(path.c_str(), bytes.size(), read, &header, &index, &message)) {
        case FileIsY4m:
            return ResolveY4mFormat(request, header, path.c_str());
        case FileIsRaw:
            return ResolveSequenceFormat(request, path.c_str());
        case FileIsDamagedY4m:
            break;
    }
    FormatResolution refused;
    refused.message = message;
    return refused;
}

// The conversion's parameters for sequences of `format` in `view`, as the player hands them on.
inline ConvertParameters ParametersOf(const FormatResolution& format, int sequences,
                                      ViewMode view = ModeNormal, uint32_t shift = 0) {
    const PixelFormatRow& row = LayoutRow(format.format.layout);
    ConvertParameters parameters;
    parameters.width = format.format.width;
    parameters.height = format.format.height;
    parameters.chromaSubsamplingX = row.chromaSubsamplingX;
    parameters.chromaSubsamplingY = row.chromaSubsamplingY;
    parameters.bitDepth = format.format.bitDepth > 8 ? format.format.bitDepth : 8;
    parameters.sequences = sequences;
    parameters.view = view;
    parameters.shift = shift;
    parameters.matrix = format.matrix;
    parameters.range = format.range;
    return parameters;
}

// The converted picture: parameters.width per sequence side by side, parameters.height rows.
class ExpectedPicture {
  public:
    ExpectedPicture(const std::vector<Planes>& sequences, const ConvertParameters& parameters)
        : width_(static_cast<int>(parameters.width) * parameters.sequences),
          height_(static_cast<int>(parameters.height)),
          pixels_(static_cast<size_t>(width_) * height_ * 4) {
        std::vector<std::vector<BYTE>> stored;
        const auto store = [&parameters](const std::vector<int>& samples) {
            std::vector<BYTE> bytes;
            for (int sample : samples) {
                bytes.push_back(static_cast<BYTE>(sample & 0xFF));
                if (parameters.bitDepth > 8) {
                    bytes.push_back(static_cast<BYTE>(sample >> 8));
                }
            }
            return bytes;
        };
        for (const Planes& planes : sequences) {
            stored.push_back(store(planes.y));
            stored.push_back(store(planes.u));
            stored.push_back(store(planes.v));
        }
        FramePlanes frames[2];
        for (size_t i = 0; i < sequences.size() && i < 2; ++i) {
            frames[i] = PackedFramePlanes(stored[3 * i].data(), stored[3 * i + 1].data(),
                                          stored[3 * i + 2].data(), parameters);
        }
        ConvertPicture32(frames, parameters, AllRows(parameters), pixels_.data(), width_ * 4);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Byte 0 is blue, as the screen shows it.
    Rgb At(int x, int y) const {
        const BYTE* pixel = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return {pixel[2], pixel[1], pixel[0]};
    }

  private:
    int width_;
    int height_;
    std::vector<BYTE> pixels_;
};

// The colour the viewer's colour view shows flat samples `y`, `u`, `v` of a file read in
// `format` as.
inline Rgb ShownColour(const FormatResolution& format, int y, int u, int v) {
    ConvertParameters parameters = ParametersOf(format, 1);
    parameters.width = 2;
    parameters.height = 2;
    const size_t chroma =
        size_t{(2 + parameters.chromaSubsamplingX - 1) / parameters.chromaSubsamplingX} *
        ((2 + parameters.chromaSubsamplingY - 1) / parameters.chromaSubsamplingY);
    const Planes planes{std::vector<int>(4, y), std::vector<int>(chroma, u),
                        std::vector<int>(chroma, v)};
    return ExpectedPicture({planes}, parameters).At(0, 0);
}

// Whether the screen shows `picture` with its top-left corner at (left, top), pixel for pixel;
// says where it does not otherwise.
inline ::testing::AssertionResult ScreenShowsPicture(const Screenshot& screen,
                                                     const ExpectedPicture& picture, int left,
                                                     int top) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Rgb seen = screen.At(left + x, top + y);
            if (!(seen == picture.At(x, y))) {
                return ::testing::AssertionFailure()
                       << "picture pixel (" << x << ", " << y << "): saw " << Describe(seen)
                       << ", expected " << Describe(picture.At(x, y));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The frames of a y4m file as planes: each frame found after its own FRAME line (whatever it
// carries), samples read as the header's depth says.
inline std::vector<Planes> ReadY4mPlanes(const std::string& path) {
    const std::string bytes = ReadAll(path);
    const size_t headerEnd = bytes.find('\n');
    Y4mHeader header;
    std::string message;
    std::vector<Planes> frames;
    if (headerEnd == std::string::npos ||
        !ParseY4mHeader(bytes.data(), bytes.size(), path.c_str(), &header, &message)) {
        ADD_FAILURE() << "no y4m header in " << path << ": " << message;
        return frames;
    }
    const size_t lumaSamples = size_t{header.width} * header.height;
    const size_t chromaWidth =
        header.chroma == Y4mChroma444 ? header.width : (header.width + 1) / 2;
    const size_t chromaHeight =
        header.chroma == Y4mChroma420 ? (header.height + 1) / 2 : header.height;
    const size_t chromaSamples = header.chroma == Y4mChromaMono ? 0 : chromaWidth * chromaHeight;
    const size_t bytesPerSample = header.bitDepth > 8 ? 2 : 1;
    size_t at = headerEnd + 1;
    const auto take = [&](size_t count) {
        std::vector<int> samples;
        for (size_t i = 0; i < count; ++i, at += bytesPerSample) {
            const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
            samples.push_back(bytesPerSample == 2 ? byte(0) | (byte(1) << 8) : byte(0));
        }
        return samples;
    };
    while (at < bytes.size()) {
        const size_t lineEnd = bytes.find('\n', at);
        if (bytes.compare(at, 5, "FRAME") != 0 || lineEnd == std::string::npos ||
            lineEnd + 1 + (lumaSamples + 2 * chromaSamples) * bytesPerSample > bytes.size()) {
            ADD_FAILURE() << "no whole frame at byte " << at << " of " << path;
            break;
        }
        at = lineEnd + 1;
        Planes frame;
        frame.y = take(lumaSamples);
        frame.u = take(chromaSamples);
        frame.v = take(chromaSamples);
        if (header.chroma == Y4mChromaMono) {
            frame.u = frame.v = GrayChroma(header.width, header.height, header.bitDepth);
        }
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace e2e
