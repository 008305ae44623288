// SPDX-License-Identifier: Apache-2.0
// Key S on the real viewer: the file it writes, its pixels, where it goes when the start folder
// cannot take it, and the viewer going on when nothing can.
#include <png.h>

#include "viewer_fixture.h"

namespace {

using namespace e2e;

// A decoded PNG, 8-bit RGB; empty when the file is missing or no PNG.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    Rgb At(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

Picture ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

// Every pixel of the left half is `left` and of the right half `right`, the picture being
// `halves` CIF pictures wide.
::testing::AssertionResult Flat(const Picture& picture, int halves, Rgb left, Rgb right) {
    if (picture.width != halves * cifWidth || picture.height != cifHeight) {
        return ::testing::AssertionFailure()
               << "a picture of " << picture.width << " x " << picture.height;
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb expected = x < cifWidth ? left : right;
            if (!(picture.At(x, y) == expected)) {
                return ::testing::AssertionFailure()
                       << "at " << x << ", " << y << ": " << Describe(picture.At(x, y))
                       << " instead of " << Describe(expected);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class ScreenshotTest : public ViewerTest {
  protected:
    // The lowest row near the top of the screen with white text on it; -1 when none.
    int LowestTextRow() {
        const Screenshot screen(display_);
        for (int y = 80; y >= 0; --y) {
            if (screen.AnyBright(0, y, screenWidth, y + 1)) {
                return y;
            }
        }
        return -1;
    }

    // Presses S until the file is there (a press may come before the window has the
    // keyboard); false when it never comes.
    bool SaveTo(const std::filesystem::path& path) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Press(XK_s);
            if (WaitUntil([&] { return std::filesystem::exists(path); }, milliseconds(5000))) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ScreenshotTest, EachViewOfAPairIsSavedAsTheConversionOfTheShownFrame) {
    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    // Frame 2 on the screen, frame 3 read ahead: the picture is of the one shown.
    Press(XK_Right);
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(2)));
    struct View {
        const char* name;
        Rgb left;
        Rgb right;
    };
    const View views[] = {
        {"colour", NormalColour(2), NormalColour(2, lumaOffset)},
        {"luma", Grey(FrameLuma(2)), Grey(FrameLuma(2) + lumaOffset)},
        {"chroma", Colour(128, firstChroma, secondChroma), Colour(128, firstChroma, secondChroma)},
        {"difference0", Grey(FrameLuma(2)), Grey(lumaOffset)},
    };
    std::string paths;
    for (const View& view : views) {
        ASSERT_TRUE(Shows(rightX, middleY, view.right)) << view.name;
        const std::filesystem::path path =
            folder_ / (std::string("one_f0002_") + view.name + ".png");
        ASSERT_TRUE(SaveTo(path)) << view.name << "\n" << ViewerOutput();
        paths += path.string() + "\n";
        EXPECT_TRUE(WaitUntil([&] { return ViewerStandardOutput() == paths; }))
            << ViewerStandardOutput();
        EXPECT_TRUE(Flat(ReadPng(path), 2, view.left, view.right)) << view.name;
        Press(XK_F6);
    }
}

TEST_F(ScreenshotTest, OneSequenceIsSavedAtItsOwnSizeAndALineNamesItForThreeSeconds) {
    StartViewer({Path("one.cif")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    Press(XK_F2);
    ASSERT_TRUE(Shows(400 - cifWidth + 4, 300, NormalColour(1)));
    const int infoLineBottom = LowestTextRow();
    ASSERT_GE(infoLineBottom, 0) << "no info line";
    const std::filesystem::path path = folder_ / "one_f0001_colour.png";
    ASSERT_TRUE(SaveTo(path)) << ViewerOutput();
    EXPECT_TRUE(Flat(ReadPng(path), 1, NormalColour(1), NormalColour(1)));
    // A line of text under the info line, for a while, and then not.
    ASSERT_TRUE(WaitUntil([&] { return LowestTextRow() > infoLineBottom + 4; }))
        << "no line under the info line";
    const auto shown = Clock::now();
    std::this_thread::sleep_for(milliseconds(2000));
    EXPECT_GT(LowestTextRow(), infoLineBottom + 4) << "the line went before three seconds";
    EXPECT_TRUE(WaitUntil([&] { return LowestTextRow() == infoLineBottom; }));
    EXPECT_GE(Clock::now() - shown, milliseconds(2500));
    EXPECT_TRUE(Shows(400 - cifWidth + 4, 300, NormalColour(1)));
}

TEST_F(ScreenshotTest, AnUnwritableStartFolderSendsThePictureToThePicturesFolder) {
    const std::filesystem::path pictures = folder_ / "Pictures";
    std::filesystem::create_directory(pictures);
    // Not even root may create a file in /sys.
    StartViewer({Path("one.cif")}, std::nullopt, "/sys", {{"XDG_PICTURES_DIR", pictures.string()}});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    const std::filesystem::path path = pictures / "one_f0001_colour.png";
    ASSERT_TRUE(SaveTo(path)) << ViewerOutput();
    EXPECT_TRUE(Flat(ReadPng(path), 1, NormalColour(1), NormalColour(1)));
    EXPECT_TRUE(WaitUntil([&] { return ViewerStandardOutput() == path.string() + "\n"; }))
        << ViewerStandardOutput();
}

TEST_F(ScreenshotTest, NowhereToWriteIsAMessageAndTheViewerGoesOn) {
    StartViewer({Path("one.cif")}, std::nullopt, "/sys", {{"XDG_PICTURES_DIR", std::nullopt}});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    bool boxShown = false;
    for (int attempt = 0; attempt < 3 && !boxShown; ++attempt) {
        Press(XK_s);
        boxShown =
            WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }, milliseconds(5000));
    }
    ASSERT_TRUE(boxShown) << "no message\n" << ViewerOutput();
    EXPECT_TRUE(viewer_.Running());
    EXPECT_TRUE(Answer(XK_Return));
    Press(XK_Right);
    EXPECT_TRUE(Shows(400, 300, NormalColour(2)));
    EXPECT_EQ(ViewerStandardOutput(), "");
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// A sequence name of 240 bytes gives a picture name of 253, which fits; its temporary name once
// did not. A picture of that name is there already, read-only: it is kept, and the new one is
// numbered, its name cut to fit with the number.
TEST_F(ScreenshotTest, APictureNeverReplacesAFileAndALongNameFits) {
    const std::string stem(236, 's');
    std::filesystem::copy_file(folder_ / "one.cif", folder_ / (stem + ".cif"));
    const std::filesystem::path taken = folder_ / (stem + "_f0001_colour.png");
    std::ofstream(taken) << "kept";
    std::filesystem::permissions(taken, std::filesystem::perms(0444));
    StartViewer({stem + ".cif"});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    const std::filesystem::path first = folder_ / (stem + "_f0001_colour-1.png");
    ASSERT_TRUE(SaveTo(first)) << ViewerOutput();
    EXPECT_TRUE(Flat(ReadPng(first), 1, NormalColour(1), NormalColour(1)));
    const std::filesystem::path second = folder_ / (stem + "_f0001_colour-2.png");
    ASSERT_TRUE(SaveTo(second)) << ViewerOutput();
    EXPECT_EQ(ReadAll(taken), "kept");
    EXPECT_TRUE(WaitUntil([&] {
        return ViewerStandardOutput() == first.string() + "\n" + second.string() + "\n";
    })) << ViewerStandardOutput();
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

}  // namespace
