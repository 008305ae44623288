// SPDX-License-Identifier: Apache-2.0
// The real viewer under Xvfb deciding a sequence's size from its name: no question for a name
// that says the size, and one box for a second sequence whose name or extension says another,
// whatever gave the first its size.
#include "expected_picture.h"

namespace {

using namespace e2e;

// A picture of 200 x 100 at 1x is centred on the 800 x 600 screen: columns 300..499.
constexpr int namedWidth = 200;
constexpr int namedHeight = 100;

TEST_F(ViewerTest, ANameThatSaysTheSizeOpensWithoutTheQuestion) {
    WriteSequence(Path("clip_200x100_25fps.yuv"), frames, 0, namedWidth, namedHeight);
    const FormatResolution format = ResolvedFormatOf(Path("clip_200x100_25fps.yuv"));
    const Rgb first = ShownColour(format, FrameLuma(1), firstChroma, secondChroma);
    StartViewer({Path("clip_200x100_25fps.yuv")});
    ASSERT_TRUE(Shows(400, 300, first));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    const Screenshot screen(display_);
    EXPECT_EQ(screen.At(300, 251), first);
    EXPECT_EQ(screen.At(499, 348), first);
    EXPECT_EQ(screen.At(299, 300), Grey(0));
    EXPECT_EQ(screen.At(500, 300), Grey(0));
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, ShownColour(format, FrameLuma(2), firstChroma, secondChroma)));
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
    ASSERT_TRUE(Shows(400, 300,
                      ShownColour(ResolvedFormatOf(Path("orig_200x100.yuv")), FrameLuma(1),
                                  firstChroma, secondChroma)));
    EXPECT_TRUE(Shows(550, 300, Grey(0)));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "more than one box";
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// The first's size from its extension or from the answer to the question: a second named
// 1920 x 1080 is no more to be read as CIF than beside a first named so.
struct OtherSizeCase {
    const char* name;
    const char* first;
    bool asked;  // the first's name says no size: the question comes first, answered CIF
};

void PrintTo(const OtherSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class SecondSequenceOfAnotherSizeTest : public ViewerTest,
                                        public ::testing::WithParamInterface<OtherSizeCase> {
  protected:
    std::vector<Window> SmallWindowIds() {
        std::vector<Window> ids;
        for (const auto& [window, attributes] : ViewableWindows(display_)) {
            if (attributes.width < screenWidth && attributes.height < screenHeight) {
                ids.push_back(window);
            }
        }
        return ids;
    }
};

TEST_P(SecondSequenceOfAnotherSizeTest, GivesOneBoxAndTheFirstPlaysAlone) {
    const OtherSizeCase& c = GetParam();
    if (c.asked) {
        WriteSequence(Path(c.first), frames, 0);
    }
    WriteSequence(Path("b_1920x1080.yuv"), 1, lumaOffset, 1920, 1080);
    StartViewer({Path(c.first), Path("b_1920x1080.yuv")});
    if (c.asked) {
        ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
            << "no question appeared\n"
            << ViewerOutput();
        // Yes (CIF), pressed until the question goes; the box after it is another window, which
        // a press meant for the question must not answer too.
        const Window question = SmallWindowIds().front();
        bool answered = false;
        for (int attempt = 0; attempt < 10 && !answered; ++attempt) {
            Press(XK_Return);
            answered = WaitUntil(
                [&] {
                    const std::vector<Window> shown = SmallWindowIds();
                    return std::find(shown.begin(), shown.end(), question) == shown.end();
                },
                milliseconds(2000));
        }
        ASSERT_TRUE(answered) << "the question stayed\n" << ViewerOutput();
    }
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no box appeared\n"
        << ViewerOutput();
    ASSERT_TRUE(Answer(XK_Return));
    // One CIF picture in the middle (224..575), none beside it: a pair reaches from 48 to 751.
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    EXPECT_TRUE(Shows(100, 300, Grey(0)));
    EXPECT_TRUE(Shows(700, 300, Grey(0)));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "more than one box";
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, NormalColour(2)));
    EXPECT_TRUE(Shows(700, 300, Grey(0)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    EXPECT_EQ(ViewerErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Firsts, SecondSequenceOfAnotherSizeTest,
                         ::testing::Values(OtherSizeCase{"CifByExtension", "one.cif", false},
                                           OtherSizeCase{"CifByAnswer", "plain.yuv", true}),
                         [](const ::testing::TestParamInfo<OtherSizeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
