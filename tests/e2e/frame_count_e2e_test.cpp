// SPDX-License-Identifier: Apache-2.0
// The real viewer on sequences of more frames than a 32-bit frame number counts: sparse files of
// 2 x 2 frames, which cost no disk. Frame numbers stop at 4294967295.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

constexpr uint64_t kMostFrames = 0xFFFFFFFFull;
constexpr uint64_t kTinyFrame = 2 * 2 + 1 + 1;  // 2 x 2 luma, one U, one V

class FrameCountTest : public ViewerTest {
  protected:
    // A sparse file of `frames` 2 x 2 frames: zero everywhere but frame 1 and the last, which
    // are flat frames of FrameLuma(1) and FrameLuma(2).
    std::string WriteSparse(const char* name, uint64_t frames) {
        const std::string path = Path(name);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(file, 0) << path;
        EXPECT_EQ(ftruncate(file, static_cast<off_t>(frames * kTinyFrame)), 0);
        WriteTinyFrame(file, 0, FrameLuma(1));
        WriteTinyFrame(file, (frames - 1) * kTinyFrame, FrameLuma(2));
        close(file);
        return path;
    }

  private:
    static void WriteTinyFrame(int file, uint64_t offset, int luma) {
        const unsigned char frame[kTinyFrame] = {
            static_cast<unsigned char>(luma),        static_cast<unsigned char>(luma),
            static_cast<unsigned char>(luma),        static_cast<unsigned char>(luma),
            static_cast<unsigned char>(firstChroma), static_cast<unsigned char>(secondChroma)};
        EXPECT_EQ(pwrite(file, frame, sizeof frame, static_cast<off_t>(offset)),
                  static_cast<ssize_t>(sizeof frame));
    }
};

// Right from the last frame comes back to frame 1, not to a frame 0 that shows what was loaded
// last: a second Right then shows frame 2 (all zero bytes), not frame 1 once more.
TEST_F(FrameCountTest, TheLastCountableFrameWrapsToTheFirst) {
    const std::string path = WriteSparse("huge.yuv", kMostFrames);
    StartViewer(ClassicColours({"-s", "2x2", path}));
    Press(XK_F5);  // the picture over the whole screen
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    Press(XK_End);
    ASSERT_TRUE(Shows(400, 300, NormalColour(2))) << "the last frame";
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, NormalColour(1))) << "Right from the last frame";
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, Colour(0, 0, 0))) << "Right from frame 1";
    EXPECT_EQ(ViewableSmallWindows(display_), 0);
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

TEST_F(FrameCountTest, MoreFramesThanCountableAreRefusedWithTheirCount) {
    const std::string path = WriteSparse("huger.yuv", kMostFrames + 1);
    StartViewer({"-s", "2x2", path});
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no box appeared\n"
        << ViewerOutput();
    EXPECT_TRUE(Answer(XK_Return));
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(1)) << ViewerOutput();
    EXPECT_EQ(ViewerErrors(), "tovelix: Too many frames: \"" + path +
                                  "\" holds 4294967296 frames of 2x2, more than the 4294967295 "
                                  "the viewer can count!\n");
}

}  // namespace
