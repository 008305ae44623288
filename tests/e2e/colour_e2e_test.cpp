// SPDX-License-Identifier: Apache-2.0
// The real viewer's colours: a 1080p sequence as ffmpeg renders it in BT.709 limited range,
// the keys M and R changing the equations and naming them, --matrix over the default, and a
// .cif pair in the viewer's own arithmetic unless the user asks for another.
#include <cmath>

#include "viewer_fixture.h"

namespace {

using namespace e2e;

constexpr int hdWidth = 1920;
constexpr int hdHeight = 1080;

// A smooth picture within the limited ranges: luma rising to the lower right, U to the right,
// V downwards. Chroma is one sample per 2 x 2 block, so it needs no interpolation.
int SmoothLuma(int x, int y) {
    return 16 + 219 * (x + y) / (hdWidth - 1 + hdHeight - 1);
}
int SmoothU(int x, int) {
    return 16 + 224 * (x / 2) / (hdWidth / 2 - 1);
}
int SmoothV(int, int y) {
    return 240 - 224 * (y / 2) / (hdHeight / 2 - 1);
}

// The standard equations in floating point, rounded to the nearest level: `kr` and `kb` are
// the matrix's luma weights of red and blue.
struct Matrix {
    double kr;
    double kb;
};
constexpr Matrix bt601{0.299, 0.114};
constexpr Matrix bt709{0.2126, 0.0722};
constexpr Matrix bt2020{0.2627, 0.0593};

Rgb Standard(const Matrix& m, bool full, int luma, int u, int v) {
    const double lumaScale = full ? 1.0 : 255.0 / 219.0;
    const double chromaScale = full ? 1.0 : 255.0 / 224.0;
    const double y = (luma - (full ? 0 : 16)) * lumaScale;
    const double cb = (u - 128) * chromaScale;
    const double cr = (v - 128) * chromaScale;
    const double kg = 1.0 - m.kr - m.kb;
    const double red = y + 2.0 * (1.0 - m.kr) * cr;
    const double blue = y + 2.0 * (1.0 - m.kb) * cb;
    const double green =
        y - 2.0 * (1.0 - m.kb) * m.kb / kg * cb - 2.0 * (1.0 - m.kr) * m.kr / kg * cr;
    auto level = [](double value) { return ClampByte(static_cast<int>(std::floor(value + 0.5))); };
    return {level(red), level(green), level(blue)};
}

Rgb SmoothStandard(const Matrix& m, bool full, int x, int y) {
    return Standard(m, full, SmoothLuma(x, y), SmoothU(x, y), SmoothV(x, y));
}

int Distance(const Rgb& a, const Rgb& b) {
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

class ColourTest : public LargeScreenTest {
  protected:
    // The smooth picture as the viewer reads it (yuv420p, named with its size), and the same
    // samples with each chroma sample repeated over its block (yuv444p) for ffmpeg.
    void WriteSmoothSequence(const std::string& name) {
        std::ofstream planar(folder_ / name, std::ios::binary);
        std::ofstream full(folder_ / "smooth.yuv444p", std::ios::binary);
        std::string luma(size_t{hdWidth} * hdHeight, '\0');
        for (int y = 0; y < hdHeight; ++y) {
            for (int x = 0; x < hdWidth; ++x) {
                luma[size_t{hdWidth} * y + x] = static_cast<char>(SmoothLuma(x, y));
            }
        }
        planar << luma;
        full << luma;
        for (int (*chroma)(int, int) : {SmoothU, SmoothV}) {
            std::string subsampled;
            std::string repeated(luma.size(), '\0');
            for (int y = 0; y < hdHeight; ++y) {
                for (int x = 0; x < hdWidth; ++x) {
                    repeated[size_t{hdWidth} * y + x] = static_cast<char>(chroma(x, y));
                    if (x % 2 == 0 && y % 2 == 0) {
                        subsampled += static_cast<char>(chroma(x, y));
                    }
                }
            }
            planar << subsampled;
            full << repeated;
        }
        ASSERT_TRUE(planar.good() && full.good());
    }

    // The screen waits for a picture close to `expected` at (x, y).
    ::testing::AssertionResult ShowsNear(int x, int y, Rgb expected, int levels = 1) {
        Rgb seen{};
        if (WaitUntil([&] {
                seen = PixelAt(x, y);
                return Distance(seen, expected) <= levels;
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") expected " << Describe(expected) << " within "
               << levels << ", saw " << Describe(seen) << "\n"
               << ViewerOutput();
    }

    // Whether the line under the info line is drawn: white text below the info line's, on the
    // picture's dark left.
    bool SecondLineShown() { return Screenshot(display_).AnyBright(0, 20, 300, 40); }
};

// The sample points the keys are checked at: dark, bright, saturated red, blue and the middle.
constexpr std::pair<int, int> probes[] = {
    {200, 1000}, {1800, 1000}, {1800, 100}, {300, 200}, {960, 540}};

TEST_F(ColourTest, A1080pSequenceShowsAsFfmpegRendersItInBt709LimitedRange) {
    ASSERT_EQ(Shell("command -v ffmpeg > /dev/null"), 0) << "scripts/setup installs ffmpeg";
    WriteSmoothSequence("smooth_1920x1080.yuv");
    // ffmpeg's scale filter takes the input's matrix and range from in_color_matrix and
    // in_range; accurate_rnd keeps it within a level of the exact equations.
    const std::filesystem::path reference = folder_ / "reference.bgr0";
    ASSERT_EQ(Shell("ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt yuv444p -s 1920x1080 "
                    "-i " +
                    (folder_ / "smooth.yuv444p").string() +
                    " -vf scale=in_color_matrix=bt709:in_range=tv:out_range=pc:"
                    "flags=accurate_rnd+full_chroma_int -pix_fmt bgr0 -f rawvideo " +
                    reference.string()),
              0);
    const std::string bgr0 = ReadAll(reference);
    ASSERT_EQ(bgr0.size(), size_t{4} * hdWidth * hdHeight);
    auto ffmpegAt = [&](int x, int y) {
        const size_t at = (size_t{hdWidth} * y + x) * 4;
        auto byte = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(bgr0[i])); };
        return Rgb{byte(at + 2), byte(at + 1), byte(at)};
    };

    StartViewer({Path("smooth_1920x1080.yuv")});
    ASSERT_TRUE(ShowsNear(960, 540, ffmpegAt(960, 540)));
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box or a question is on the screen";
    {
        const Screenshot screen(display_);
        int worst = 0;
        std::string where;
        // Below the text rows, every pixel of the screen is the picture's own at 1x.
        for (int y = 64; y < hdHeight; ++y) {
            for (int x = 0; x < hdWidth; ++x) {
                const int distance = Distance(screen.At(x, y), ffmpegAt(x, y));
                if (distance > worst) {
                    worst = distance;
                    where = std::to_string(x) + ", " + std::to_string(y) + ": " +
                            Describe(screen.At(x, y)) + " against ffmpeg's " +
                            Describe(ffmpegAt(x, y));
                }
            }
        }
        EXPECT_LE(worst, 1) << "worst at " << where;
    }
    EXPECT_FALSE(SecondLineShown());

    // M: BT.2020, named under the info line for a while; R: its full range.
    Press(XK_m);
    for (const auto& [x, y] : probes) {
        EXPECT_TRUE(ShowsNear(x, y, SmoothStandard(bt2020, false, x, y))) << "BT.2020 limited";
    }
    EXPECT_TRUE(SecondLineShown());
    Press(XK_r);
    for (const auto& [x, y] : probes) {
        EXPECT_TRUE(ShowsNear(x, y, SmoothStandard(bt2020, true, x, y))) << "BT.2020 full";
    }
    EXPECT_TRUE(SecondLineShown());
    EXPECT_TRUE(WaitUntil([&] { return !SecondLineShown(); })) << "the line stays";
    // Classic, then BT.601 in the range R chose.
    Press(XK_m);
    EXPECT_TRUE(
        Shows(1800, 100, Colour(SmoothLuma(1800, 100), SmoothU(1800, 100), SmoothV(1800, 100))));
    Press(XK_m);
    EXPECT_TRUE(ShowsNear(1800, 100, SmoothStandard(bt601, true, 1800, 100)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// --matrix and --range win over the size's default; a bad value stops the start with the
// option's values named.
TEST_F(ColourTest, TheOptionsChooseTheEquations) {
    WriteSmoothSequence("smooth_1920x1080.yuv");
    StartViewer({"--matrix", "bt601", "--range=full", Path("smooth_1920x1080.yuv")});
    for (const auto& [x, y] : probes) {
        EXPECT_TRUE(ShowsNear(x, y, SmoothStandard(bt601, true, x, y)));
    }
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();

    StartViewer({"--matrix", "classic", Path("smooth_1920x1080.yuv")});
    EXPECT_TRUE(
        Shows(1800, 100, Colour(SmoothLuma(1800, 100), SmoothU(1800, 100), SmoothV(1800, 100))));
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();

    StartViewer({"--range", "tv", Path("smooth_1920x1080.yuv")});
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(2));
    EXPECT_NE(ViewerErrors().find("'tv' for --range (expected limited or full)"), std::string::npos)
        << ViewerErrors();
}

// A .cif pair is shown as it always was; M steps both sequences to BT.601 and round again.
TEST_F(ViewerTest, ACifPairStaysClassicUntilMIsPressed) {
    WriteSequence(Path("a.cif"), frames, 0);
    WriteSequence(Path("b.cif"), frames, lumaOffset);
    StartViewer({Path("a.cif"), Path("b.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1))) << ViewerOutput();
    EXPECT_TRUE(Shows(rightX, middleY, NormalColour(1, lumaOffset)));
    Press(XK_m);
    auto shown601 = [&](int x, int offset) {
        const Rgb expected =
            Standard(bt601, false, FrameLuma(1) + offset, firstChroma, secondChroma);
        return WaitUntil([&] { return Distance(PixelAt(x, middleY), expected) <= 1; });
    };
    EXPECT_TRUE(shown601(leftX, 0)) << Describe(PixelAt(leftX, middleY));
    EXPECT_TRUE(shown601(rightX, lumaOffset)) << Describe(PixelAt(rightX, middleY));
    for (int press = 0; press < 3; ++press) {
        Press(XK_m);  // BT.709, BT.2020, classic
    }
    EXPECT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    EXPECT_TRUE(Shows(rightX, middleY, NormalColour(1, lumaOffset)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

}  // namespace
