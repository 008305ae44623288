// SPDX-License-Identifier: Apache-2.0
// Reaching a frame far away: PageDown and PageUp, with Ctrl, and a number typed after G.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

constexpr int kFrames = 130;
// Frame k is flat grey 20 + k: every frame tells itself apart, none as dark as the black
// around the picture.
int JumpLuma(int frame) {
    return 20 + frame;
}

// The middle of the screen, where the 1x picture of a small sequence lies.
constexpr int kX = screenWidth / 2;
constexpr int kY = screenHeight / 2;

class JumpTest : public ViewerTest {
  protected:
    void StartLong() {
        WriteFrames(folder_ / "long_64x48.yuv", {64, 48}, kFrames,
                    [](int frame, int, int) { return JumpLuma(frame); });
        StartViewer(ClassicColours({Path("long_64x48.yuv")}));
        ASSERT_TRUE(ShowsFrame(1));
    }

    ::testing::AssertionResult ShowsFrame(int frame) {
        return Shows(kX, kY, Grey(JumpLuma(frame)));
    }

    void CtrlPress(KeySym key) { PressWith(XK_Control_L, key); }
};

TEST_F(JumpTest, GThenDigitsThenEnterLandsOnThatFrame) {
    StartLong();
    for (const KeySym key : {XK_g, XK_1, XK_2, XK_0}) {
        Press(key);
    }
    // The number shows on the line under the info line as it is typed.
    EXPECT_TRUE(WaitUntil([&] { return Screenshot(display_).AnyBright(0, 16, 300, 34); }));
    Press(XK_Return);
    ASSERT_TRUE(ShowsFrame(120));
    // The entry has ended: Right steps again.
    Press(XK_Right);
    EXPECT_TRUE(ShowsFrame(121));
}

TEST_F(JumpTest, EscDuringTheEntryCancelsItAndKeepsTheViewerOpen) {
    StartLong();
    Press(XK_g);
    Press(XK_5);
    Press(XK_Escape);
    // The keys after Esc act as keys again: the entry went, the viewer stayed.
    Press(XK_Right);
    ASSERT_TRUE(ShowsFrame(2));
    EXPECT_TRUE(viewer_.Running());
    Press(XK_Return);
    Press(XK_Right);
    EXPECT_TRUE(ShowsFrame(3)) << "Enter after Esc goes nowhere";
}

TEST_F(JumpTest, PageDownAtTheLastFrameStaysThere) {
    StartLong();
    Press(XK_End);
    ASSERT_TRUE(ShowsFrame(kFrames));
    Press(XK_Next);
    // Had it wrapped to the start, PageUp would stop at frame 1.
    Press(XK_Prior);
    EXPECT_TRUE(ShowsFrame(kFrames - 10));
}

TEST_F(JumpTest, PageKeysJumpTenAndWithCtrlAHundred) {
    StartLong();
    Press(XK_Next);
    ASSERT_TRUE(ShowsFrame(11));
    CtrlPress(XK_Next);
    ASSERT_TRUE(ShowsFrame(111));
    CtrlPress(XK_Next);
    ASSERT_TRUE(ShowsFrame(kFrames));
    CtrlPress(XK_Prior);
    ASSERT_TRUE(ShowsFrame(kFrames - 100));
    Press(XK_Prior);
    ASSERT_TRUE(ShowsFrame(kFrames - 110));
    CtrlPress(XK_Prior);
    EXPECT_TRUE(ShowsFrame(1));
}

}  // namespace
