// SPDX-License-Identifier: Apache-2.0
#include "startup/compare_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/command_line_seam.h"
#include "tests/compare/compare_fixture.h"

namespace {

using compare_testing::ReadAll;

// Runs RunCompareCommand from a command line and checks its status and the text it writes to the
// error stream. RunLine sets the line, gives the command two temporary files as its streams and
// returns the status, with the error text in `err`. The tests write small raw files with the
// picture size in their names and pass them singly or through a pattern. Two equal sequences give
// status 0; any other number of paths gives 2 and a message.
class CompareCommandTest : public compare_testing::CompareFixture {
  protected:
    void TearDown() override {
        platform::testing::ResetCommandLine();
        CompareFixture::TearDown();
    }

    // Runs the command on `line`, the paths as a shell would pass them on.
    int RunLine(const std::string& line, std::string* err) {
        // The first word is the program name and is not counted as a path.
        platform::testing::SetCommandLine(("tovelix " + line).c_str());
        ProgramOptions options;
        options.compare = true;
        options.compareFormat = CompareFormatCsv;
        std::FILE* out = std::tmpfile();
        std::FILE* errors = std::tmpfile();
        const int status = RunCompareCommand(options, out, errors);
        *err = ReadAll(errors);
        std::fclose(out);
        std::fclose(errors);
        return status;
    }
};

TEST_F(CompareCommandTest, AWildcardNamingTwoFilesComparesThem) {
    // One 8-bit 4:2:0 frame: 64 * 48 = 3072 luma bytes and half as many for chroma, 4608 in all.
    const std::vector<uint8_t> frame(64 * 48 * 3 / 2, 7);
    Write("clip_a_64x48.yuv", frame);
    Write("clip_b_64x48.yuv", frame);
    std::string err;
    EXPECT_EQ(RunLine(PathOf("clip_?_64x48.yuv"), &err), 0) << err;
    EXPECT_EQ(err, "");
}

TEST_F(CompareCommandTest, AnythingButTwoPathsIsAnError) {
    const std::vector<uint8_t> frame(64 * 48 * 3 / 2, 7);
    const std::string a = Write("a_64x48.yuv", frame);
    std::string err;
    const std::string tryHelp = "Try 'tovelix --help' for more information.\n";
    EXPECT_EQ(RunLine(a, &err), 2);
    EXPECT_EQ(err, "tovelix: --compare needs two sequences, got 1: '" + a + "'\n" + tryHelp);
    // Options end at the first path, so "--summary" counts as the third path here.
    EXPECT_EQ(RunLine(a + " " + a + " --summary", &err), 2);
    EXPECT_EQ(err, "tovelix: --compare needs two sequences, got 3: '" + a + "' '" + a +
                       "' '--summary' (options go before the paths)\n" + tryHelp);
    EXPECT_EQ(RunLine("", &err), 2);
    EXPECT_EQ(err, "tovelix: --compare needs two sequences, got 0\n" + tryHelp);
}

// A pattern that names more files than meant: the line shows which it took.
TEST_F(CompareCommandTest, APatternThatNamesTooManyShowsTheFirstFewItNamed) {
    const std::vector<uint8_t> frame(64 * 48 * 3 / 2, 7);
    for (int i = 0; i < 10; ++i) {
        Write("clip_" + std::to_string(i) + "_64x48.yuv", frame);
    }
    std::string err;
    EXPECT_EQ(RunLine(PathOf("clip_*_64x48.yuv"), &err), 2);
    std::string expected = "tovelix: --compare needs two sequences, got 10:";
    // The message names the first 8 of the 10 files and counts the other 10 - 8 = 2.
    for (int i = 0; i < 8; ++i) {
        expected += " '" + PathOf("clip_" + std::to_string(i) + "_64x48.yuv") + "'";
    }
    EXPECT_EQ(err, expected + " and 2 more\nTry 'tovelix --help' for more information.\n");
}

}  // namespace
