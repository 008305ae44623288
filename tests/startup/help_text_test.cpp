// SPDX-License-Identifier: Apache-2.0
#include "startup/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "sequence/format_rules.h"
#include "sequence/sequence_format.h"
#include "sequence/y4m.h"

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

// The words of the layout table's rows, by column (the columns start where the heading's words
// do); a row whose first column is empty goes on the row above.
std::vector<std::vector<std::string>> LayoutTableRows(const std::string& help) {
    const std::vector<std::string> lines = Lines(help);
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("  Layout, U and V ", 0) == 0;
    });
    std::vector<std::vector<std::string>> rows;
    if (heading == lines.end()) {
        return rows;
    }
    const size_t starts[] = {2, heading->find("ffmpeg's"), heading->find("token"),
                             heading->find("y4m C"), std::string::npos};
    // Up to the line after the table, which says what else there is.
    for (auto line = heading + 1;
         line != lines.end() && line->find(" also at ") == std::string::npos; ++line) {
        std::vector<std::string> columns;
        for (int column = 0; column < 4; ++column) {
            columns.push_back(
                line->size() > starts[column]
                    ? line->substr(starts[column], starts[column + 1] - starts[column])
                    : std::string());
        }
        if (columns[0].find_first_not_of(' ') == std::string::npos && !rows.empty()) {
            for (int column = 1; column < 4; ++column) {
                rows.back()[column] += " " + columns[column];
            }
        } else {
            rows.push_back(columns);
        }
    }
    return rows;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// Each row's ffmpeg names, name token and y4m C tokens are read as the layout the row names, so
// that the table cannot drift from the format rules.
TEST(HelpTextTest, TheLayoutTableSaysWhatTheFormatRulesRead) {
    const std::vector<std::vector<std::string>> rows = LayoutTableRows(HelpText());
    ASSERT_EQ(rows.size(), 4u) << HelpText();
    struct Expected {
        const char* layout;
        uint32_t across;
        uint32_t down;
        Y4mChroma y4m;
    };
    const Expected expected[] = {{"4:2:0", 2, 2, Y4mChroma420},
                                 {"4:2:2", 2, 1, Y4mChroma422},
                                 {"4:4:4", 1, 1, Y4mChroma444},
                                 {"gray", 2, 2, Y4mChromaMono}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(rows[i][0]);
        EXPECT_EQ(rows[i][0].rfind(e.layout, 0), 0u);
        const bool gray = e.y4m == Y4mChromaMono;
        const auto matches = [&](SampleLayout layout) {
            const PixelFormatRow& row = LayoutRow(layout);
            return row.chromaSubsamplingX == e.across && row.chromaSubsamplingY == e.down &&
                   (row.storage == ChromaNone) == gray;
        };
        for (const std::string& name : Words(rows[i][1])) {
            const PixelFormatRow* row = FindPixelFormat(name.c_str());
            ASSERT_NE(row, nullptr) << name;
            EXPECT_TRUE(matches(row->layout)) << name;
        }
        for (const std::string& token : Words(rows[i][2])) {
            const NameFormat name = ReadNameFormat(("clip_64x36_" + token + ".yuv").c_str());
            EXPECT_TRUE(name.chromaFound) << token;
            EXPECT_TRUE(matches(name.chromaLayout)) << token;
        }
        for (const std::string& token : Words(rows[i][3])) {
            const std::string line = "YUV4MPEG2 W64 H36 C" + token + "\n";
            Y4mHeader header;
            std::string message;
            EXPECT_TRUE(ParseY4mHeader(line.data(), line.size(), "a.y4m", &header, &message))
                << message;
            EXPECT_EQ(header.chroma, e.y4m) << token;
        }
    }
}

TEST(HelpTextTest, TheLineAfterABadCommandLinePointsToTheHelp) {
    EXPECT_STREQ(tryHelpText, "Try 'tovelix --help' for more information.\n");
}

}  // namespace
