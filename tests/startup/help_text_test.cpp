// SPDX-License-Identifier: Apache-2.0
#include "startup/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "sequence/sequence_format.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A terminal of 80 columns shows every line whole: no line wraps, and no tab widens one.
TEST(HelpTextTest, FitsEightyColumns) {
    const std::vector<std::string> lines = Lines(HelpText());
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
}

// The order readers of GNU programs' help look for: usage, options by group, keys, and how
// to report bugs last.
TEST(HelpTextTest, HasUsageThenOptionGroupsThenKeysThenBugReports) {
    const std::string help = HelpText();
    EXPECT_EQ(help.rfind("Usage: tovelix ", 0), 0u) << help;
    const std::vector<std::string> headings = {"\nViewer:\n", "\nFormats", "\nComparison",
                                               "\nKeys:\n", "\nReport bugs"};
    size_t previous = 0;
    for (const std::string& heading : headings) {
        const size_t at = help.find(heading);
        ASSERT_NE(at, std::string::npos) << "no '" << heading << "' in\n" << help;
        EXPECT_GT(at, previous) << "'" << heading << "' out of order in\n" << help;
        previous = at;
    }
    const std::string bugs = help.substr(previous);
    EXPECT_NE(bugs.find("README.md"), std::string::npos) << bugs;
    EXPECT_NE(bugs.find("\"Reporting bugs\""), std::string::npos) << bugs;
    EXPECT_EQ(help.find('@'), std::string::npos) << "an address nobody reads";
}

// --pix-fmt lists what the table reads, the default first and said so.
TEST(HelpTextTest, ListsEveryPixelFormatTheViewerReads) {
    const std::string help = HelpText();
    const size_t at = help.find("--pix-fmt");
    const std::string formats = help.substr(at, help.find("Without them") - at);
    EXPECT_NE(formats.find("yuv420p (the default), "), std::string::npos) << formats;
    const std::string names = PixelFormatNames();
    for (size_t start = 0; start < names.size();) {
        const size_t end = std::min(names.find(", ", start), names.size());
        const std::string name = names.substr(start, end - start);
        EXPECT_NE(formats.find(" " + name), std::string::npos) << name << " not in\n" << formats;
        start = end + 2;
    }
}

TEST(HelpTextTest, TheLineAfterABadCommandLinePointsToTheHelp) {
    EXPECT_STREQ(tryHelpText, "Try 'tovelix --help' for more information.\n");
}

}  // namespace
