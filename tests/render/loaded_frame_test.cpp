// SPDX-License-Identifier: Apache-2.0
#include "render/loaded_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "player/player_state.h"

namespace {

using EntryPoint = void (*)(const BYTE*, const BYTE*, const BYTE*, const BYTE*, const BYTE*,
                            const BYTE*, BYTE*, LONG);

struct EntryCase {
    const char* name;
    EntryPoint convert;
    // Bytes in one output pixel. Pitch and PixelAt both multiply by it, so a wrong value here
    // would make the checks look at other pixels than the ones meant.
    int bytes;
};

void PrintTo(const EntryCase& entry, std::ostream* out) {
    *out << entry.name;
}

constexpr int kWidth = 176;
constexpr int kHeight = 144;
// 176 * 144 is 25344 luma samples. Each chroma plane holds a quarter of that, 6336, which is one
// sample for every 2 x 2 block of luma.
constexpr size_t kLuma = kWidth * kHeight;
constexpr size_t kChroma = kLuma / 4;
// 0xA5 is 165, a channel value that no check expects from a conversion, so finding it means the
// byte was not written.
constexpr BYTE kCanary = 0xA5;

// One sequence's frame of uniform planes, bytes or (at `depth` above 8) little-endian words.
struct UniformFrame {
    std::vector<BYTE> luma, u, v;
    UniformFrame(uint32_t lumaValue, uint32_t uValue, uint32_t vValue, uint32_t depth = 8) {
        const auto fill = [depth](std::vector<BYTE>& plane, size_t samples, uint32_t value) {
            if (depth <= 8) {
                plane.assign(samples, static_cast<BYTE>(value));
                return;
            }
            // Deeper samples take two bytes each, low byte first: 513 is stored as 1, 2.
            plane.resize(2 * samples);
            for (size_t i = 0; i < samples; ++i) {
                plane[2 * i] = static_cast<BYTE>(value);
                plane[2 * i + 1] = static_cast<BYTE>(value >> 8);
            }
        };
        fill(luma, kLuma, lumaValue);
        fill(u, kChroma, uValue);
        fill(v, kChroma, vValue);
    }
};

class LoadedFrameTest : public ::testing::TestWithParam<EntryCase> {
  protected:
    void SetUp() override {
        // The player record outlives the test, so it is copied here and put back in TearDown;
        // otherwise the view, shift and depth set by one test would leak into the next.
        saved_ = player;
        player.frameWidth = kWidth;
        player.frameHeight = kHeight;
        player.sequenceCount = 2;
        player.viewMode = ModeNormal;
    }
    void TearDown() override { player = saved_; }

    std::array<BYTE, 3> PixelAt(int x, int y) const {
        const BYTE* pixel = surface_.data() + y * Pitch() + x * GetParam().bytes;
        return {pixel[0], pixel[1], pixel[2]};
    }
    // Room for two pictures side by side plus 4 bytes of padding, 1412 bytes at 4 bytes a pixel
    // and 1060 at 3. The padding makes a row step worked out from the width alone land on the
    // wrong pixel.
    LONG Pitch() const { return 2 * kWidth * GetParam().bytes + 4; }
    void Convert(const UniformFrame& first, const UniformFrame* second) {
        // Refilled before each conversion, so pixels from an earlier call in the same test cannot
        // pass for new ones.
        surface_.assign(static_cast<size_t>(Pitch()) * kHeight, kCanary);
        GetParam().convert(first.luma.data(), first.v.data(), first.u.data(),
                           second != nullptr ? second->luma.data() : nullptr,
                           second != nullptr ? second->v.data() : nullptr,
                           second != nullptr ? second->u.data() : nullptr, surface_.data(),
                           Pitch());
    }

    std::vector<BYTE> surface_;

  private:
    PlayerState saved_;
};

// chromaPlane1 (U) 200 and chromaPlane2 (V) 50 with luma 100 give 200, 75, 0: the entry points
// take V before U.
TEST_P(LoadedFrameTest, TakesEachSequenceAsLumaThenVThenU) {
    const UniformFrame first(100, 200, 50);
    const UniformFrame second(145, 54, 34);
    Convert(first, &second);
    EXPECT_EQ(PixelAt(3, 5), (std::array<BYTE, 3>{200, 75, 0}));
    EXPECT_EQ(PixelAt(kWidth + 3, 5), (std::array<BYTE, 3>{41, 230, 0}));
}

// The view, the shift modulo 32, the depth and the sequence count come from the record.
TEST_P(LoadedFrameTest, TakesTheViewShiftDepthAndSequenceCountFromTheRecord) {
    player.viewMode = ModeLumaDifference;
    // 39 modulo 32 is 7, and the two luma planes differ by 1: 1 shifted left by 7 is the 128
    // expected below.
    player.intensityShift = 39;
    player.slots[0].format.bitDepth = 10;
    const UniformFrame first(512, 512, 512, 10);
    const UniformFrame second(513, 0, 0, 10);
    Convert(first, &second);
    EXPECT_EQ(PixelAt(0, 0), (std::array<BYTE, 3>{128, 128, 128}));
    // The first column of the right half, in the last row: the difference view has to fill both
    // halves.
    EXPECT_EQ(PixelAt(kWidth, kHeight - 1), (std::array<BYTE, 3>{128, 128, 128}));

    // One sequence: its planes alone are read (the others are null) and half the row written.
    player.sequenceCount = 1;
    player.viewMode = ModeLuma;
    Convert(first, nullptr);
    // 512 at 10 bits is 128 at 8 bits. This is the picture's last column, and the next check takes
    // the one just past it.
    EXPECT_EQ(PixelAt(kWidth - 1, 7), (std::array<BYTE, 3>{128, 128, 128}));
    EXPECT_EQ(PixelAt(kWidth, 7), (std::array<BYTE, 3>{kCanary, kCanary, kCanary}));
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, LoadedFrameTest,
                         ::testing::Values(EntryCase{"ConvertFrame32", ConvertFrame32, 4},
                                           EntryCase{"ConvertFrame24", ConvertFrame24, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
