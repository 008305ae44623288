// SPDX-License-Identifier: Apache-2.0
// The real viewer under Xvfb on the layouts beyond 4:2:0: a 4:4:4 10-bit y4m pair in colour and
// as its difference, a gray file, a yuyv422 file and a y4m file whose frames carry parameters.
// Every sample differs from its neighbours, so that chroma read at the wrong resolution, in the
// wrong order or from the wrong frame shows; the screen is compared pixel for pixel with the
// viewer's own conversion of the samples written, under the colour equations its format rules
// choose for the file.
#include "expected_picture.h"

namespace {

using namespace e2e;

// 200 x 100 at 1x in the middle of the 800 x 600 page: one picture from (300, 250), a pair
// from (200, 250).
constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr int kFrames = 4;
constexpr int kTop = (screenHeight - kHeight) / 2;

// Sample values spread over the depth's range, another in every frame and component.
int Spread(int frame, int component, int x, int y, uint32_t bitDepth) {
    const int peak = (1 << bitDepth) - 1;
    return (x * 37 + y * 101 + frame * 523 + component * 211) * (peak + 1) / 1024 % (peak + 1);
}

Planes SpreadPlanes(int frame, int chromaWidth, int chromaHeight, uint32_t bitDepth) {
    Planes planes;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            planes.y.push_back(Spread(frame, 0, x, y, bitDepth));
        }
    }
    for (int y = 0; y < chromaHeight; ++y) {
        for (int x = 0; x < chromaWidth; ++x) {
            planes.u.push_back(Spread(frame, 1, x, y, bitDepth));
            planes.v.push_back(Spread(frame, 2, x, y, bitDepth));
        }
    }
    return planes;
}

// Samples as a file stores them: bytes, or 16-bit words in the order asked for.
void Put(std::string& bytes, int sample, uint32_t bitDepth, bool bigEndian = false) {
    if (bitDepth <= 8) {
        bytes += static_cast<char>(sample);
        return;
    }
    const char low = static_cast<char>(sample & 0xFF);
    const char high = static_cast<char>(sample >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
}

class LayoutTest : public ViewerTest {
  protected:
    // Waits until the screen shows `picture` at 1x in the middle of the page.
    ::testing::AssertionResult ShowsPicture(const ExpectedPicture& picture) {
        const int left = (screenWidth - picture.Width()) / 2;
        ::testing::AssertionResult last = ::testing::AssertionSuccess();
        WaitUntil([&] {
            last = ScreenShowsPicture(Screenshot(display_), picture, left, kTop);
            return static_cast<bool>(last);
        });
        if (!last) {
            last << "\nviewer output:\n" << ViewerOutput();
        }
        return last;
    }

    // The format the viewer reads `name` in, settled.
    FormatResolution Format(const char* name) {
        const FormatResolution format = ResolvedFormatOf(Path(name));
        EXPECT_EQ(format.status, FormatSettled) << format.message;
        return format;
    }
};

// Sequence 2 is sequence 1 with luma 1 to 3 units higher in 10 bits: 8-bit samples could not
// tell them apart, the difference view at full depth does.
TEST_F(LayoutTest, A444TenBitY4mPairShowsInColourAndAsItsDifference) {
    std::vector<Planes> first;
    std::vector<Planes> second;
    for (const char* name : {"a.y4m", "b.y4m"}) {
        std::string bytes = "YUV4MPEG2 W200 H100 F25:1 Ip A1:1 C444p10\n";
        for (int frame = 1; frame <= kFrames; ++frame) {
            Planes planes = SpreadPlanes(frame, kWidth, kHeight, 10);
            if (name[0] == 'b') {
                for (size_t i = 0; i < planes.y.size(); ++i) {
                    planes.y[i] = std::min(planes.y[i] + 1 + static_cast<int>(i % 3), 1023);
                }
            }
            bytes += "FRAME\n";
            for (const std::vector<int>* plane : {&planes.y, &planes.u, &planes.v}) {
                for (int sample : *plane) {
                    Put(bytes, sample, 10);
                }
            }
            (name[0] == 'a' ? first : second).push_back(planes);
        }
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    const FormatResolution format = Format("a.y4m");
    ASSERT_EQ(format.format, (SequenceFormat{kWidth, kHeight, LayoutPlanar444, 10}));
    StartViewer({Path("a.y4m"), Path("b.y4m")});
    ASSERT_TRUE(ShowsPicture(ExpectedPicture({first[0], second[0]}, ParametersOf(format, 2))));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    SwitchToDifferenceView();
    const ConvertParameters difference = ParametersOf(format, 2, ModeLumaDifference);
    EXPECT_TRUE(ShowsPicture(ExpectedPicture({first[0], second[0]}, difference)));
    Press(XK_Right);
    EXPECT_TRUE(ShowsPicture(ExpectedPicture({first[1], second[1]}, difference)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// Gray holds the luma alone, here in big-endian 10-bit words: shown with chroma at its
// midpoint.
TEST_F(LayoutTest, AGrayFileShowsItsLumaWithChromaAtTheMidpoint) {
    const char* name = "clip_200x100_gray10be.yuv";
    std::vector<Planes> frames;
    std::string bytes;
    for (int frame = 1; frame <= kFrames; ++frame) {
        Planes planes = SpreadPlanes(frame, 0, 0, 10);
        planes.u = planes.v = GrayChroma(kWidth, kHeight, 10);
        for (int sample : planes.y) {
            Put(bytes, sample, 10, true);
        }
        frames.push_back(planes);
    }
    std::ofstream(Path(name), std::ios::binary) << bytes;
    const FormatResolution format = Format(name);
    ASSERT_EQ(format.format, (SequenceFormat{kWidth, kHeight, LayoutGrayBe, 10}));
    StartViewer({Path(name)});
    ASSERT_TRUE(ShowsPicture(ExpectedPicture({frames[0]}, ParametersOf(format, 1))));
    Press(XK_End);
    EXPECT_TRUE(ShowsPicture(ExpectedPicture({frames[kFrames - 1]}, ParametersOf(format, 1))));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// yuyv422: each pixel pair's Y0 U Y1 V, every row with chroma of its own.
TEST_F(LayoutTest, AYuyv422FileShowsEachPixelPairsColours) {
    const char* name = "clip_200x100_yuyv422.yuv";
    std::vector<Planes> frames;
    std::string bytes;
    for (int frame = 1; frame <= kFrames; ++frame) {
        const Planes planes = SpreadPlanes(frame, kWidth / 2, kHeight, 8);
        for (int y = 0; y < kHeight; ++y) {
            for (int pair = 0; pair < kWidth / 2; ++pair) {
                const size_t luma = static_cast<size_t>(y) * kWidth + 2 * pair;
                const size_t chroma = static_cast<size_t>(y) * (kWidth / 2) + pair;
                for (int sample :
                     {planes.y[luma], planes.u[chroma], planes.y[luma + 1], planes.v[chroma]}) {
                    Put(bytes, sample, 8);
                }
            }
        }
        frames.push_back(planes);
    }
    std::ofstream(Path(name), std::ios::binary) << bytes;
    const FormatResolution format = Format(name);
    ASSERT_EQ(format.format, (SequenceFormat{kWidth, kHeight, LayoutPackedYuyv, 8}));
    StartViewer({Path(name)});
    ASSERT_TRUE(ShowsPicture(ExpectedPicture({frames[0]}, ParametersOf(format, 1))));
    Press(XK_Right);
    EXPECT_TRUE(ShowsPicture(ExpectedPicture({frames[1]}, ParametersOf(format, 1))));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// make_demo's 4:2:2 y4m file with "FRAME Ixyz" on every second frame's line: each frame is found
// by its own line, stepping on and back and jumping to the end. Named as another size, which
// the header overrides.
TEST_F(LayoutTest, AY4mFileWhoseFramesCarryParametersShowsEveryFrame) {
    const std::string folder = Path("demo");
    const std::string command = std::string(MAKE_DEMO_BINARY) +
                                " --y4m --frame-params Ixyz --pix-fmt yuv422p --size 200x100" +
                                " --frames 5 " + folder + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string name = "clip_1920x1080.y4m";
    std::filesystem::rename(folder + "/original.y4m", Path(name.c_str()));
    const std::string bytes = ReadAll(Path(name.c_str()));
    ASSERT_NE(bytes.find("FRAME Ixyz\n"), std::string::npos) << "no frame carries parameters";
    const std::vector<Planes> frames = ReadY4mPlanes(Path(name.c_str()));
    ASSERT_EQ(frames.size(), 5u);
    const FormatResolution format = Format(name.c_str());
    ASSERT_EQ(format.format, (SequenceFormat{kWidth, kHeight, LayoutPlanar422, 8}));
    const ConvertParameters parameters = ParametersOf(format, 1);
    StartViewer({Path(name.c_str())});
    ASSERT_TRUE(ShowsPicture(ExpectedPicture({frames[0]}, parameters)));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    const Screenshot screen(display_);
    EXPECT_EQ(screen.At(299, 300), Grey(0));
    EXPECT_EQ(screen.At(500, 300), Grey(0));
    for (int frame : {2, 3}) {
        Press(XK_Right);
        EXPECT_TRUE(ShowsPicture(ExpectedPicture({frames[frame - 1]}, parameters))) << frame;
    }
    Press(XK_End);
    EXPECT_TRUE(ShowsPicture(ExpectedPicture({frames[4]}, parameters)));
    Press(XK_Left);
    EXPECT_TRUE(ShowsPicture(ExpectedPicture({frames[3]}, parameters)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

}  // namespace
