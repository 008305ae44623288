// SPDX-License-Identifier: Apache-2.0
#include "startup/split_command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Splits each command line of a table twice and checks the entries and marker bytes that come out.
// The first call gets no buffers and only counts; the second fills buffers sized from that count,
// and both must report the same numbers. Each filled slot points at a marker byte with the entry's
// text right after it, so the test takes the two apart before comparing them with the case.
struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> entries;
    std::string markers;  // the marker byte of each entry
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheEntriesAndTheirMarkers) {
    const SplitCase& c = GetParam();
    const SplitCounts counts = SplitCommandLine(c.line, nullptr, nullptr);
    std::vector<char*> table(static_cast<size_t>(counts.slots), nullptr);
    // One byte more than counted, to see that the fill stays inside the count.
    std::vector<char> text(counts.textBytes + 1, '#');
    const SplitCounts filled = SplitCommandLine(c.line, table.data(), text.data());
    EXPECT_EQ(filled.slots, counts.slots);
    EXPECT_EQ(filled.textBytes, counts.textBytes);
    EXPECT_EQ(text.back(), '#');
    // The slots are the entries plus a closing null. The check is fatal because the lines below
    // rely on the table having a last slot.
    ASSERT_EQ(table.size(), c.entries.size() + 1);
    EXPECT_EQ(table.back(), nullptr);
    std::vector<std::string> entries;
    std::string markers;
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        // For `p "a b.cif"` the second slot points at the quote: that byte joins the markers, and
        // the text one byte further on, `a b.cif`, becomes the entry.
        markers += table[i][0];
        entries.emplace_back(table[i] + 1);
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(markers, c.markers);
}

// In an argument, backslashes pair up only before a quote: three and a quote give one backslash
// and a literal quote, while two give one backslash and let the quote open a stretch. The empty
// line's marker is spelled std::string(1, '\0') because a plain literal would stop at that byte
// and be empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"ProgramOnly", "prog", {"prog"}, "p"},
        SplitCase{"EmptyLine", "", {""}, std::string(1, '\0')},
        SplitCase{"QuotedProgramWithSpace",
                  "\"C:\\Program Files\\p.exe\" a.cif",
                  {"C:\\Program Files\\p.exe", "a.cif"},
                  "\"a"},
        SplitCase{"ArgumentRightAfterQuotedProgram",
                  "\"C:\\dir\\p.exe\"x",
                  {"C:\\dir\\p.exe", "x"},
                  "\"x"},
        SplitCase{"ProgramKeepsQuotesAndBackslashesInside", "a\\\"b c", {"a\\\"b", "c"}, "ac"},
        SplitCase{"ProgramEndsAtTab", "p\t\ta", {"p", "a"}, "pa"},
        SplitCase{"QuotedArgument", "p \"a b.cif\"", {"p", "a b.cif"}, "p\""},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "p \"a b", {"p", "a b"}, "p\""},
        SplitCase{"EmptyQuotedArgument", "p \"\"", {"p", ""}, "p\""},
        SplitCase{"DoubledQuoteEndsTheStretch", "p \"a\"\"b c\"", {"p", "a\"b", "c"}, "p\"c"},
        SplitCase{"EvenBackslashesBeforeQuote", "p a\\\\\"b c\"", {"p", "a\\b c"}, "pa"},
        SplitCase{"OneBackslashBeforeQuote", "p a\\\"b", {"p", "a\"b"}, "pa"},
        SplitCase{"ThreeBackslashesBeforeQuote", "p a\\\\\\\"b", {"p", "a\\\"b"}, "pa"},
        SplitCase{"BackslashesWithoutQuoteStay", "p C:\\x\\\\y", {"p", "C:\\x\\\\y"}, "pC"},
        SplitCase{"QuoteInsideMarksNothing", "p x\"*\".cif", {"p", "x*.cif"}, "px"},
        SplitCase{"BlanksAroundAndBetween", "p  \t a \t b\t ", {"p", "a", "b"}, "pab"},
        SplitCase{"EmptyProgramBeforeArgument", " a", {"", "a"}, " a"}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

}  // namespace
