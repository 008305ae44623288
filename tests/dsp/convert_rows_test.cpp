// SPDX-License-Identifier: Apache-2.0
#include "dsp/convert_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/vector_targets.h"

namespace {

constexpr BYTE kCanary = 0xA5;

// Two sequences' planes of random samples, rows `padding` bytes apart beyond their samples; with
// `depth` above 8, words of that many bits, and a few beyond it that the rounding must clamp.
struct Frames {
    int width;
    int height;
    uint32_t depth;
    std::vector<BYTE> luma[2], u[2], v[2];
    FramePlanes planes[2];
    // A luma plane read at every second sample, from one sample into its buffer (an odd byte
    // for 8 bits), whose last row ends at the buffer's end with its last kept sample; the chroma
    // of a sample per pixel: the luma planes of both sequences stand in for it.
    std::vector<BYTE> everySecond;
    FramePlanes halved;

    Frames(int frameWidth, int frameHeight, uint32_t sampleDepth, uint32_t seed)
        : width(frameWidth), height(frameHeight), depth(sampleDepth) {
        std::mt19937 random(seed);
        const ptrdiff_t bytes = depth > 8 ? 2 : 1;
        const ptrdiff_t lumaStride = bytes * width + 6;
        const ptrdiff_t chromaStride = bytes * ((width + 1) / 2) + 10;
        const auto fill = [&](std::vector<BYTE>& plane, ptrdiff_t stride, int rows) {
            plane.resize(static_cast<size_t>(stride * rows));
            for (size_t i = 0; i < plane.size(); i += bytes) {
                const uint32_t value = random() % 8 == 0 ? random() : random() % (1u << depth);
                plane[i] = static_cast<BYTE>(value);
                if (bytes == 2) {
                    plane[i + 1] = static_cast<BYTE>(value >> 8);
                }
            }
        };
        for (int s = 0; s < 2; ++s) {
            fill(luma[s], lumaStride, height);
            // A chroma row for every row: the pair kernels read them all, the blocks half.
            fill(u[s], chromaStride, height);
            fill(v[s], chromaStride + 4, height);
            planes[s] = FramePlanes{luma[s].data(), u[s].data(),  v[s].data(),
                                    lumaStride,     chromaStride, chromaStride + 4};
        }
        // Sequence 2 near sequence 1 in most samples, so that small differences get shifted.
        for (size_t i = 0; i + bytes <= luma[1].size(); i += bytes * 3) {
            luma[1][i] = static_cast<BYTE>(luma[0][i] + random() % 3);
        }
        const ptrdiff_t everySecondStride = bytes * 2 * width + 6;
        fill(everySecond, everySecondStride, height);
        everySecond.resize(static_cast<size_t>(bytes + everySecondStride * (height - 1) +
                                               bytes * (2 * width - 1)));
        halved = FramePlanes{everySecond.data() + bytes,
                             luma[1].data(),
                             luma[0].data(),
                             everySecondStride,
                             lumaStride,
                             lumaStride,
                             2};
    }
};

// One kernel called through its fast form or its reference.
using Call = std::function<void(bool reference, const Frames&, uint32_t shift, uint32_t begin,
                                uint32_t end, BYTE* destination, ptrdiff_t pitch)>;

struct KernelCase {
    const char* name;
    int bytesPerPixel;
    int sequences;  // halves of the row it writes
    Call call;
};

void PrintTo(const KernelCase& kernel, std::ostream* out) {
    *out << kernel.name;
}

template <class Fast, class Reference>
Call BlocksCall(Fast fast, Reference reference) {
    return [=](bool plain, const Frames& f, uint32_t, uint32_t begin, uint32_t end, BYTE* out,
               ptrdiff_t pitch) {
        (plain ? reference : fast)(f.planes[0], f.width, f.depth, begin, end, out, pitch);
    };
}

template <class Fast, class Reference>
Call LumaCall(Fast fast, Reference reference) {
    return [=](bool plain, const Frames& f, uint32_t, uint32_t begin, uint32_t end, BYTE* out,
               ptrdiff_t pitch) {
        (plain ? reference : fast)(f.planes[0].lumaPlane, f.planes[0].lumaStride,
                                   f.planes[1].lumaPlane, f.planes[1].lumaStride, f.width, f.depth,
                                   begin, end, out, pitch);
    };
}

template <class Fast, class Reference>
Call DifferenceCall(Fast fast, Reference reference) {
    return [=](bool plain, const Frames& f, uint32_t shift, uint32_t begin, uint32_t end, BYTE* out,
               ptrdiff_t pitch) {
        (plain ? reference : fast)(f.planes[0].lumaPlane, f.planes[0].lumaStride,
                                   f.planes[1].lumaPlane, f.planes[1].lumaStride, f.width, f.depth,
                                   shift, begin, end, out, pitch);
    };
}

// A standard matrix's colour view of one sequence with a chroma sample per pixel, its luma at
// every second sample.
template <class Fast, class Reference>
Call EverySecondLumaCall(Fast fast, Reference reference) {
    return [=](bool plain, const Frames& f, uint32_t, uint32_t begin, uint32_t end, BYTE* out,
               ptrdiff_t pitch) {
        (plain ? reference : fast)(
            f.halved, MatrixCoefficientsOf(ColourMatrix::Bt709, ColourRange::Limited, f.depth),
            ChromaSubsampling{1, 1}, f.width, begin, end, out, pitch);
    };
}

const KernelCase kKernels[] = {
    {"ColourBlocks32", 4, 1, BlocksCall(ColourBlocks32, ColourBlocks32Reference)},
    {"ColourBlocks24", 3, 1, BlocksCall(ColourBlocks24, ColourBlocks24Reference)},
    {"ChromaBlocks32", 4, 1, BlocksCall(ChromaBlocks32, ChromaBlocks32Reference)},
    {"ChromaBlocks24", 3, 1, BlocksCall(ChromaBlocks24, ChromaBlocks24Reference)},
    {"ColourPairs32", 4, 1, BlocksCall(ColourPairs32, ColourPairs32Reference)},
    {"ColourPairs24", 3, 1, BlocksCall(ColourPairs24, ColourPairs24Reference)},
    {"ChromaPairs32", 4, 1, BlocksCall(ChromaPairs32, ChromaPairs32Reference)},
    {"ChromaPairs24", 3, 1, BlocksCall(ChromaPairs24, ChromaPairs24Reference)},
    {"LumaRows32", 4, 2, LumaCall(LumaRows32, LumaRows32Reference)},
    {"LumaRows24", 3, 2, LumaCall(LumaRows24, LumaRows24Reference)},
    {"LumaDifferenceRows32", 4, 2,
     DifferenceCall(LumaDifferenceRows32, LumaDifferenceRows32Reference)},
    {"LumaDifferenceRows24", 3, 2,
     DifferenceCall(LumaDifferenceRows24, LumaDifferenceRows24Reference)},
    {"MatrixColour32EverySecondLuma", 4, 1,
     EverySecondLumaCall(MatrixColour32, MatrixColour32Reference)},
    {"MatrixColour24EverySecondLuma", 3, 1,
     EverySecondLumaCall(MatrixColour24, MatrixColour24Reference)},
};

class ConvertRowsTest : public ::testing::TestWithParam<KernelCase> {};

// Widths the vectors fit with overlapping last steps (176, 1366) or exactly (1920), odd heights
// whose last row is half a block, widths only the reference takes (67, 2), and one past a
// vector of 16, 32 or 64 bytes (17, 33, 65), the least that luma at every second sample
// takes; every depth, ranges
// inside blocks, a negative pitch (the picture stored bottom row first): the fast form writes
// what the reference writes, on every target, and nothing else.
TEST_P(ConvertRowsTest, EveryTargetWritesWhatTheReferenceWrites) {
    const KernelCase& kernel = GetParam();
    struct Size {
        int width;
        int height;
    };
    for (Size size : {Size{176, 7}, Size{1366, 6}, Size{1920, 2}, Size{67, 5}, Size{2, 3},
                      Size{17, 2}, Size{33, 2}, Size{65, 3}}) {
        for (uint32_t depth : {8u, 10u, 16u}) {
            const Frames frames(size.width, size.height, depth, size.width + depth);
            const ptrdiff_t rowBytes = kernel.sequences * size.width * kernel.bytesPerPixel;
            for (ptrdiff_t pitch : {rowBytes + 5, -rowBytes - 3}) {
                for (auto [begin, end] :
                     {std::pair<uint32_t, uint32_t>{0, size.height}, {1, 4}, {3, 3}}) {
                    end = std::min<uint32_t>(end, size.height);
                    for (uint32_t shift : {0u, 3u, 8u, 31u}) {
                        SCOPED_TRACE(std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + " depth " +
                                     std::to_string(depth) + " pitch " + std::to_string(pitch) +
                                     " rows " + std::to_string(begin) + ".." + std::to_string(end) +
                                     " shift " + std::to_string(shift));
                        const size_t span = static_cast<size_t>(std::abs(pitch)) * size.height;
                        const size_t top = pitch < 0 ? span - static_cast<size_t>(-pitch) : 0;
                        std::vector<BYTE> expected(span, kCanary);
                        kernel.call(true, frames, shift, begin, end, expected.data() + top, pitch);
                        ForEachVectorTarget([&] {
                            std::vector<BYTE> fast(span, kCanary);
                            kernel.call(false, frames, shift, begin, end, fast.data() + top, pitch);
                            if (fast != expected) {
                                const auto at =
                                    std::mismatch(fast.begin(), fast.end(), expected.begin());
                                FAIL() << "byte " << at.first - fast.begin() << " is "
                                       << int(*at.first) << " not " << int(*at.second);
                            }
                        });
                        if (HasFailure()) {
                            return;
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ConvertRowsTest, ::testing::ValuesIn(kKernels),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference itself against the arithmetic written out: one block of the colour view and one
// pixel of the difference view, with the second luma plane left out (one sequence: only the left
// half is written).
TEST(ConvertRowsReferenceTest, GivesTheDefinedBytes) {
    const BYTE luma[4] = {100, 100, 145, 145};
    const BYTE u[1] = {200};
    const BYTE v[1] = {50};
    const FramePlanes planes{luma, u, v, 2, 1, 1};
    BYTE pixels[2 * 8];
    ColourBlocks32Reference(planes, 2, 8, 0, 2, pixels, 8);
    EXPECT_EQ((std::vector<BYTE>(pixels, pixels + 4)), (std::vector<BYTE>{200, 75, 0, 0}));

    std::vector<BYTE> row(2 * 3 * 2, kCanary);
    LumaRows24Reference(luma, 2, nullptr, 0, 2, 8, 0, 1, row.data(), 12);
    EXPECT_EQ(row, (std::vector<BYTE>{100, 100, 100, 100, 100, 100, kCanary, kCanary, kCanary,
                                      kCanary, kCanary, kCanary}));
}

}  // namespace
