// SPDX-License-Identifier: Apache-2.0
// Frames of every sample layout and depth, at sizes odd and even, read into the planes: the
// frame geometry and count, the chroma order, the partial last frame and the buffers held.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/allocation_seam.h"
#include "platform/testing/file_seam.h"
#include "sequence/sequence_files.h"
#include "tests/platform/kernel_temp_directory.h"

using sequence::player;

namespace {

struct LayoutCase {
    const char* name;
    SampleLayout layout;
    uint32_t bitDepth;
    uint32_t width;
    uint32_t height;
    uint32_t frameBytes;  // worked out by hand
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

const LayoutCase kLayoutCases[] = {
    {"I420Odd", LayoutPlanar, 8, 5, 3, 15 + 2 * 6},
    {"Yv12Odd", LayoutPlanarSwapped, 8, 5, 3, 15 + 2 * 6},
    {"Nv12Odd", LayoutSemiPlanar, 8, 7, 5, 35 + 2 * 12},
    {"Nv21Even", LayoutSemiPlanarSwapped, 8, 64, 4, 256 + 2 * 64},
    {"Planar10Odd", LayoutPlanar, 10, 5, 3, 2 * (15 + 2 * 6)},
    {"Planar12Even", LayoutPlanar, 12, 66, 2, 2 * (132 + 2 * 33)},
    {"Planar16Odd", LayoutPlanar, 16, 3, 7, 2 * (21 + 2 * 8)},
    {"Planar10Hd", LayoutPlanar, 10, 1280, 720, 2 * (921600 + 2 * 230400)},
};

// The value of sample `index` of component `component` (0 luma, 1 U, 2 V) in frame `frame`:
// spread over the whole range of the depth, the peak included.
uint32_t SampleValue(uint32_t frame, int component, size_t index, uint32_t bitDepth) {
    const uint32_t peak = PeakSampleValue(bitDepth);
    const uint64_t mixed = (index * 2654435761u + frame * 40503u + component * 977u) >> 3;
    return index == 0 && component == 0 ? peak : static_cast<uint32_t>(mixed % (peak + 1));
}

// Sample `index` of a plane as the conversion takes it: a byte, or a little-endian word.
uint32_t Held(const BYTE* plane, size_t index, uint32_t bitDepth) {
    return bitDepth > 8 ? plane[2 * index] | (uint32_t{plane[2 * index + 1]} << 8) : plane[index];
}

// The bytes of one frame in the case's layout.
std::vector<BYTE> FrameBytes(const LayoutCase& c, uint32_t frame) {
    const size_t luma = size_t{c.width} * c.height;
    const size_t chroma = size_t{(c.width + 1) / 2} * ((c.height + 1) / 2);
    std::vector<BYTE> bytes;
    auto put = [&](uint32_t value) {
        bytes.push_back(static_cast<BYTE>(value));
        if (c.bitDepth > 8) {
            bytes.push_back(static_cast<BYTE>(value >> 8));
        }
    };
    for (size_t i = 0; i < luma; ++i) {
        put(SampleValue(frame, 0, i, c.bitDepth));
    }
    const bool swapped = c.layout == LayoutPlanarSwapped || c.layout == LayoutSemiPlanarSwapped;
    const int storedFirst = swapped ? 2 : 1;
    if (c.layout == LayoutSemiPlanar || c.layout == LayoutSemiPlanarSwapped) {
        for (size_t i = 0; i < chroma; ++i) {
            put(SampleValue(frame, storedFirst, i, c.bitDepth));
            put(SampleValue(frame, 3 - storedFirst, i, c.bitDepth));
        }
    } else {
        for (int component : {storedFirst, 3 - storedFirst}) {
            for (size_t i = 0; i < chroma; ++i) {
                put(SampleValue(frame, component, i, c.bitDepth));
            }
        }
    }
    return bytes;
}

class SequenceLayoutTest : public ::testing::TestWithParam<LayoutCase> {
  protected:
    void SetUp() override {
        player = SequenceState{};
        liveBlocks = platform::testing::LiveAllocations();
    }
    void TearDown() override {
        ReleaseSequences();
        EXPECT_EQ(platform::testing::LiveAllocations(), liveBlocks) << "buffers leaked";
        player = SequenceState{};
    }

    // Opens `path` as sequence 1 and, when given, `second` as sequence 2, in the case's format.
    void Start(const std::string& path, const std::string& second = {}) {
        const LayoutCase& c = GetParam();
        std::string program = "tovelix";
        std::string first = path;
        std::string other = second;
        char* entries[] = {program.data(), first.data(), other.data(), nullptr};
        ASSERT_EQ(OpenSequences(second.empty() ? 2 : 3, entries).status, SequenceOk);
        player.slots[0].format = SequenceFormat{c.width, c.height, c.layout, c.bitDepth};
        SetGeometry();
        ASSERT_EQ(AllocatePlanes().status, SequenceOk);
    }

    // Every sample of the three planes of `slot` is frame `frame`'s; the first `fresh` luma
    // samples are frame `freshFrame`'s instead.
    static void ExpectPlanesHold(const SequenceSlot& slot, uint32_t frame, size_t fresh = 0,
                                 uint32_t freshFrame = 0) {
        const LayoutCase& c = GetParam();
        const size_t luma = size_t{c.width} * c.height;
        const size_t chroma = size_t{(c.width + 1) / 2} * ((c.height + 1) / 2);
        for (size_t i = 0; i < luma; ++i) {
            const uint32_t from = i < fresh ? freshFrame : frame;
            ASSERT_EQ(Held(slot.lumaPlane, i, c.bitDepth), SampleValue(from, 0, i, c.bitDepth))
                << "luma " << i;
        }
        for (size_t i = 0; i < chroma; ++i) {
            ASSERT_EQ(Held(slot.chromaPlane1, i, c.bitDepth), SampleValue(frame, 1, i, c.bitDepth))
                << "U " << i;
            ASSERT_EQ(Held(slot.chromaPlane2, i, c.bitDepth), SampleValue(frame, 2, i, c.bitDepth))
                << "V " << i;
        }
    }

    TempDirectory directory;
    long liveBlocks = 0;
};

// Two whole frames and a partial third of two samples: three frames, the third taking the two
// new luma samples over the second frame's.
TEST_P(SequenceLayoutTest, ReadsEveryFrameIntoThePlanesWithUAsTheFirstChroma) {
    const LayoutCase& c = GetParam();
    std::vector<BYTE> file = FrameBytes(c, 1);
    const std::vector<BYTE> second = FrameBytes(c, 2);
    file.insert(file.end(), second.begin(), second.end());
    const std::vector<BYTE> third = FrameBytes(c, 3);
    const size_t partial = c.bitDepth > 8 ? 4 : 2;
    file.insert(file.end(), third.begin(), third.begin() + partial);
    const std::string path =
        directory.WriteFile("frames.yuv", file.size(), [&](size_t i) { return file[i]; });

    Start(path);
    EXPECT_EQ(player.frameSize, c.frameBytes);
    EXPECT_EQ(second.size(), c.frameBytes);
    // The plane sizes count samples, whatever a sample takes.
    EXPECT_EQ(player.lumaSize, c.width * c.height);
    EXPECT_EQ(player.chromaSize, ((c.width + 1) / 2) * ((c.height + 1) / 2));
    EXPECT_EQ(player.frameWidth, c.width);
    EXPECT_EQ(player.frameHeight, c.height);
    ASSERT_EQ(player.frameCount, 3u);

    player.nextFrame = 2;
    LoadFrame();
    ExpectPlanesHold(player.slots[0], 2);
    player.nextFrame = 1;
    LoadFrame();
    ExpectPlanesHold(player.slots[0], 1);
    player.nextFrame = 2;
    LoadFrame();
    player.nextFrame = 3;
    LoadFrame();
    ExpectPlanesHold(player.slots[0], 2, 2, 3);
}

// Each open sequence holds one frame's planes (and its chroma pairs), whatever the length of the
// file: the buffers are the same for a file of one frame and of forty.
TEST_P(SequenceLayoutTest, HoldsTheSameBuffersForAShortAndALongFile) {
    const LayoutCase& c = GetParam();
    const std::vector<BYTE> frame = FrameBytes(c, 1);
    auto write = [&](const std::string& name, uintmax_t frames) {
        const std::string path =
            directory.WriteFile(name, frame.size(), [&](size_t i) { return frame[i]; });
        std::filesystem::resize_file(path, frames * frame.size());
        return path;
    };
    Start(write("short.yuv", 1), write("long.yuv", 40));
    ASSERT_EQ(player.sequenceCount, 2);
    EXPECT_EQ(platform::testing::LiveAllocations() - liveBlocks,
              c.layout >= LayoutSemiPlanar ? 8 : 6);
    player.nextFrame = 1;
    LoadFrame();
    ExpectPlanesHold(player.slots[0], 1);
    ExpectPlanesHold(player.slots[1], 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SequenceLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
