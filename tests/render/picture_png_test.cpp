// SPDX-License-Identifier: Apache-2.0
// Writing a picture file: never over a file that is there, and a name as long as the folder
// allows, whatever the temporary name.
#include "render/picture_png.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QImage>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/kernel_temp_directory.h"

namespace {

constexpr int kWidth = 3;
constexpr int kHeight = 2;

// Two rows of three pixels: blue, green, red, unused.
const std::vector<BYTE> kPixels = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0,
                                   11, 21, 31, 0, 41, 51, 61, 0, 71, 81, 91, 0};

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct TakenCase {
    const char* name;
    std::vector<std::string> there;  // files in the folder first, each holding "old"
    std::string asked;               // the name asked for
    std::string expected;            // the name written
    size_t keptEnd = 0;              // bytes at the end of the stem that a cut keeps
};

void PrintTo(const TakenCase& c, std::ostream* out) {
    *out << c.name;
}

class PicturePngNameTest : public ::testing::TestWithParam<TakenCase> {};

TEST_P(PicturePngNameTest, NeverReplacesAFile) {
    const TakenCase& c = GetParam();
    TempDirectory directory;
    for (const std::string& name : c.there) {
        ASSERT_TRUE(std::ofstream(directory / name) << "old") << name;
        // Read-only, as a picture kept for a report may be: still never replaced.
        chmod((directory / name).c_str(), 0444);
    }
    std::string written;
    std::string error;
    ASSERT_TRUE(WritePicturePng(directory / c.asked, c.keptEnd, kPixels.data(), 4 * kWidth, kWidth,
                                kHeight, &written, &error))
        << error;
    EXPECT_EQ(written, directory / c.expected);
    for (const std::string& name : c.there) {
        std::ifstream in(directory / name);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "old") << name << " was replaced";
    }
    std::vector<std::string> expected = c.there;
    expected.push_back(c.expected);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(directory.path()), expected) << "a stray file, or one missing";
    const QImage picture(QString::fromStdString(written));
    ASSERT_EQ(picture.width(), kWidth);
    EXPECT_EQ(picture.pixel(2, 1) & 0xFFFFFFu, 0x5B5147u) << "red 91, green 81, blue 71";
}

const std::string kLongStem(251, 'n');  // with ".png", a name of the most bytes a folder allows

INSTANTIATE_TEST_SUITE_P(
    Names, PicturePngNameTest,
    ::testing::Values(
        TakenCase{"FreeNameAsAsked", {}, "a_f0001_colour.png", "a_f0001_colour.png"},
        TakenCase{
            "TakenGetsOne", {"a_f0001_colour.png"}, "a_f0001_colour.png", "a_f0001_colour-1.png"},
        TakenCase{"OneTakenTooGetsTwo",
                  {"a_f0001_colour.png", "a_f0001_colour-1.png"},
                  "a_f0001_colour.png",
                  "a_f0001_colour-2.png"},
        TakenCase{"AGapIsFilled",
                  {"a_f0001_colour.png", "a_f0001_colour-2.png"},
                  "a_f0001_colour.png",
                  "a_f0001_colour-1.png"},
        // The temporary name once added 7 bytes to the picture's, and failed on such names.
        TakenCase{"ALongestNameFits", {}, kLongStem + ".png", kLongStem + ".png"},
        TakenCase{"ALongestNameTakenLosesStemForItsNumber",
                  {kLongStem + ".png"},
                  kLongStem + ".png",
                  kLongStem.substr(0, 249) + "-1.png"},
        // Cut at the start of a character, never through it: "é" is two bytes.
        TakenCase{"ACutNeverSplitsACharacter",
                  {std::string(248, 'n') + "\xC3\xA9n.png"},
                  std::string(248, 'n') + "\xC3\xA9n.png",
                  std::string(248, 'n') + "-1.png"},
        // The frame and the view stay; the sequence's name gives way.
        TakenCase{"ACutKeepsTheEndItIsToldOf",
                  {std::string(240, 's') + "_f0001_luma.png"},
                  std::string(240, 's') + "_f0001_luma.png",
                  std::string(238, 's') + "_f0001_luma-1.png",
                  11},
        TakenCase{"ANameTooLongFromTheStartIsCutToo",
                  {},
                  std::string(240, 's') + "_f0001_difference3.png",
                  std::string(233, 's') + "_f0001_difference3.png",
                  18}),
    [](const ::testing::TestParamInfo<TakenCase>& info) { return info.param.name; });

TEST(PicturePng, AFailureLeavesNoFileBehind) {
    TempDirectory directory;
    std::string written;
    std::string error;
    EXPECT_FALSE(WritePicturePng(directory / "missing/a.png", 0, kPixels.data(), 4 * kWidth, kWidth,
                                 kHeight, &written, &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(Names(directory.path()).empty());
}

// A disk that fills while the picture is encoded (the file size limit stands for it): the reason
// is the system's, not the encoder's "Write Error", and no part of the picture is left.
TEST(PicturePng, AFullDiskDuringTheEncodingSaysWhy) {
    TempDirectory directory;
    constexpr int width = 256;
    constexpr int height = 256;
    std::vector<BYTE> pixels(4u * width * height);
    uint32_t noise = 12345;
    for (BYTE& byte : pixels) {
        noise = noise * 1103515245u + 12345u;
        byte = static_cast<BYTE>(noise >> 24);
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string written;
    std::string error;
    const bool done = WritePicturePng(directory / "a.png", 0, pixels.data(), 4 * width, width,
                                      height, &written, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(done);
    EXPECT_EQ(error, "File too large");
    EXPECT_TRUE(Names(directory.path()).empty());
}

}  // namespace
