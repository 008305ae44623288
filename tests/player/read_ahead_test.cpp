// SPDX-License-Identifier: Apache-2.0
// The read-ahead against the plain loading: the same keys and ticks, once with the next frame
// read while the current one is shown and once without, must leave the same frames, the same
// plane contents and the same pictures after every step, partial frames of a file that shrank
// during playback included.
#include "sequence/read_ahead.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/testing/window_seam.h"
#include "tests/player/start_player_fixture.h"

namespace {

using player_testing::PlayerFixture;

constexpr int kFrames = 6;

enum Action {
    ActionTick,
    ActionSpace,
    ActionLeft,
    ActionRight,
    ActionHome,
    ActionEnd,
    ActionRedraw,  // F1: the shown frame again, nothing read ahead
    ActionShrink,  // both files lose their last frames, the last kept one partly
};

// Steps, jumps, direction changes and playback over the wrap, then the same after the files
// shrank under the running player.
const std::vector<Action> kScript = {
    ActionSpace, ActionTick,   ActionTick, ActionLeft,  ActionLeft, ActionRight,  ActionEnd,
    ActionRight, ActionHome,   ActionLeft, ActionSpace, ActionTick, ActionRedraw, ActionTick,
    ActionTick,  ActionShrink, ActionTick, ActionTick,  ActionTick, ActionTick,   ActionTick,
    ActionSpace, ActionTick,   ActionEnd,  ActionLeft,  ActionLeft, ActionRight,  ActionRight,
    ActionHome,  ActionSpace,  ActionTick, ActionTick,  ActionTick, ActionTick,   ActionTick,
};

struct LayoutCase {
    const char* name;
    SampleLayout layout;
    uint32_t bitDepth;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

uint64_t Hash(const BYTE* bytes, uint64_t count, uint64_t hash) {
    for (uint64_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211u;
    }
    return hash;
}

using Snapshot = std::tuple<uint32_t, uint32_t, uint32_t, BOOL, uint64_t, uint64_t>;

class ReadAheadTest : public PlayerFixture, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    // Each tick comes exactly on its frame's time: a tick that the machine's load made late
    // would put the rate shown so far on the picture, in one run and not in the other. The
    // clock goes on from one run to the next, as a real one would.
    uint64_t clockMs = 1000;

    void TearDown() override {
        PlayerFixture::TearDown();
        SetReadAheadEnabled(true);
    }

    // Every byte differs from its neighbours and from the same byte of the other frames, so
    // that a byte from the wrong frame or a short read completed wrongly shows.
    void WriteSequence(const std::filesystem::path& path, uint64_t frameBytes, int seed) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::vector<unsigned char> frame(frameBytes);
        for (int k = 1; k <= kFrames; ++k) {
            for (uint64_t i = 0; i < frameBytes; ++i) {
                frame[i] = static_cast<unsigned char>(k * 41 + i * 13 + i / 352 + seed);
            }
            ASSERT_EQ(std::fwrite(frame.data(), 1, frame.size(), file), frame.size());
        }
        ASSERT_EQ(std::fclose(file), 0);
    }

    std::vector<Snapshot> Play(bool readAhead) {
        SetReadAheadEnabled(readAhead);
        const SequenceFormat format{352, 288, GetParam().layout, GetParam().bitDepth};
        const FrameGeometry geometry = GeometryOf(format);
        const std::string first = (folder / "first.yuv").string();
        const std::string second = (folder / "second.yuv").string();
        WriteSequence(first, geometry.frameBytes, 0);
        WriteSequence(second, geometry.frameBytes, 5);
        platform::testing::HoldTickCount(clockMs);
        player.formatRequest.pixelFormatGiven = true;
        player.formatRequest.format = format;
        EXPECT_EQ(StartAsking({first, second}, IDYES), 1);
        platform::testing::ResetMessageBoxSeam();
        Send(WM_ACTIVATEAPP, TRUE);
        std::vector<Snapshot> snapshots;
        for (const Action action : kScript) {
            switch (action) {
                case ActionTick:
                    clockMs += player.timerPeriod;
                    platform::testing::HoldTickCount(clockMs);
                    Tick();
                    break;
                case ActionSpace:
                    Key(VK_SPACE);
                    break;
                case ActionLeft:
                    Key(VK_LEFT);
                    break;
                case ActionRight:
                    Key(VK_RIGHT);
                    break;
                case ActionHome:
                    Key(VK_HOME);
                    break;
                case ActionEnd:
                    Key(VK_END);
                    break;
                case ActionRedraw:
                    Key(VK_F1);
                    break;
                case ActionShrink:
                    // Frame 4 is cut in its luma in one file and in its chroma in the other;
                    // frames 5 and 6 are gone: reading them gets nothing.
                    EXPECT_EQ(truncate(first.c_str(), 3 * geometry.frameBytes + 1000), 0);
                    EXPECT_EQ(truncate(second.c_str(),
                                       3 * geometry.frameBytes + geometry.lumaBytes + 100),
                              0);
                    break;
            }
            uint64_t planes = 14695981039346656037u;
            for (int s = 0; s < 2; ++s) {
                const SequenceSlot& slot = player.slots[s];
                planes = Hash(slot.lumaPlane, geometry.lumaBytes, planes);
                planes = Hash(slot.chromaPlane1, geometry.chromaBytes, planes);
                planes = Hash(slot.chromaPlane2, geometry.chromaBytes, planes);
            }
            const platform::testing::Pixels page = platform::testing::VisiblePage();
            const uint64_t picture = Hash(reinterpret_cast<const BYTE*>(page.rgb.data()),
                                          page.rgb.size() * sizeof(uint32_t), 0);
            snapshots.emplace_back(player.shownFrame, player.loadedFrame, player.nextFrame,
                                   player.timerRunning, planes, picture);
        }
        DestroyWindow(window);
        window = nullptr;
        MSG message{};
        while (platform::testing::PeekMessage(&message)) {
        }
        ExpectAllReleased();
        player = PlayerState{};
        player.infoLineOn = TRUE;
        return snapshots;
    }
};

TEST_P(ReadAheadTest, ShowsAndLoadsExactlyWhatThePlainLoadingDoes) {
    const std::vector<Snapshot> plain = Play(false);
    const std::vector<Snapshot> ahead = Play(true);
    ASSERT_EQ(plain.size(), kScript.size());
    ASSERT_EQ(ahead.size(), kScript.size());
    for (size_t step = 0; step < kScript.size(); ++step) {
        EXPECT_EQ(std::get<0>(ahead[step]), std::get<0>(plain[step])) << "shown, step " << step;
        EXPECT_EQ(std::get<1>(ahead[step]), std::get<1>(plain[step])) << "loaded, step " << step;
        EXPECT_EQ(std::get<2>(ahead[step]), std::get<2>(plain[step])) << "next, step " << step;
        EXPECT_EQ(std::get<3>(ahead[step]), std::get<3>(plain[step])) << "playing, step " << step;
        EXPECT_EQ(std::get<4>(ahead[step]), std::get<4>(plain[step])) << "planes, step " << step;
        EXPECT_EQ(std::get<5>(ahead[step]), std::get<5>(plain[step])) << "picture, step " << step;
    }
    // The script reaches the partial frame and the frames that read nothing.
    EXPECT_NE(std::get<4>(plain[15]), std::get<4>(plain[16]));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReadAheadTest,
                         ::testing::Values(LayoutCase{"Planar8", LayoutPlanar, 8},
                                           LayoutCase{"Swapped8", LayoutPlanarSwapped, 8},
                                           LayoutCase{"SemiPlanar8", LayoutSemiPlanar, 8},
                                           LayoutCase{"Planar10", LayoutPlanar, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
