// SPDX-License-Identifier: Apache-2.0
#include "startup/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks ParseProgramOptions: where the options end and the paths begin, which values it sets, and
// the reason it gives when it refuses a line. Parse puts a program name before a list of words,
// builds an argv from them and returns the options, with the outcome and the message in its two
// out parameters. Two tables of cases and two single tests go through it. For a refusal a case
// gives only a part of the message, so the words around that part are free to change.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program name
    // Decides which of the fields below is checked: firstPath when true, errorPart when false.
    bool ok;
    // The program name has index 0, so 1 means that no option came first. {"-s", "1920x1080",
    // "a.yuv"} gives 3.
    int firstPath = 0;  // index of the first path in the full argv
    std::string errorPart = {};
};

// Shown by GoogleTest in its messages in place of the raw bytes of the case.
void PrintTo(const OptionsCase& c, std::ostream* out) {
    *out << c.name;
}

// The argv and its texts live only until the return, so nothing read from the result may point
// into them.
ProgramOptions Parse(const std::vector<std::string>& arguments, bool* ok, std::string* error) {
    std::vector<std::string> owned{"tovelix"};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Pointers are taken only after `owned` is complete, because a vector that grows moves its
    // strings and would leave them dangling.
    for (std::string& a : owned) {
        argv.push_back(a.data());
    }
    // Ends the array as main's argv ends; the null is not part of the count passed on.
    argv.push_back(nullptr);
    ProgramOptions options;
    *ok = ParseProgramOptions(static_cast<int>(owned.size()), argv.data(), &options, error);
    return options;
}

class OptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, EndWhereThePathsBeginOrFailWithAReason) {
    const OptionsCase& c = GetParam();
    bool ok = false;
    std::string error;
    const ProgramOptions options = Parse(c.arguments, &ok, &error);
    // Stops the test on a mismatch, since the branch below would check fields that mean nothing
    // for this case.
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
        EXPECT_EQ(options.firstPath, c.firstPath);
        // Only "--" itself says that the paths are to be taken as typed.
        const bool doubleDash = c.firstPath > 1 && c.arguments[c.firstPath - 2] == "--";
        // `arguments` lacks the program name, so the word before the first path is at firstPath -
        // 2. For {"--", "-x.cif"} firstPath is 2 and arguments[0] is "--". The test for more than
        // 1 keeps the index from going below 0.
        EXPECT_EQ(options.pathsAsTyped, doubleDash);
    } else {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

// Limits are tried on both sides: 1 to 1024 threads, with 0 and 1025 refused, and offsets up to 99
// either way, with 100 refused. The numbers of twenty nines do not fit in 64 bits, so they must be
// refused and not wrap into the range. "-99" shows that a value may begin with a dash. "--ssim" is
// accepted before "--compare", so whether an option goes with it can be decided only once all
// options are read.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsTest,
    ::testing::Values(
        OptionsCase{"NoArguments", {}, true, 1, ""},
        OptionsCase{"PathsOnly", {"a.cif", "b.cif"}, true, 1, ""},
        OptionsCase{"SizeThenPaths", {"-s", "1920x1080", "a.yuv"}, true, 3, ""},
        OptionsCase{"LongSizeWithEquals", {"--size=64x48", "a.yuv"}, true, 2, ""},
        OptionsCase{"DoubleDashEndsOptions", {"--", "-x.cif"}, true, 2, ""},
        OptionsCase{"LoneDashIsAPath", {"-", "--help"}, true, 1, ""},
        OptionsCase{"OptionsStopAtTheFirstPath", {"a.cif", "--help"}, true, 1, ""},
        OptionsCase{"UnknownOption", {"-x", "a.cif"}, false, 0, "unknown option '-x'"},
        OptionsCase{"OptionAfterAPathIsAPath", {"a.cif", "-s"}, true, 1, ""},
        OptionsCase{"SizeAtTheEndWithoutValue", {"-s"}, false, 0, "needs a value"},
        OptionsCase{"MalformedSize", {"-s", "1920_1080"}, false, 0, "invalid size '1920_1080'"},
        OptionsCase{
            "UnknownPixelFormat", {"--pix-fmt", "rgb24"}, false, 0, "unknown pixel format 'rgb24'"},
        OptionsCase{"FlagWithValue", {"--help=yes"}, false, 0, "takes no value"},
        OptionsCase{"CompareOptionAlone", {"--ssim", "a", "b"}, false, 0, "goes with --compare"},
        OptionsCase{"CompareWithItsOptions",
                    {"--ssim", "--compare", "--format", "json", "--plot=p.svg", "a", "b"},
                    true,
                    6,
                    ""},
        OptionsCase{"UnknownOutputFormat",
                    {"--compare", "--format", "xml"},
                    false,
                    0,
                    "unknown output format 'xml'"},
        OptionsCase{"ThreadsAlone", {"--threads", "2", "a", "b"}, false, 0, "goes with --compare"},
        OptionsCase{"ThreadsZero", {"--compare", "--threads=0"}, false, 0, "expected 1 to 1024"},
        OptionsCase{"ThreadsTooMany",
                    {"--compare", "--threads", "1025"},
                    false,
                    0,
                    "invalid thread count '1025'"},
        OptionsCase{"ThreadsHuge",
                    {"--compare", "--threads", "99999999999999999999"},
                    false,
                    0,
                    "invalid thread count"},
        OptionsCase{"ThreadsNotANumber", {"--compare", "--threads", "4x"}, false, 0, "'4x'"},
        OptionsCase{"ThreadsEmpty", {"--compare", "--threads="}, false, 0, "invalid thread count"},
        OptionsCase{"ThreadsMost", {"--compare", "--threads", "1024", "a", "b"}, true, 4, ""},
        OptionsCase{"OffsetAlone", {"--offset", "2", "a", "b"}, false, 0, "goes with --compare"},
        OptionsCase{"OffsetNegative", {"--compare", "--offset", "-99", "a", "b"}, true, 4, ""},
        OptionsCase{"OffsetPlus", {"--compare", "--offset=+99", "a", "b"}, true, 3, ""},
        OptionsCase{"OffsetBeyond", {"--compare", "--offset", "100"}, false, 0, "-99 to 99"},
        OptionsCase{"OffsetHuge",
                    {"--compare", "--offset", "-99999999999999999999"},
                    false,
                    0,
                    "invalid frame offset"},
        OptionsCase{"OffsetSignOnly", {"--compare", "--offset=-"}, false, 0, "'-'"},
        OptionsCase{"OffsetNotANumber", {"--compare", "--offset", "2f"}, false, 0, "'2f'"}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// One line mixes the accepted spellings: -pix_fmt with one dash and an underscore, an upper-case
// format name, a capital X in the size, and values after a blank or an equals sign.
TEST(OptionsTest, KeepTheValuesGiven) {
    bool ok = false;
    std::string error;
    const ProgramOptions options =
        Parse({"-pix_fmt", "YUV420P10LE", "--size", "1280X720", "--compare", "--summary",
               "--format=csv", "--plot", "y.svg", "--threads", "6", "--offset", "-3", "a", "b"},
              &ok, &error);
    ASSERT_TRUE(ok) << error;
    // The given flags tell a value from the command line from one that is merely a default.
    EXPECT_TRUE(options.formatRequest.sizeGiven);
    EXPECT_TRUE(options.formatRequest.pixelFormatGiven);
    EXPECT_EQ(options.formatRequest.format.width, 1280u);
    EXPECT_EQ(options.formatRequest.format.height, 720u);
    EXPECT_EQ(options.formatRequest.format.layout, LayoutPlanar);
    // The 10 in YUV420P10LE.
    EXPECT_EQ(options.formatRequest.format.bitDepth, 10u);
    EXPECT_TRUE(options.compare);
    EXPECT_TRUE(options.summaryOnly);
    // Not on the line, so it must stay off even though --compare is given.
    EXPECT_FALSE(options.ssim);
    EXPECT_EQ(options.compareFormat, CompareFormatCsv);
    EXPECT_EQ(options.plotPath, "y.svg");
    EXPECT_EQ(options.compareThreads, 6u);
    EXPECT_EQ(options.compareFrameOffset, -3);
    EXPECT_FALSE(options.showHelp);
}

// --matrix and --range: what each spelling sets, and the refusals, which name the option and the
// values it takes.
struct ColourOptionCase {
    const char* name;
    std::vector<std::string> arguments;
    bool ok;
    // The defaults describe a line with neither option, so a successful case lists only what its
    // line sets.
    bool matrixGiven = false;
    ColourMatrix matrix = ColourMatrix::Classic;
    bool rangeGiven = false;
    ColourRange range = ColourRange::Limited;
    // Comes last, so a refusal has to spell out the fields before it, although only this one is
    // then checked.
    std::string errorPart = {};
};

void PrintTo(const ColourOptionCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourOptionsTest : public ::testing::TestWithParam<ColourOptionCase> {};

// The given flags are compared in every successful case, but a matrix or range only when its flag
// is set. What the parser leaves in an option that was not given is therefore not fixed here.
TEST_P(ColourOptionsTest, SetTheMatrixAndRangeOrNameTheAllowedValues) {
    const ColourOptionCase& c = GetParam();
    bool ok = false;
    std::string error;
    const ProgramOptions options = Parse(c.arguments, &ok, &error);
    ASSERT_EQ(ok, c.ok) << error;
    if (!ok) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        // After a refusal only the message counts; the options are not looked at.
        return;
    }
    const FormatRequest& request = options.formatRequest;
    EXPECT_EQ(request.matrixGiven, c.matrixGiven);
    EXPECT_EQ(request.rangeGiven, c.rangeGiven);
    if (c.matrixGiven) {
        EXPECT_EQ(request.matrix, c.matrix);
    }
    if (c.rangeGiven) {
        EXPECT_EQ(request.range, c.range);
    }
}

// Short names for the scoped enumerators, to keep the rows of the table readable.
constexpr ColourMatrix Bt601 = ColourMatrix::Bt601;
constexpr ColourMatrix Bt709 = ColourMatrix::Bt709;
constexpr ColourMatrix Bt2020 = ColourMatrix::Bt2020;
constexpr ColourMatrix Classic = ColourMatrix::Classic;
constexpr ColourRange Limited = ColourRange::Limited;
constexpr ColourRange Full = ColourRange::Full;

// "BothLastWins" gives bt709 and later bt601: the later one holds, and the range set between them
// is kept. Values ignore case (BT2020, Limited), but "bt.709" is refused because of its dot.
// "--matrix=" has a value, an empty one, and is refused with the list of allowed values, while a
// bare "--matrix" at the end lacks one. --matrix stands after --compare and --range before it, so
// the clash must be found in either order.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourOptionsTest,
    ::testing::Values(
        ColourOptionCase{"Neither", {"a.yuv"}, true},
        ColourOptionCase{"Bt601", {"--matrix", "bt601", "a.yuv"}, true, true, Bt601},
        ColourOptionCase{"Bt709WithEquals", {"--matrix=bt709", "a.yuv"}, true, true, Bt709},
        ColourOptionCase{"Bt2020AnyCase", {"--matrix", "BT2020", "a.yuv"}, true, true, Bt2020},
        ColourOptionCase{"Classic", {"--matrix", "classic", "a.yuv"}, true, true, Classic},
        ColourOptionCase{
            "RangeFull", {"--range", "full", "a.yuv"}, true, false, Classic, true, Full},
        ColourOptionCase{
            "RangeLimited", {"--range=Limited", "a.yuv"}, true, false, Classic, true, Limited},
        ColourOptionCase{"BothLastWins",
                         {"--matrix", "bt709", "--range", "full", "--matrix", "bt601", "a.yuv"},
                         true,
                         true,
                         Bt601,
                         true,
                         Full},
        ColourOptionCase{"UnknownMatrix",
                         {"--matrix", "bt.709", "a.yuv"},
                         false,
                         false,
                         Classic,
                         false,
                         Limited,
                         "'bt.709' for --matrix (expected bt601, bt709, bt2020 or classic)"},
        ColourOptionCase{"EmptyMatrix",
                         {"--matrix="},
                         false,
                         false,
                         Classic,
                         false,
                         Limited,
                         "--matrix (expected bt601"},
        ColourOptionCase{"UnknownRange",
                         {"--range", "tv", "a.yuv"},
                         false,
                         false,
                         Classic,
                         false,
                         Limited,
                         "'tv' for --range (expected limited or full)"},
        ColourOptionCase{"MatrixWithoutValue",
                         {"--matrix"},
                         false,
                         false,
                         Classic,
                         false,
                         Limited,
                         "'--matrix' needs a value"},
        ColourOptionCase{"MatrixWithCompare",
                         {"--compare", "--matrix", "bt709", "a", "b"},
                         false,
                         false,
                         Classic,
                         false,
                         Limited,
                         "'--matrix' does not go with --compare"},
        ColourOptionCase{"RangeBeforeCompare",
                         {"--range", "full", "--compare", "a", "b"},
                         false,
                         false,
                         Classic,
                         false,
                         Limited,
                         "'--range' does not go with --compare"}),
    [](const ::testing::TestParamInfo<ColourOptionCase>& info) {
        // GoogleTest needs a unique name of letters, digits and underscores for each case.
        return std::string(info.param.name);
    });

TEST(OptionsTest, HelpAndVersionAreFlags) {
    bool ok = false;
    std::string error;
    // Each call starts from fresh options, so no flag carries over from the call before.
    EXPECT_TRUE(Parse({"-h"}, &ok, &error).showHelp);
    EXPECT_TRUE(Parse({"--version"}, &ok, &error).showVersion);
    // --version must not ask for the help as well.
    EXPECT_FALSE(Parse({"--version"}, &ok, &error).showHelp);
}

}  // namespace
