// SPDX-License-Identifier: Apache-2.0
#include "player/release_player.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/testing/allocation_seam.h"
#include "platform/testing/display_seam.h"
#include "tests/render/present_fixture.h"

namespace {

// How far the start got before it failed.
enum class Stage {
    // The order matters: Reach stops at the first stage it matches and the test compares stages
    // with >=, so a new stage belongs where the start would reach it.
    planes,
    displayObject,
    exclusiveMode,
    primaryWithoutBack,
    frameSurfaceWithoutSecond,
    everything,
};

struct StageCase {
    const char* name;
    Stage stage;
};

// GoogleTest finds this through the argument's type and prints the case by name in failure reports
// instead of dumping its bytes.
void PrintTo(const StageCase& c, std::ostream* out) {
    *out << c.name;
}

class ReleasePlayerTest : public PlayerDisplayFixture,
                          public ::testing::WithParamInterface<StageCase> {
  protected:
    // Does the start's steps by hand and returns after the one that `stage` names, so a later
    // stage also holds what the earlier ones obtained. A failed ASSERT leaves only this method,
    // not the test that called it.
    void Reach(Stage stage) {
        OpenPlanes(MovieCif, 2);
        if (stage == Stage::planes) {
            return;
        }
        ASSERT_EQ(DirectDrawCreate(nullptr, &player.directDraw, nullptr), DD_OK);
        if (stage == Stage::displayObject) {
            return;
        }
        // DirectDraw wants the cooperative level set before the display mode is changed.
        ASSERT_EQ(
            player.directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DD_OK);
        ASSERT_EQ(player.directDraw->SetDisplayMode(800, 600, 32), DD_OK);
        if (stage == Stage::exclusiveMode) {
            return;
        }
        MakePrimary();
        if (stage == Stage::primaryWithoutBack) {
            return;
        }
        AttachBack();
        MakeFrameSurface();
        if (stage == Stage::frameSurfaceWithoutSecond) {
            return;
        }
        QuerySecondInterface();
    }
};

TEST_P(ReleasePlayerTest, GivesBackWhatTheStartHeldAndNothingTheSecondTime) {
    const long blocksBefore = platform::testing::LiveAllocations();
    const long surfacesBefore = platform::testing::LiveSurfaces();
    const long displayObjectsBefore = platform::testing::LiveDisplayObjects();
    const Stage stage = GetParam().stage;
    Reach(stage);
    // The six blocks come from OpenPlanes, which runs at all stages, so the number is the same for
    // each case; the display steps add none.
    EXPECT_EQ(platform::testing::LiveAllocations(), blocksBefore + 6);
    // The flip chain's two pages, then the frame surface (its second interface is the same one).
    const long surfacesHeld = stage >= Stage::frameSurfaceWithoutSecond ? 3
                              : stage >= Stage::primaryWithoutBack      ? 2
                                                                        : 0;
    // For example, ExclusiveModeSet expects 0 surfaces, BackBufferNotFound 2 and Running 3.
    EXPECT_EQ(platform::testing::LiveSurfaces(), surfacesBefore + surfacesHeld);
    EXPECT_EQ(platform::testing::LiveDisplayObjects(),
              displayObjectsBefore + (stage >= Stage::displayObject ? 1 : 0));

    ReleasePlayer();
    EXPECT_EQ(platform::testing::LiveAllocations(), blocksBefore);
    EXPECT_EQ(platform::testing::LiveSurfaces(), surfacesBefore);
    EXPECT_EQ(platform::testing::LiveDisplayObjects(), displayObjectsBefore);
    ExpectNoPlayerObjectsHeld();
    // No flip chain is left, and exclusive mode has ended: the desktop is the desktop again
    // and another display object may take the screen.
    EXPECT_TRUE(platform::testing::VisiblePage().empty());
    // A second object can get exclusive mode only if the first gave it up. It is released before
    // the next count, which expects the display objects back at their starting number.
    IDirectDraw* next = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &next, nullptr), DD_OK);
    EXPECT_EQ(next->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    next->Release();

    // The second call finds the record already emptied. The counts must not move; a change would
    // mean that something was given back twice.
    ReleasePlayer();
    EXPECT_EQ(platform::testing::LiveAllocations(), blocksBefore);
    EXPECT_EQ(platform::testing::LiveDisplayObjects(), displayObjectsBefore);
    EXPECT_EQ(player.directDraw, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ReleasePlayerTest,
    ::testing::Values(StageCase{"BeforeTheDisplay", Stage::planes},
                      StageCase{"DisplayObjectOnly", Stage::displayObject},
                      StageCase{"ExclusiveModeSet", Stage::exclusiveMode},
                      StageCase{"BackBufferNotFound", Stage::primaryWithoutBack},
                      StageCase{"SecondInterfaceRefused", Stage::frameSurfaceWithoutSecond},
                      StageCase{"Running", Stage::everything}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// Here nothing was obtained before the release, so it has to pass over null pointers, on the first
// call as on the second.
TEST_F(PlayerDisplayFixture, ReleasePlayerOnANeverStartedPlayerDoesNothing) {
    ReleasePlayer();
    ReleasePlayer();
    EXPECT_EQ(player.directDraw, nullptr);
    EXPECT_EQ(player.slots[0].lumaPlane, nullptr);
}

}  // namespace
