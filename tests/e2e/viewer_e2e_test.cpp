// SPDX-License-Identifier: Apache-2.0
// The real viewer under Xvfb: the picture, the views, stepping, the info line, the
// intensity keys and the exit codes.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

// A failed ASSERT_TRUE ends the test here, so the screenshot below is taken only once frame 1 has
// been seen at the screen's centre.
TEST_F(ViewerTest, OneSequenceShowsFrameOneAtOneToOneInTheMiddleOfTheScreen) {
    StartViewer({Path("one.cif")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    // 352 x 288 centred on 800 x 600: columns 224..575, rows 156..443.
    const Screenshot screen(display_);
    // The corners pin the whole rectangle: (800 - 352) / 2 = 224 and 224 + 352 - 1 = 575 across,
    // 156 and 443 down. Only the first element names std::pair; the list's type is deduced from it
    // and the other braces convert to it.
    for (const auto& [x, y] : {std::pair{224, 156}, {575, 156}, {224, 443}, {575, 443}}) {
        EXPECT_EQ(screen.At(x, y), NormalColour(1)) << "inside at " << x << ", " << y;
    }
    // One pixel beyond each edge, near its middle: a picture shifted or scaled by a single pixel
    // fails here or at the corners.
    for (const auto& [x, y] : {std::pair{223, 300}, {576, 300}, {400, 155}, {400, 444}}) {
        EXPECT_EQ(screen.At(x, y), Grey(0)) << "outside at " << x << ", " << y;
    }
    // These 24 rows end far above row 156, where the picture begins, so anything bright in them is
    // not the picture.
    EXPECT_TRUE(screen.AnyBright(0, 0, 400, 24)) << "no info line at the top left";
}

TEST_F(ViewerTest, F6StepsThroughLumaChromaAndDifferenceBackToColour) {
    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    EXPECT_TRUE(Shows(rightX, middleY, NormalColour(1, lumaOffset)));

    Press(XK_F6);  // luma
    EXPECT_TRUE(Shows(leftX, middleY, Grey(FrameLuma(1))));
    EXPECT_TRUE(Shows(rightX, middleY, Grey(FrameLuma(1) + lumaOffset)));

    // The sequences differ in luma alone, so with luma held at 128 both halves show the same
    // colour.
    Press(XK_F6);  // chroma
    EXPECT_TRUE(Shows(leftX, middleY, Colour(128, firstChroma, secondChroma)));
    EXPECT_TRUE(Shows(rightX, middleY, Colour(128, firstChroma, secondChroma)));

    // The left half keeps sequence 1's luma; the right becomes (FrameLuma(1) + lumaOffset) -
    // FrameLuma(1) = lumaOffset.
    Press(XK_F6);  // luma difference
    EXPECT_TRUE(Shows(leftX, middleY, Grey(FrameLuma(1))));
    EXPECT_TRUE(Shows(rightX, middleY, Grey(lumaOffset)));

    // The fourth press closes the cycle. The left half is enough to tell, being grey in the view
    // before.
    Press(XK_F6);
    EXPECT_TRUE(Shows(leftX, middleY, NormalColour(1)));
}

TEST_F(ViewerTest, ArrowsStepThroughTheFramesAndWrapAround) {
    StartViewer({Path("one.cif")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, NormalColour(2)));
    Press(XK_Left);
    EXPECT_TRUE(Shows(400, 300, NormalColour(1)));
    // Left on frame 1 wraps to the last frame, and Right from there wraps back to frame 1.
    Press(XK_Left);
    EXPECT_TRUE(Shows(400, 300, NormalColour(frames)));
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, NormalColour(1)));
}

TEST_F(ViewerTest, TTurnsTheInfoLineOffAndOnAgain) {
    StartViewer({Path("one.cif")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    // The line has to be seen first, or its absence after T would prove nothing.
    ASSERT_TRUE(InfoLineShown(true));
    Press(XK_t);
    EXPECT_TRUE(InfoLineShown(false));
    // The picture stays while only the line goes.
    EXPECT_TRUE(Shows(400, 300, NormalColour(1)));
    Press(XK_t);
    EXPECT_TRUE(InfoLineShown(true));
}

TEST_F(ViewerTest, KeypadPlusDoublesTheDifferenceAndMinusHalvesIt) {
    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    SwitchToDifferenceView();
    // The factor is two to the power of the intensity, so this start at intensity 0 shows the
    // plain difference; two presses of plus give 4 times lumaOffset.
    ASSERT_TRUE(Shows(rightX, middleY, Grey(lumaOffset)));
    Press(XK_KP_Add);
    EXPECT_TRUE(Shows(rightX, middleY, Grey(2 * lumaOffset)));
    Press(XK_KP_Add);
    EXPECT_TRUE(Shows(rightX, middleY, Grey(4 * lumaOffset)));
    // From four times down to twice: a minus that reset the intensity would show the plain
    // difference instead.
    Press(XK_KP_Subtract);
    EXPECT_TRUE(Shows(rightX, middleY, Grey(2 * lumaOffset)));
    // The left half is sequence 1's luma whatever the intensity.
    EXPECT_TRUE(Shows(leftX, middleY, Grey(FrameLuma(1))));
}

TEST_F(ViewerTest, EscapeAndF12EndTheViewerWithExitCodeZero) {
    // Each key gets a viewer of its own, and the first must have ended before the loop starts the
    // next.
    for (const KeySym key : {XK_Escape, XK_F12}) {
        StartViewer({Path("one.cif")});
        ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
        Press(key);
        // The expected value is an optional holding 0, so an empty result fails just as another
        // exit code does.
        EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << key << "\n" << ViewerOutput();
        EXPECT_EQ(ViewerErrors(), "");
    }
}

TEST_F(ViewerTest, CancelOnTheSizeQuestionEndsWithExitCodeZero) {
    // This name gives neither a size nor the .cif ending, so the viewer has to ask for the size.
    WriteSequence(folder_ / "clip.yuv", frames, 0);
    StartViewer({Path("clip.yuv")});
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no question appeared\n"
        << ViewerOutput();
    EXPECT_TRUE(Answer(XK_Escape));
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    EXPECT_EQ(ViewerErrors(), "");
}

TEST_F(ViewerTest, MissingFirstFileEndsWithExitCodeOneAfterItsMessage) {
    StartViewer({Path("missing.cif")});
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no message box appeared\n"
        << ViewerOutput();
    // Checked before the answer, since the viewer may end as soon as the box is closed.
    EXPECT_TRUE(viewer_.Running()) << "the viewer did not wait for the box to be answered";
    EXPECT_TRUE(Answer(XK_Return));
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(1)) << ViewerOutput();
    // The whole error output is compared, so a second line or a changed path fails too.
    EXPECT_EQ(ViewerErrors(), "tovelix: Failed to open specified file:\"" + Path("missing.cif") +
                                  "\"! No such file or directory\n");
}

TEST_F(ViewerTest, NoPathShowsTheChooserAndItsCancelEndsWithExitCodeZero) {
    StartViewer({});
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no chooser appeared\n"
        << ViewerOutput();
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// Xvfb runs no window manager: only the program itself can place the chooser.
TEST_F(ViewerTest, TheChooserOpensInTheMiddleOfTheScreenWithoutAWindowManager) {
    StartViewer({});
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no chooser appeared\n"
        << ViewerOutput();
    // The wait above must come first: back() needs at least one window in the list.
    const XWindowAttributes chooser = SmallWindows(display_).back();
    // The tolerance of 1 covers the rounding of an odd remainder: a width of 401 leaves 399, whose
    // half is 199.5 but 199 in integers.
    EXPECT_NEAR(chooser.x, (screenWidth - chooser.width) / 2, 1)
        << chooser.width << "x" << chooser.height << " at " << chooser.x << "," << chooser.y;
    EXPECT_NEAR(chooser.y, (screenHeight - chooser.height) / 2, 1)
        << chooser.width << "x" << chooser.height << " at " << chooser.x << "," << chooser.y;
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

TEST_F(ViewerTest, APathAndNoDisplayEndsWithExitCodeOneAndOneLineSayingSo) {
    // The second argument sets the viewer's DISPLAY, as the message expected below shows; the
    // test's own connection stays as it is.
    StartViewer({Path("one.cif")}, ":4711");
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(1)) << ViewerOutput();
    EXPECT_EQ(ViewerErrors(), "tovelix: cannot open a display (DISPLAY=:4711)\n");
}

TEST_F(ViewerTest, NoPathAndNoDisplayForTheChooserEndsWithExitCodeOne) {
    StartViewer({}, ":4711");
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(1)) << ViewerOutput();
    // Only the phrase is looked for here, so other output around it is allowed, unlike in the test
    // with a path.
    EXPECT_NE(ViewerOutput().find("cannot open a display"), std::string::npos) << ViewerOutput();
}

}  // namespace
