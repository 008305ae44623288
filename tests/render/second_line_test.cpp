// SPDX-License-Identifier: Apache-2.0
#include "render/second_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/player_state.h"

namespace {

// Two loaded frames of 8 x 8 at `bitDepth`, the planes of the player pointing into `planes`, or
// into `words` for deep samples.
class PsnrLineTest : public ::testing::Test {
  protected:
    void SetUp() override { player = PlayerState{}; }
    void TearDown() override { player = PlayerState{}; }

    void Load(uint32_t bitDepth) {
        SequenceFormat format;
        format.width = 8;
        format.height = 8;
        format.bitDepth = bitDepth;
        player.sequenceCount = 2;
        player.lumaSize = 64;
        player.chromaSize = 16;
        for (int s = 0; s < 2; ++s) {
            planes[s].assign(96, 100);
            words[s].assign(96, 600);
            SequenceSlot& slot = player.slots[s];
            slot.format = format;
            // Deep samples are held as words, in planes of the same layout.
            BYTE* held = bitDepth > 8 ? reinterpret_cast<BYTE*>(words[s].data()) : planes[s].data();
            const size_t bytes = bitDepth > 8 ? 2 : 1;
            slot.lumaPlane = held;
            slot.chromaPlane1 = held + 64 * bytes;
            slot.chromaPlane2 = held + 80 * bytes;
        }
    }

    std::string Line() {
        char text[128];
        FormatPsnrLine(text, sizeof(text));
        return text;
    }

    std::vector<BYTE> planes[2];
    std::vector<uint16_t> words[2];
};

TEST_F(PsnrLineTest, EightBitPlanesGiveThePsnrOfEachPlaneOrIdentical) {
    Load(8);
    EXPECT_EQ(Line(), "identical");
    for (int i = 0; i < 64; ++i) {
        planes[1][i] = 103;  // luma 3 apart: 10 log10(255^2 / 9)
    }
    planes[1][64] = 104;  // one U sample 4 apart: MSE 1
    EXPECT_EQ(Line(), "PSNR Y 38.59 U 48.13 V inf dB");
}

// Deep samples are measured at their depth, with its peak.
TEST_F(PsnrLineTest, DeepSamplesAreMeasuredAtTheirOwnDepth) {
    Load(10);
    for (int i = 0; i < 64; ++i) {
        words[1][i] = 601;  // 1 apart at 10 bits: 10 log10(1023^2)
    }
    words[1][80] = 602;  // one V word 2 apart: MSE 4 / 16
    EXPECT_EQ(Line(), "PSNR Y 60.20 U inf V 66.22 dB");
    player.sequenceCount = 1;
    EXPECT_EQ(Line(), "") << "nothing to measure against";
}

// Gray files have luma alone; their chroma planes hold the midpoint, the same in both, which is
// no figure of theirs: no "inf" for U and V.
TEST_F(PsnrLineTest, GrayIsMeasuredOnLumaAlone) {
    for (const uint32_t depth : {8u, 12u}) {
        SCOPED_TRACE(depth);
        Load(depth);
        for (SequenceSlot& slot : player.slots) {
            slot.format.layout = depth > 8 ? LayoutGrayBe : LayoutGray;
        }
        EXPECT_EQ(Line(), "identical");
        planes[1][5] = 104;  // one sample 4 apart: MSE 16 / 64
        words[1][5] = 604;
        EXPECT_EQ(Line(), depth > 8 ? "PSNR Y 78.27 dB" : "PSNR Y 54.15 dB");
    }
}

}  // namespace
