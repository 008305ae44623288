// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/find_file.h"
#include "platform/kernel/last_error.h"
#include "tests/platform/kernel_temp_directory.h"

namespace {

// Every name a search finds, sorted; "." and ".." included when they match.
std::vector<std::string> FindAll(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    // No match and a failed search both give an empty list here; the error codes are checked in a
    // test of their own.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    // FindFirstFileA has already filled data with the first name, so the name is stored before the
    // next one is asked for.
    do {
        names.emplace_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    // Checked before FindClose, which may change the last error. Any other code would mean that
    // the search broke off early.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    // Directories list names in no fixed order. Sorting goes by byte value: the dot comes first,
    // then capitals, small letters and last the UTF-8 bytes, which is the order of the expected
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

class FindFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last name is a UTF-8 word with a capital and a small accented letter of two bytes
        // each, for the patterns that count characters and ignore case.
        for (const char* name :
             {"a.cif", "B.CIF", "c.qcif", ".hidden.cif", "noext", "ab", "\xc3\x89t\xc3\xa9.cif"}) {
            directory.WriteFile(name);
        }
        // A directory whose name fits *.cif, since searches return directories as well as files.
        std::filesystem::create_directory(directory / "Sub.cif");
    }
    TempDirectory directory;
};

struct PatternCase {
    const char* name;
    const char* pattern;
    std::vector<std::string> matches;
};

void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, next to the one from FindFileTest.
class FindFilePatternTest : public FindFileTest,
                            public ::testing::WithParamInterface<PatternCase> {};

TEST_P(FindFilePatternTest, FindsTheMatchingNames) {
    EXPECT_EQ(FindAll(directory / GetParam().pattern), GetParam().matches);
}

// As on Windows, *.* also finds names without a dot, such as ab and noext. A question mark stands
// for one whole character, so ?t? fits a name whose accented letters take two bytes each.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FindFilePatternTest,
    ::testing::Values(
        PatternCase{"StarExtensionIgnoresCase",
                    "*.cif",
                    {".hidden.cif", "B.CIF", "Sub.cif", "a.cif", "\xc3\x89t\xc3\xa9.cif"}},
        PatternCase{"StarDotStarMatchesEveryName",
                    "*.*",
                    {".", "..", ".hidden.cif", "B.CIF", "Sub.cif", "a.cif", "ab", "c.qcif", "noext",
                     "\xc3\x89t\xc3\xa9.cif"}},
        PatternCase{"StarMatchesDotEntries",
                    "*",
                    {".", "..", ".hidden.cif", "B.CIF", "Sub.cif", "a.cif", "ab", "c.qcif", "noext",
                     "\xc3\x89t\xc3\xa9.cif"}},
        PatternCase{"QuestionMarkIsOneCharacter", "?.cif", {"B.CIF", "a.cif"}},
        PatternCase{"QuestionMarkIsOneMultiByteCharacter", "?t?.CIF", {"\xc3\x89t\xc3\xa9.cif"}},
        PatternCase{"NonAsciiLettersIgnoreCase", "\xc3\xa9*", {"\xc3\x89t\xc3\xa9.cif"}},
        PatternCase{"PlainNameIgnoresCase", "AB", {"ab"}},
        PatternCase{"NothingMatches", "*.none", {}},
        PatternCase{"BackslashIsAnOrdinaryByte", "x\\*.cif", {}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST_F(FindFileTest, NoDirectoryPartSearchesTheCurrentDirectory) {
    // The object needs a name: a temporary would be gone before the search starts.
    CurrentDirectory inside(directory.path());
    EXPECT_EQ(FindAll("?.cif"), (std::vector<std::string>{"B.CIF", "a.cif"}));
}

TEST_F(FindFileTest, ReportsDirectoriesAsSuch) {
    WIN32_FIND_DATAA data{};
    // The small s must find Sub.cif, and the name comes back as it is spelled on disk.
    HANDLE search = FindFirstFileA((directory / "sub.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Sub.cif");
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(search);
}

TEST_F(FindFileTest, FailsWithTheReasonWhenNothingCanBeFound) {
    WIN32_FIND_DATAA data{};
    // The directory exists but holds no match, which gives a different error from a directory that
    // is missing.
    EXPECT_EQ(FindFirstFileA((directory / "*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA((directory / "missing/*.cif").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A wildcard names no directory, even where one is named with a star.
    std::filesystem::create_directory(directory / "s*");
    // The file exists under exactly this path, so the failure below can only come from the star in
    // the directory part.
    directory.WriteFile("s*/x.cif");
    EXPECT_EQ(FindFirstFileA((directory / "s*/x.cif").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA((directory / "").c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST(FindFilePattern, StarBacktracksWithoutBlowingUp) {
    // With several stars a simple recursive matcher tries every way to share out the letters
    // before it gives up. The second text has no b at its end and would force it through all of
    // them.
    EXPECT_TRUE(platform::MatchesFindPattern("*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaab"));
    EXPECT_FALSE(platform::MatchesFindPattern("*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaa"));
    // A star may match nothing at all, but a question mark needs a character.
    EXPECT_TRUE(platform::MatchesFindPattern("a*", "a"));
    EXPECT_FALSE(platform::MatchesFindPattern("a?", "a"));
    // Names may hold wildcard characters; the pattern's star is still a wildcard over them.
    EXPECT_TRUE(platform::MatchesFindPattern("a*.cif", "a*b.cif"));
    // The star has to leave one character for the question mark, so it takes only the first.
    EXPECT_TRUE(platform::MatchesFindPattern("*?", "??"));
    // A byte that is not UTF-8 still matches itself.
    EXPECT_TRUE(platform::MatchesFindPattern("?\xff", "x\xff"));
    EXPECT_FALSE(platform::MatchesFindPattern("\xe9", "\xc3\xa9")) << "a stray byte is no letter";
}

}  // namespace
