/*
 * The tests give RunCompareCommand a command line and check its status and error text. The options
 * are filled in by hand and not parsed from the line, so the line supplies just the paths, with
 * wildcards expanded on the way. Output and errors go to temporary files that are closed after
 * each run.
 */
#include "startup/compare_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/command_line_seam.h"
#include "tests/compare/compare_fixture.h"

namespace {

using compare_testing::ReadAll;

class CompareCommandTest : public compare_testing::CompareFixture {
  protected:
    void TearDown() override {
        platform::testing::ResetCommandLine();
        CompareFixture::TearDown();
    }

    // Runs the command on `line`, the paths as a shell would pass them on.
    int RunLine(const std::string& line, std::string* err) {
        // The leading word stands for the program name and is not counted as a path.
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
    // One 8-bit 4:2:0 frame: 64 * 48 luma bytes and half as many for chroma, 4608 in all.
    const std::vector<uint8_t> frame(64 * 48 * 3 / 2, 7);
    Write("clip_a_64x48.yuv", frame);
    Write("clip_b_64x48.yuv", frame);
    std::string err;
    // One argument becomes two paths, as '?' matches both a and b.
    EXPECT_EQ(RunLine(PathOf("clip_?_64x48.yuv"), &err), 0) << err;
    EXPECT_EQ(err, "");
}

TEST_F(CompareCommandTest, AnythingButTwoPathsIsAnError) {
    const std::vector<uint8_t> frame(64 * 48 * 3 / 2, 7);
    const std::string a = Write("a_64x48.yuv", frame);
    std::string err;
    EXPECT_EQ(RunLine(a, &err), 2);
    EXPECT_EQ(err, "tovelix: --compare needs two sequences, got 1\n");
    // The option after the paths counts as a third path, and the message then adds the hint about
    // order.
    EXPECT_EQ(RunLine(a + " " + a + " --summary", &err), 2);
    EXPECT_EQ(err, "tovelix: --compare needs two sequences, got 3 (options go before the paths)\n");
}

}  // namespace
