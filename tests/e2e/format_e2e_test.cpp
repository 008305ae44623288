// SPDX-License-Identifier: Apache-2.0
// The real viewer under Xvfb deciding a sequence's size from its name: no question for a name
// that says the size, and one box for a second sequence whose name or extension says another,
// whatever gave the first its size.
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

namespace {

// The test sequence of WriteSequence as a y4m file whose even frames carry line parameters:
// 4:2:0 at 8 bits, or 4:4:4 at 10 (the 8-bit values shifted up, luma `lumaOffsetOf` higher).
void WriteY4mSequence(const std::filesystem::path& path, int frameCount, int width, int height,
                      bool deep444 = false, int lumaOffsetOf = 0) {
    std::ofstream file(path, std::ios::binary);
    file << "YUV4MPEG2 W" << width << " H" << height << " F50:1 Ip A1:1 C"
         << (deep444 ? "444p10" : "420jpeg") << "\n";
    const size_t lumaSamples = static_cast<size_t>(width) * height;
    const size_t chromaSamples =
        deep444 ? lumaSamples : static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
    const auto samples = [deep444](size_t count, int value) {
        if (!deep444) {
            return std::string(count, static_cast<char>(value));
        }
        std::string words;
        for (size_t i = 0; i < count; ++i) {
            words += static_cast<char>((value << 2) & 0xFF);
            words += static_cast<char>(value >> 6);
        }
        return words;
    };
    for (int frame = 1; frame <= frameCount; ++frame) {
        file << (frame % 2 == 0 ? "FRAME Ip XFRAME=" + std::to_string(frame) + "\n" : "FRAME\n");
        file << samples(lumaSamples, FrameLuma(frame) + lumaOffsetOf)
             << samples(chromaSamples, firstChroma) << samples(chromaSamples, secondChroma);
    }
    ASSERT_TRUE(file.good()) << path;
}

TEST_F(ViewerTest, AY4mFileOpensInItsHeadersFormatFramesFoundByTheirLines) {
    // The name says another size: the header wins.
    WriteY4mSequence(Path("clip_1920x1080.y4m"), frames, namedWidth, namedHeight);
    StartViewer({Path("clip_1920x1080.y4m")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1))) << ViewerOutput();
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    const Screenshot screen(display_);
    EXPECT_EQ(screen.At(300, 251), NormalColour(1));
    EXPECT_EQ(screen.At(499, 348), NormalColour(1));
    EXPECT_EQ(screen.At(299, 300), Grey(0));
    for (int frame : {2, 3, 4}) {
        Press(XK_Right);
        EXPECT_TRUE(Shows(400, 300, NormalColour(frame))) << frame;
    }
    Press(XK_End);
    EXPECT_TRUE(Shows(400, 300, NormalColour(frames)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// A 4:4:4 10-bit pair side by side (columns 200..599): its colours, then the difference view,
// which works on the samples at full depth (3 << 2 = 12 units apart).
TEST_F(ViewerTest, A444TenBitY4mPairShowsInColourAndAsItsDifference) {
    WriteY4mSequence(Path("a.y4m"), frames, namedWidth, namedHeight, true);
    WriteY4mSequence(Path("b.y4m"), frames, namedWidth, namedHeight, true, lumaOffset);
    StartViewer({Path("a.y4m"), Path("b.y4m")});
    ASSERT_TRUE(Shows(300, 300, NormalColour(1))) << ViewerOutput();
    EXPECT_TRUE(Shows(500, 300, NormalColour(1, lumaOffset)));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    for (int view = 0; view < 3; ++view) {
        Press(XK_F6);  // luma, chroma, then the difference
    }
    EXPECT_TRUE(Shows(300, 300, Grey(FrameLuma(1))));
    EXPECT_TRUE(Shows(500, 300, Grey(lumaOffset << 2)));
    Press(XK_Right);
    EXPECT_TRUE(Shows(300, 300, Grey(FrameLuma(2))));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// A gray file holds the luma alone: the colour view shows it as grey, chroma at the midpoint.
TEST_F(ViewerTest, AGrayFileShowsGreyInTheColourView) {
    {
        std::ofstream file(Path("clip_200x100_gray.yuv"), std::ios::binary);
        for (int frame = 1; frame <= frames; ++frame) {
            file << std::string(size_t{namedWidth} * namedHeight,
                                static_cast<char>(FrameLuma(frame)));
        }
    }
    StartViewer({Path("clip_200x100_gray.yuv")});
    ASSERT_TRUE(Shows(400, 300, Grey(FrameLuma(1)))) << ViewerOutput();
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    Press(XK_End);
    EXPECT_TRUE(Shows(400, 300, Grey(FrameLuma(frames))));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// A yuyv422 file: each pixel pair's 4 bytes, Y0 U Y1 V, shown in the colour view.
TEST_F(ViewerTest, AYuyv422FileShowsItsColours) {
    {
        std::ofstream file(Path("clip_200x100_yuyv422.yuv"), std::ios::binary);
        for (int frame = 1; frame <= frames; ++frame) {
            for (int pair = 0; pair < namedWidth / 2 * namedHeight; ++pair) {
                file << static_cast<char>(FrameLuma(frame)) << static_cast<char>(firstChroma)
                     << static_cast<char>(FrameLuma(frame)) << static_cast<char>(secondChroma);
            }
        }
    }
    StartViewer({Path("clip_200x100_yuyv422.yuv")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1))) << ViewerOutput();
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, NormalColour(2)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

}  // namespace
