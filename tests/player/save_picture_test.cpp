// SPDX-License-Identifier: Apache-2.0
// Key S: the file's name, its pixels against the picture on the screen, and where it goes.
// Qt's keyword macros would take the player's `slots` for theirs.
#define QT_NO_KEYWORDS
#include "player/save_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/display_seam.h"
#include "platform/testing/message_box_seam.h"
#include "render/present.h"
#include "tests/player/start_player_fixture.h"

namespace {

using player_testing::PlayerFixture;

// Checks what pressing S does in a running player and, apart from that, the rule for the file
// name. The name cases call PictureFileName directly and need no player. The other tests start a
// real player on a pair of patterned sequences, send S to its window, then compare the saved
// picture with the visible page and look at standard output, the second line's message and the
// recorded boxes. The current folder and XDG_PICTURES_DIR steer where the picture goes; both
// belong to the whole process, so the fixture records them and puts them back.
struct NameCase {
    const char* name;
    const char* path;
    uint32_t frame;
    ViewMode view;
    const char* expected;
    uint16_t intensityShift = 0;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class PictureFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PictureFileNameTest, IsTheFirstSequenceTheFrameAndTheView) {
    const NameCase& c = GetParam();
    EXPECT_EQ(PictureFileName(c.path, c.frame, c.view, c.intensityShift), c.expected);
}

// Only the part after the last slash counts, and only its last extension is dropped, so the dot in
// /a.b/clip is no extension. A dot that begins the name is kept, and an empty name, as in /x/,
// becomes tovelix. The frame is padded to four digits but not cut: 42 gives f0042, 123456 gives
// f123456.
INSTANTIATE_TEST_SUITE_P(
    Names, PictureFileNameTest,
    ::testing::Values(
        NameCase{"FolderAndExtensionGo", "/seq/foreman.yuv", 42, ModeLuma,
                 "foreman_f0042_luma.png"},
        NameCase{"Colour", "a.cif", 1, ModeNormal, "a_f0001_colour.png"},
        NameCase{"Chroma", "a.cif", 7, ModeChroma, "a_f0007_chroma.png"},
        NameCase{"DifferenceCarriesTheIntensity", "a.cif", 7, ModeLumaDifference,
                 "a_f0007_difference3.png", 3},
        NameCase{"DifferenceAtIntensityZero", "a.cif", 7, ModeLumaDifference,
                 "a_f0007_difference0.png", 0},
        NameCase{"OnlyTheDifferenceCarriesIt", "a.cif", 7, ModeLuma, "a_f0007_luma.png", 5},
        NameCase{"MoreThanFourDigits", "a.cif", 123456, ModeNormal, "a_f123456_colour.png"},
        NameCase{"OnlyTheLastExtension", "dec.v2.1920x1080.yuv", 3, ModeNormal,
                 "dec.v2.1920x1080_f0003_colour.png"},
        NameCase{"ADotInAFolderIsNoExtension", "/a.b/clip", 3, ModeNormal, "clip_f0003_colour.png"},
        NameCase{"AHiddenNameKeepsItsDot", "/x/.clip", 3, ModeNormal, ".clip_f0003_colour.png"},
        NameCase{"NothingLeft", "/x/", 3, ModeNormal, "tovelix_f0003_colour.png"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Frame k of a patterned QCIF sequence: every sample differs from its neighbours, so that a
// picture that is shifted, mirrored, scaled or has its halves swapped does not match.
void WritePatterned(const std::filesystem::path& path, int frames, int offset) {
    constexpr int width = 176;
    constexpr int height = 144;
    std::ofstream file(path, std::ios::binary);
    for (int k = 1; k <= frames; ++k) {
        std::string luma(width * height, '\0');
        std::string chroma1(width * height / 4, '\0');
        std::string chroma2(width * height / 4, '\0');
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A step right adds 1 and a step down adds 3, so neighbours differ even where the
                // sum wraps at 256. Frame 3 at x 10, y 20 has 10 + 60 + 120 = 190, or 199 with the
                // second sequence's offset of 9.
                luma[y * width + x] = static_cast<char>((x + 3 * y + 40 * k + offset) & 255);
            }
        }
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                // The two chroma planes follow different slopes, so exchanging them changes the
                // colours. The row start y * width / 2 is exact because width is even.
                chroma1[y * width / 2 + x] = static_cast<char>((2 * x + y + 5 * k + 50) & 255);
                chroma2[y * width / 2 + x] = static_cast<char>((x + 2 * y + 200 - k) & 255);
            }
        }
        file << luma << chroma1 << chroma2;
    }
}

class SavePictureTest : public PlayerFixture {
  protected:
    void SetUp() override {
        // The base goes first because it makes `folder`, where the sequences are written below.
        PlayerFixture::SetUp();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        startFolder = here;
        const char* pictures = std::getenv("XDG_PICTURES_DIR");
        previousPictures =
            pictures != nullptr ? std::optional<std::string>(pictures) : std::nullopt;
        // A value set on the machine that runs the tests must not give the player a second place
        // to write.
        unsetenv("XDG_PICTURES_DIR");
        WritePatterned(folder / "pattern", 4, 0);
        WritePatterned(folder / "second", 4, 9);
    }

    void TearDown() override {
        // Leave `folder` before the base removes it: a process whose current folder is gone gets
        // an error from getcwd, and the next test's SetUp would fail.
        EXPECT_EQ(chdir(startFolder.c_str()), 0);
        if (previousPictures) {
            setenv("XDG_PICTURES_DIR", previousPictures->c_str(), 1);
        } else {
            unsetenv("XDG_PICTURES_DIR");
        }
        PlayerFixture::TearDown();
    }

    // Names without an extension or a size bring up the movie-type question; IDNO answers QCIF,
    // the size WritePatterned uses. The question's box is then wiped from the record, so that
    // later checks see only the boxes S causes.
    void StartPair() {
        ASSERT_EQ(StartAsking({(folder / "pattern").string(), (folder / "second").string()}, IDNO),
                  1);
        ASSERT_NE(window, nullptr);
        platform::testing::ResetMessageBoxSeam();
        Send(WM_ACTIVATEAPP, TRUE);
    }

    // Presses S; returns what went to standard output.
    std::string PressS() {
        ::testing::internal::CaptureStdout();
        // Key dispatches the message at once, so the handler has finished when the captured output
        // is fetched.
        Key('S');
        return ::testing::internal::GetCapturedStdout();
    }

    // The saved picture against the picture on the visible page at 1x, pixel for pixel.
    ::testing::AssertionResult SavedAsShown(const std::filesystem::path& path) {
        const QImage saved(QString::fromStdString(path.string()));
        if (saved.isNull()) {
            return ::testing::AssertionFailure() << "no picture in " << path;
        }
        const int width = player.frameWidth * player.sequenceCount;
        if (saved.width() != width || saved.height() != player.frameHeight) {
            return ::testing::AssertionFailure() << saved.width() << " x " << saved.height();
        }
        const platform::testing::Pixels page = platform::testing::VisiblePage();
        const RECT shown =
            DestinationRect(Scale1x, width, player.frameHeight, page.width, page.height);
        for (int y = 0; y < saved.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t expected = page.pixel(shown.left + x, shown.top + y);
                // QImage gives the alpha in the top byte. It is masked off because the page's
                // value is compared as colour alone: 0xFF102030 becomes 0x102030.
                const uint32_t seen = saved.pixel(x, y) & 0xFFFFFFu;
                if (seen != expected) {
                    return ::testing::AssertionFailure()
                           << "at " << x << ", " << y << ": " << std::hex << seen << " instead of "
                           << expected;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::string startFolder;
    // No value means that the variable was not set, which TearDown restores with unsetenv and not
    // as an empty string.
    std::optional<std::string> previousPictures;
};

TEST_F(SavePictureTest, EachViewOfTheShownFrameOfAPairIsSavedAsShownAndPlaybackIsUntouched) {
    StartPair();
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    ASSERT_EQ(player.shownFrame, 3u);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // The views stand in the order F6 steps through them, starting from the colour view. F6 is
    // pressed only after the checks, as SavedAsShown needs the page that was saved.
    for (const char* view : {"colour", "luma", "chroma", "difference0"}) {
        const std::string output = PressS();
        const std::filesystem::path path = folder / (std::string("pattern_f0003_") + view + ".png");
        EXPECT_EQ(output, path.string() + "\n");
        EXPECT_EQ(std::string(player.secondLineMessage), "Saved " + path.string());
        EXPECT_TRUE(SavedAsShown(path)) << view;
        EXPECT_EQ(player.shownFrame, 3u);
        Key(VK_F6);
    }
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    Key(VK_RIGHT);
    EXPECT_EQ(player.shownFrame, 4u);
}

TEST_F(SavePictureTest, AnUnwritableFolderSendsThePictureToThePicturesFolder) {
    StartPair();
    const std::filesystem::path pictures = folder / "Pictures";
    std::filesystem::create_directory(pictures);
    // Set after the start, so the test holds only if the folder is looked up when S is pressed.
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    // Not even root may create files here.
    ASSERT_EQ(chdir("/sys"), 0);
    const std::string output = PressS();
    const std::filesystem::path path = pictures / "pattern_f0001_colour.png";
    EXPECT_EQ(output, path.string() + "\n");
    EXPECT_TRUE(SavedAsShown(path));
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    // Nothing but the picture: the temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SavePictureTest, NowhereToWriteIsAMessageAndThePlayerGoesOn) {
    StartPair();
    ASSERT_EQ(chdir("/sys"), 0);
    // In the first round no pictures folder is named. In the second one is named that does not
    // exist, so both places fail and the message has to give both paths.
    for (const bool withPictures : {false, true}) {
        if (withPictures) {
            setenv("XDG_PICTURES_DIR", (folder / "missing").c_str(), 1);
        }
        platform::testing::ResetMessageBoxSeam();
        platform::testing::QueueMessageBoxAnswer(IDOK);
        EXPECT_EQ(PressS(), "");
        EXPECT_EQ(std::string(player.secondLineMessage), "");
        const auto& boxes = platform::testing::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Windows Tovelix");
        EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
        // rfind with position 0 matches only at the start; the reason after the path is left open.
        EXPECT_EQ(boxes[0].text.rfind(
                      "The picture could not be saved!\r\n/sys/pattern_f0001_colour.png: ", 0),
                  0u)
            << boxes[0].text;
        if (withPictures) {
            EXPECT_NE(boxes[0].text.find((folder / "missing/pattern_f0001_colour.png: ").string()),
                      std::string::npos)
                << boxes[0].text;
        }
    }
    Key(VK_RIGHT);
    EXPECT_EQ(player.shownFrame, 2u);
}

}  // namespace
