// SPDX-License-Identifier: Apache-2.0
// The real binary's command line: help and version without a display, bad options, the end
// of the options, and options before patterns that the viewer expands itself.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

enum Outcome {
    OutcomeExits,         // ends by itself with `exitCode`
    OutcomeShowsOne,      // the player shows one sequence; Esc ends it
    OutcomeShowsTwo,      // the player shows two sequences side by side; Esc ends it
    OutcomeBoxThenExits,  // a message box; Enter answers it and the program ends with `exitCode`
};

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    Outcome outcome;
    int exitCode = 0;
    bool display = true;  // false: DISPLAY names no server
    // Every text here must appear in standard output / standard error; an empty list for
    // standard error means that nothing may be written there.
    std::vector<std::string> output = {};
    std::vector<std::string> errors = {};
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineTest : public ViewerTest, public ::testing::WithParamInterface<CommandLineCase> {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // A name that would be an option: only a "--" before it makes it a path.
        WriteSequence(folder_ / "-x.cif", frames, 0);
        // A name with a `*` in it, beside a file it would match as a pattern.
        WriteSequence(folder_ / "c*_cif.yuv", frames, 0);
        WriteSequence(folder_ / "cx_cif.yuv", frames, 7);
    }
};

TEST_P(CommandLineTest, GivesWhatTheCommandLineAsksFor) {
    const CommandLineCase& c = GetParam();
    StartViewer(c.arguments, c.display ? std::nullopt : std::optional<std::string>(":4711"));
    switch (c.outcome) {
        case OutcomeExits:
            break;
        case OutcomeShowsOne:
            ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
            EXPECT_EQ(PixelAt(rightX, middleY), Grey(0)) << "a second sequence is shown";
            Press(XK_Escape);
            break;
        case OutcomeShowsTwo:
            ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
            EXPECT_TRUE(Shows(rightX, middleY, NormalColour(1, lumaOffset)));
            Press(XK_Escape);
            break;
        case OutcomeBoxThenExits:
            ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
                << "no message box appeared\n"
                << ViewerOutput();
            EXPECT_TRUE(Answer(XK_Return));
            break;
    }
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(c.exitCode)) << ViewerOutput();
    const std::string output = ViewerStandardOutput();
    for (const std::string& part : c.output) {
        EXPECT_NE(output.find(part), std::string::npos) << "no '" << part << "' in\n" << output;
    }
    const std::string errors = ViewerErrors();
    if (c.errors.empty()) {
        EXPECT_EQ(errors, "");
    }
    for (const std::string& part : c.errors) {
        EXPECT_NE(errors.find(part), std::string::npos) << "no '" << part << "' in\n" << errors;
    }
}

const std::vector<std::string> helpParts = {"Usage: tovelix",   "--size WxH",  "--pix-fmt",
                                            "1920x1080",        "Keys:",       "F6",
                                            "tovelix/user.reg", "Exit status:"};

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"LongHelpNeedsNoDisplay", {"--help"}, OutcomeExits, 0, false, helpParts},
        CommandLineCase{"ShortHelp", {"-h"}, OutcomeExits, 0, false, helpParts},
        CommandLineCase{
            "HelpWinsOverThePathsAfterIt", {"--help", "one.cif"}, OutcomeExits, 0, true, helpParts},
        CommandLineCase{"VersionNeedsNoDisplay",
                        {"--version"},
                        OutcomeExits,
                        0,
                        false,
                        {"tovelix " TOVELIX_VERSION "\nCopyright (C) ", "\nLicense Apache-2.0: "}},
        CommandLineCase{
            "UnknownOption",
            {"--bogus", "one.cif"},
            OutcomeExits,
            2,
            false,
            {},
            {"tovelix: unknown option '--bogus'\nTry 'tovelix --help' for more information.\n"}},
        CommandLineCase{
            "ADashNameWithoutTheEndOfOptions",
            {"-x.cif"},
            OutcomeExits,
            2,
            false,
            {},
            {"tovelix: unknown option '-x.cif'\nTry 'tovelix --help' for more information.\n"}},
        CommandLineCase{"AMissingValue",
                        {"--size"},
                        OutcomeExits,
                        2,
                        false,
                        {},
                        {"tovelix: option '--size' needs a value\nTry 'tovelix --help' for more "
                         "information.\n"}},
        CommandLineCase{"ADashNameAfterTheEndOfOptions", {"--", "-x.cif"}, OutcomeShowsOne},
        CommandLineCase{
            "AnOptionAfterTheEndOfOptionsIsAPath",
            {"--", "--help"},
            OutcomeBoxThenExits,
            1,
            true,
            {},
            {"tovelix: Failed to open specified file:\"--help\"! No such file or directory\n"}},
        CommandLineCase{"OptionsBeforePatternsTheViewerExpands",
                        {"-s", "352x288", "o*.cif", "t?o.cif"},
                        OutcomeShowsTwo},
        CommandLineCase{
            "AnOptionAfterAPatternIsASecondPath", {"O*.CIF", "--help"}, OutcomeShowsOne},
        CommandLineCase{
            // CIF by its name, not its extension: the classic colours asked for, as NormalColour
            // works them out.
            "AnExistingNameWithAStarIsThatFile", ClassicColours({"c*_cif.yuv", "two.cif"}),
            OutcomeShowsTwo},
        CommandLineCase{"NothingIsExpandedAfterTheEndOfOptions",
                        {"--", "o*.cif", "two.cif"},
                        OutcomeBoxThenExits,
                        1,
                        true,
                        {},
                        {"tovelix: Failed to open specified file:\"o*.cif\"! No such file or "
                         "directory\n"}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace

// The menu entry's command, with the files a file manager hands it for %F.
TEST_F(ViewerTest, TheDesktopEntryOpensTheFilesItIsGiven) {
    std::istringstream entry(ReadAll(TOVELIX_SOURCE_DIR "/packaging/tovelix.desktop"));
    std::string exec;
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("Exec=", 0) == 0) {
            exec = line.substr(5);
        }
    }
    std::istringstream words(exec);
    std::vector<std::string> arguments;
    std::string program;
    words >> program;
    ASSERT_EQ(program, "tovelix") << exec;
    for (std::string word; words >> word;) {
        if (word == "%F") {
            arguments.push_back(Path("one.cif"));
            arguments.push_back(Path("two.cif"));
        } else {
            arguments.push_back(word);
        }
    }
    ASSERT_EQ(arguments.size(), 3u) << "expected '-- %F', saw: " << exec;
    StartViewer(arguments);
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    EXPECT_TRUE(Shows(rightX, middleY, NormalColour(1, lumaOffset)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

namespace {

// Standard output on /dev/full: every write fails, and most only when the buffer goes out.
struct FullOutputCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
};

void PrintTo(const FullOutputCase& c, std::ostream* out) {
    *out << c.name;
}

class FullOutputTest : public ViewerTest, public ::testing::WithParamInterface<FullOutputCase> {
  protected:
    // The viewer's standard output goes where the fixture's file leads.
    void SendOutputToFullDevice() {
        std::filesystem::create_symlink("/dev/full", folder_ / "viewer.out");
    }
};

TEST_P(FullOutputTest, AWriteThatFailsIsOneLineAndAFailingExit) {
    const FullOutputCase& c = GetParam();
    SendOutputToFullDevice();
    StartViewer(c.arguments, std::string(":4711"));
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(c.exitCode)) << ViewerOutput();
    const std::string errors = ViewerErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullOutputTest,
    ::testing::Values(
        FullOutputCase{"Help", {"--help"}, 1}, FullOutputCase{"Version", {"--version"}, 1},
        FullOutputCase{"Comparison", {"--compare", "one.cif", "two.cif"}, 2},
        FullOutputCase{"IdenticalComparison", {"--compare", "one.cif", "one.cif"}, 2},
        FullOutputCase{
            "CsvSummary", {"--compare", "--format", "csv", "--summary", "one.cif", "two.cif"}, 2}),
    [](const ::testing::TestParamInfo<FullOutputCase>& info) { return info.param.name; });

// The path that key S prints cannot arrive: the picture is saved, and the exit says the rest
// failed.
TEST_F(FullOutputTest, APicturePathThatCannotBePrintedMakesTheExitFail) {
    SendOutputToFullDevice();
    StartViewer({Path("one.cif")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    const std::filesystem::path path = folder_ / "one_f0001_colour.png";
    for (int attempt = 0; attempt < 3 && !std::filesystem::exists(path); ++attempt) {
        Press(XK_s);
        WaitUntil([&] { return std::filesystem::exists(path); }, milliseconds(5000));
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << ViewerOutput();
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(1)) << ViewerOutput();
    const std::string errors = ViewerErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("standard output"), std::string::npos) << errors;
}

}  // namespace

// --help and the manual page send bug reports to a section of the README, and the README shows
// a picture that a script of the tree makes: all three must be there.
TEST(ReadmeTest, HasTheBugSectionTheHelpNamesAndThePictureItShows) {
    const std::string readme = ReadAll(TOVELIX_SOURCE_DIR "/README.md");
    EXPECT_NE(readme.find("\n## Reporting bugs\n"), std::string::npos);
    EXPECT_NE(readme.find("](docs/viewer.png)"), std::string::npos);
    EXPECT_NE(readme.find("`scripts/readme-picture`"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(TOVELIX_SOURCE_DIR "/docs/viewer.png"));
    EXPECT_EQ(access(TOVELIX_SOURCE_DIR "/scripts/readme-picture", X_OK), 0);
}
