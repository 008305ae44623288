// The real viewer under Xvfb deciding a sequence's size from its name: no question for a name
// that says the size, and one box for a second sequence whose name says another.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

// A picture of 200 x 100 at 1x is centred on the 800 x 600 screen: columns 300..499.
constexpr int namedWidth = 200;
constexpr int namedHeight = 100;

TEST_F(ViewerTest, ANameThatSaysTheSizeOpensWithoutTheQuestion) {
    WriteSequence(Path("clip_200x100_25fps.yuv"), frames, 0, namedWidth, namedHeight);
    StartViewer({Path("clip_200x100_25fps.yuv")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    const Screenshot screen(display_);
    EXPECT_EQ(screen.At(300, 251), NormalColour(1));
    EXPECT_EQ(screen.At(499, 348), NormalColour(1));
    EXPECT_EQ(screen.At(299, 300), Grey(0));
    EXPECT_EQ(screen.At(500, 300), Grey(0));
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, NormalColour(2)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

TEST_F(ViewerTest, ASecondSequenceNamedAnotherSizeGivesOneBoxAndTheFirstAlone) {
    WriteSequence(Path("orig_200x100.yuv"), frames, 0, namedWidth, namedHeight);
    WriteSequence(Path("dec_100x50.yuv"), frames, lumaOffset, 100, 50);
    StartViewer({Path("orig_200x100.yuv"), Path("dec_100x50.yuv")});
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no box appeared\n"
        << ViewerOutput();
    Press(XK_Return);
    // One picture in the middle, none beside it: a pair would reach from 200 to 599.
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    EXPECT_TRUE(Shows(550, 300, Grey(0)));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "more than one box";
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

}  // namespace
