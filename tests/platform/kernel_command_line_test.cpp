// SPDX-License-Identifier: Apache-2.0
// The rebuilt command line must split back into exactly the argv it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/command_line.h"
#include "platform/kernel/process.h"
#include "startup/split_command_line.h"

namespace {

// Splits `line` and returns the texts after their markers.
std::vector<std::string> Split(const std::string& line, std::vector<char>* markers = nullptr) {
    // The first pass gets null tables and only counts; the second fills buffers of exactly those
    // sizes. Both must report the same counts, or the buffers would not fit.
    const SplitCounts counts = SplitCommandLine(line.c_str(), nullptr, nullptr);
    std::vector<char*> table(static_cast<size_t>(counts.slots));
    std::vector<char> text(counts.textBytes);
    const SplitCounts filled = SplitCommandLine(line.c_str(), table.data(), text.data());
    EXPECT_EQ(filled.slots, counts.slots);
    EXPECT_EQ(filled.textBytes, counts.textBytes);
    EXPECT_EQ(table.back(), nullptr);
    std::vector<std::string> arguments;
    // The last slot is the closing null pointer and is no argument, so the loop stops one short.
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        if (markers != nullptr) {
            markers->push_back(table[i][0]);
        }
        // The text starts one byte after the marker. It is copied because the buffer dies with
        // this function.
        arguments.emplace_back(table[i] + 1);
    }
    return arguments;
}

// Joins argv into a line, splits that line into back and returns the line, so that a test can
// check both the wording and the result.
std::string RoundTrip(const std::vector<std::string>& argv, std::vector<std::string>* back,
                      std::vector<char>* markers = nullptr) {
    std::vector<char*> pointers;
    for (const std::string& a : argv) {
        // The pointers lead into argv's own strings, so argv must stay unchanged until the line is
        // built.
        pointers.push_back(const_cast<char*>(a.c_str()));
    }
    // The closing null is not part of the count passed below, just as with main's argv.
    pointers.push_back(nullptr);
    const std::string line =
        platform::BuildCommandLine(static_cast<int>(argv.size()), pointers.data());
    *back = Split(line, markers);
    return line;
}

struct RoundTripCase {
    const char* name;
    std::vector<std::string> argv;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CommandLineRoundTripTest, SplitsBackIntoTheSameArguments) {
    std::vector<std::string> back;
    const std::string line = RoundTrip(GetParam().argv, &back);
    EXPECT_EQ(back, GetParam().argv) << "line: " << line;
}

// The hard cases are backslashes: they are ordinary bytes unless a quote follows, so a run of them
// before an inner quote, or at the end of a quoted stretch, has to be written differently from one
// in the middle of a path.
INSTANTIATE_TEST_SUITE_P(
    FixedArgvs, CommandLineRoundTripTest,
    ::testing::Values(
        RoundTripCase{"ProgramOnly", {"tovelix"}}, RoundTripCase{"EmptyProgramName", {""}},
        RoundTripCase{"EmptyProgramNameThenArgument", {"", "a.cif"}},
        RoundTripCase{"ProgramNameWithSpace", {"/opt/my apps/tovelix", "a"}},
        RoundTripCase{"ProgramNameWithTab", {"a\tb", "x"}},
        RoundTripCase{"ProgramNameWithInnerQuote", {"ab\"c", "x"}},
        RoundTripCase{"ProgramNameWithBackslashes", {"C:\\dir\\\\p.exe", "x"}},
        RoundTripCase{"EmptyArguments", {"p", "", "", "a", ""}},
        RoundTripCase{"SpacesAndTabs", {"p", "a b", " lead", "trail ", "\t", "  "}},
        RoundTripCase{"LoneQuote", {"p", "\""}},
        RoundTripCase{"QuotesInside", {"p", "a\"b", "\"\"", "x \" y", "\"a b\""}},
        RoundTripCase{"BackslashesNotBeforeQuote", {"p", "C:\\x\\\\y", "\\", "\\\\\\"}},
        RoundTripCase{"BackslashesBeforeQuote", {"p", "a\\\"b", "a\\\\\"b", "\\\""}},
        RoundTripCase{"TrailingBackslashInQuotedStretch", {"p", "a b\\", "c d\\\\", "x"}},
        RoundTripCase{"BackslashBeforeBlank", {"p", "a\\ b", "a\\\\ b"}},
        RoundTripCase{"Wildcards", {"p", "*.cif", "my dir/*.qcif", "a?b"}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// Program names are generated without the one unwritable form: a quote together with a blank,
// or a leading quote.
TEST(CommandLineRoundTripProperty, AnyGeneratedArgvSplitsBack) {
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // arguments on every run, so a failure can be repeated.
    std::mt19937 random(20261222);
    // The last two bytes form one UTF-8 letter together but are drawn separately, so broken
    // sequences have to pass through unchanged as well.
    const char alphabet[] = {'a', 'B', ' ', '\t', '"', '\\', '*', '?', '/', ':', '\xc3', '\xa9'};
    auto randomText = [&](size_t maxLength) {
        std::string text;
        // The length runs from 0 to maxLength, so empty texts occur too.
        const size_t length = random() % (maxLength + 1);
        for (size_t i = 0; i < length; ++i) {
            text += alphabet[random() % sizeof alphabet];
        }
        return text;
    };
    for (int run = 0; run < 5000; ++run) {
        std::vector<std::string> argv;
        std::string program = randomText(6);
        // Reading program[0] of an empty string is allowed and gives the null byte. A name like
        // a"b keeps its quote, while "a b loses it.
        if (program.find_first_of(" \t") != std::string::npos || program[0] == '"') {
            program.erase(std::remove(program.begin(), program.end(), '"'), program.end());
        }
        argv.push_back(program);
        // Zero to four arguments follow the program name.
        const size_t count = random() % 5;
        for (size_t i = 0; i < count; ++i) {
            argv.push_back(randomText(8));
        }
        std::vector<std::string> back;
        const std::string line = RoundTrip(argv, &back);
        ASSERT_EQ(back, argv) << "line: [" << line << "]";
    }
}

TEST(CommandLineQuoting, QuotesOnlyWhereTheRulesNeedIt) {
    std::vector<std::string> back;
    EXPECT_EQ(RoundTrip({"p", "a.cif", "C:\\x\\y"}, &back), "p a.cif C:\\x\\y");
    // A program name is quoted as a whole, an argument only from its first blank on: a b becomes
    // a" b". An empty argument needs a pair of quotes, or it would vanish from the line.
    EXPECT_EQ(RoundTrip({"my prog", "a b", ""}, &back), "\"my prog\" a\" b\" \"\"");
}

// The marker decides whether the viewer expands an argument: only one that is empty or starts
// with a blank can begin with a quote.
TEST(CommandLineQuoting, WildcardArgumentKeepsItsFirstByteAsMarker) {
    std::vector<std::string> back;
    std::vector<char> markers;
    // markers[0] belongs to the program name, so the arguments start at index 1. For " lead*" the
    // quoted stretch opens at the very first byte, which makes the marker a quote.
    RoundTrip({"p", "my dir/*.cif", "\"q*.cif", " lead*"}, &back, &markers);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[1], 'm');
    EXPECT_NE(markers[2], '"');
    EXPECT_EQ(markers[3], '"');
}

TEST(CommandLineQuoting, UnwritableProgramNameLosesItsQuotes) {
    std::vector<std::string> back;
    // Here the arguments do not come back unchanged: the quotes are dropped, while the blank and
    // the other letters survive.
    RoundTrip({"a \"b", "x"}, &back);
    EXPECT_EQ(back, (std::vector<std::string>{"a b", "x"}));
    RoundTrip({"\"lead", "x"}, &back);
    EXPECT_EQ(back, (std::vector<std::string>{"lead", "x"}));
}

TEST(GetCommandLine, FollowsTheProcessArguments) {
    // The arguments are shared by the whole process, and the arrays below live only in this test,
    // so the old ones are put back before it ends.
    const int savedCount = ProcessArgumentCount();
    char** saved = ProcessArguments();
    char program[] = "/usr/bin/tovelix";
    char first[] = "a b.cif";
    char* argv[] = {program, first, nullptr};
    SetProcessArguments(2, argv);
    // Copied into a string, since the text has to be compared after the arguments have changed
    // again.
    const std::string line = GetCommandLineA();
    // This compares the two pointers, not the characters: repeated calls must return the same
    // address.
    EXPECT_EQ(GetCommandLineA(), GetCommandLineA()) << "the same text on every call";
    SetProcessArguments(savedCount, saved);
    EXPECT_EQ(line, "/usr/bin/tovelix a\" b.cif\"");
    // With the old arguments back, the line must be built anew and not kept from the earlier call.
    EXPECT_NE(std::string(GetCommandLineA()), line);
}

}  // namespace
