// SPDX-License-Identifier: Apache-2.0
#include "startup/argument_vector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/process.h"
#include "platform/testing/allocation_seam.h"
#include "platform/testing/command_line_seam.h"
#include "tests/platform/kernel_temp_directory.h"

namespace {

// Checks how a command line becomes the global argumentVector: a case creates files in a temporary
// directory, makes it current, sets the line through a test seam, runs BuildArgumentVector and
// compares the entries with the expected ones. The vector is shared by the tests, so the fixture
// releases it before and after each one and then compares the live allocation count. Other tests
// make a chosen allocation fail, or append to a built or an empty vector. Entries copies the texts
// out and also expects the null that ends the table, if there is a table.
std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < argumentVector.count; ++i) {
        entries.emplace_back(argumentVector.entries[i]);
    }
    if (argumentVector.entries != nullptr) {
        EXPECT_EQ(argumentVector.entries[argumentVector.count], nullptr);
    }
    return entries;
}

// A directory holding the files of a case, made current for the build.
class ArgumentVectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Released before the count is read, so that blocks the global vector may still hold do
        // not enter the baseline.
        ReleaseArgumentVector();
        liveBefore = platform::testing::LiveAllocations();
    }
    void TearDown() override {
        // A built vector owns blocks, so it must go before the live count is compared with the
        // baseline. The seams are reset so that neither the line nor a planned failure reaches the
        // next test.
        ReleaseArgumentVector();
        platform::testing::ResetCommandLine();
        platform::testing::ResetAllocationSeam();
        EXPECT_EQ(platform::testing::LiveAllocations(), liveBefore) << "blocks leaked";
    }
    void Make(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            // back() needs a non-empty name.
            if (name.back() == '/') {
                std::filesystem::create_directories(directory / name);
            } else {
                // The parent directories are made first, so a case can list "Dir/Sub/b.cif"
                // without listing its directories.
                std::filesystem::create_directories(
                    std::filesystem::path(directory / name).parent_path());
                directory.WriteFile(name);
            }
        }
    }
    // The vector stays built after the return, so a test can go on to append to it. `expected` is
    // what the build itself should return: FALSE belongs to a planned allocation failure.
    std::vector<std::string> Build(const std::string& line, BOOL expected = TRUE,
                                   bool expandPatterns = true) {
        // Relative patterns are looked up in the current directory, so it has to be set before the
        // build.
        CurrentDirectory inside(directory.path());
        platform::testing::SetCommandLine(line.c_str());
        EXPECT_EQ(BuildArgumentVector(expandPatterns), expected);
        return Entries();
    }

    TempDirectory directory;
    // Baseline for the leak check in TearDown and for the count in the allocation failure test.
    long liveBefore = 0;
};

struct ExpansionCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> files;  // a trailing slash makes a directory
    std::string line;
    // Compared in order and in full, the program name first.
    std::vector<std::string> entries;
};

// GoogleTest finds this overload by argument type and prints the name in messages instead of the
// bytes of the struct.
void PrintTo(const ExpansionCase& c, std::ostream* out) {
    *out << c.name;
}

class ExpansionTest : public ArgumentVectorTest,
                      public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(ExpansionTest, GivesTheEntries) {
    Make(GetParam().files);
    EXPECT_EQ(Build(GetParam().line), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ExpansionTest,
    ::testing::Values(
        ExpansionCase{"ProgramOnly", {}, "prog", {"prog"}},
        ExpansionCase{"EmptyLine", {}, "", {""}},
        ExpansionCase{"SortedWithoutRegardToCase",
                      {"B.cif", "a.cif", "c.CIF", "x.qcif"},
                      "p *.cif",
                      {"p", "a.cif", "B.cif", "c.CIF"}},
        ExpansionCase{"UnderscoreSortsBeforeLetters",
                      {"a.cif", "_z.cif", "Z.cif"},
                      "p *.cif",
                      {"p", "_z.cif", "a.cif", "Z.cif"}},
        ExpansionCase{"QuotedPatternStaysAsTyped", {"a.cif"}, "p \"*.cif\"", {"p", "*.cif"}},
        ExpansionCase{"MarkerDecidesNotInnerQuotes",
                      {"xa.cif", "xb.cif"},
                      "p x\"*\".cif",
                      {"p", "xa.cif", "xb.cif"}},
        ExpansionCase{"NoMatchStaysAsTyped", {"a.cif"}, "p *.none", {"p", "*.none"}},
        ExpansionCase{
            "DotAndDotDotSkipped", {".hidden", "..two", "sub/"}, "p .*", {"p", "..two", ".hidden"}},
        ExpansionCase{"OnlyDotEntriesStaysAsTyped", {"a"}, "p .?", {"p", ".?"}},
        ExpansionCase{"DirectoriesMatchToo", {"seq/", "s.cif"}, "p s*", {"p", "s.cif", "seq"}},
        ExpansionCase{"EachPatternSortedInItsOwnPlace",
                      {"a2.cif", "A1.cif", "b2.cif", "B1.cif"},
                      "p b*.cif a*.cif",
                      {"p", "B1.cif", "b2.cif", "A1.cif", "a2.cif"}},
        ExpansionCase{"PrefixKeptAsTyped",
                      {"Dir/Sub/b.cif", "Dir/Sub/A.cif"},
                      "p ./Dir//Sub/*.CIF",
                      {"p", "./Dir//Sub/A.cif", "./Dir//Sub/b.cif"}},
        ExpansionCase{
            "MissingDirectoryStaysAsTyped", {"a.cif"}, "p nodir/*.cif", {"p", "nodir/*.cif"}},
        ExpansionCase{
            "WildcardInDirectoryStaysAsTyped", {"d1/a.cif"}, "p d?/a.cif", {"p", "d?/a.cif"}},
        // Only `/` separates directories here: a colon or backslash is part of the name.
        ExpansionCase{"ColonIsPartOfTheName",
                      {"c:one.cif", "one.cif"},
                      "p c:*.cif ab:*.cif",
                      {"p", "c:one.cif", "ab:*.cif"}},
        ExpansionCase{"BackslashIsPartOfTheName",
                      {"d:\\seq\\a.qcif"},
                      "p d:\\seq\\*.qcif",
                      {"p", "d:\\seq\\a.qcif"}},
        // A name that exists as it stands is that file, whatever else it would match.
        ExpansionCase{"AnExistingNameIsThatFile",
                      {"clip_1920*1080.yuv", "clip_1920_1080.yuv", "ref_1920x1080.yuv"},
                      "p clip_1920*1080.yuv ref_1920x1080.yuv",
                      {"p", "clip_1920*1080.yuv", "ref_1920x1080.yuv"}},
        ExpansionCase{"AnExistingNameWithAQuestionMark",
                      {"a?.cif", "ab.cif", "sub/c?.cif", "sub/cd.cif"},
                      "p a?.cif sub/c?.cif",
                      {"p", "a?.cif", "sub/c?.cif"}},
        ExpansionCase{"APatternNamingNoFileStillExpands",
                      {"clip_1920*1080.yuv", "clip_1920_1080.yuv"},
                      "p clip_1920?1080.yuv",
                      {"p", "clip_1920*1080.yuv", "clip_1920_1080.yuv"}},
        ExpansionCase{"ProgramNameIsExpandedToo", {"prog1"}, "prog? a", {"prog1", "a"}},
        ExpansionCase{"QuotedProgramNameIsNot", {"prog1"}, "\"prog?\" a", {"prog?", "a"}}),
    [](const ::testing::TestParamInfo<ExpansionCase>& info) { return info.param.name; });

// After "--" the paths are as typed: a pattern too, whether or not it matches.
TEST_F(ArgumentVectorTest, NothingIsExpandedWhenPatternsAreNotToBe) {
    // The three arguments cover a pattern with matches, one that is also the exact name of a file
    // (c*.cif) and one without a match (x?.cif).
    Make({"a.cif", "b.cif", "c*.cif", "cd.cif"});
    EXPECT_EQ(Build("p *.cif c*.cif x?.cif", TRUE, false),
              (std::vector<std::string>{"p", "*.cif", "c*.cif", "x?.cif"}));
}

// The directory typed in the pattern is put before each match, so an absolute pattern gives
// absolute paths. b is created first to show that the order comes from sorting.
TEST_F(ArgumentVectorTest, AbsolutePatternKeepsItsDirectory) {
    Make({"b.qcif", "a.qcif"});
    EXPECT_EQ(Build("p " + directory.path() + "/*.qcif"),
              (std::vector<std::string>{"p", directory / "a.qcif", directory / "b.qcif"}));
}

// The shell passes a pattern with a blank through as one argument; the rebuilt line must keep it
// expandable.
TEST_F(ArgumentVectorTest, ProcessArgumentWithBlankAndWildcardIsExpanded) {
    Make({"my dir/one.cif", "my dir/two.cif"});
    const std::string pattern = directory / "my dir/*.cif";
    char program[] = "tovelix";
    // The argument array takes writable, zero-terminated text, hence the copy with its own final
    // zero.
    std::vector<char> argument(pattern.begin(), pattern.end());
    argument.push_back(0);
    char* argv[] = {program, argument.data(), nullptr};
    const int savedCount = ProcessArgumentCount();
    char** saved = ProcessArguments();
    // These arrays are local, so the saved arguments must be put back before the test ends. No
    // command line is set through the seam here: the build has to form it from the process
    // arguments.
    SetProcessArguments(2, argv);
    EXPECT_TRUE(BuildArgumentVector());
    SetProcessArguments(savedCount, saved);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"tovelix", directory / "my dir/one.cif",
                                                   directory / "my dir/two.cif"}));
}

// Every allocation of the build fails in turn: the vector must be the plain split (markers
// gone, nothing expanded), and nothing may be left allocated but the split block.
TEST_F(ArgumentVectorTest, AllocationFailureLeavesThePlainSplitAndNoLeak) {
    Make({"a.cif", "B.cif", "xa.qcif", "xb.qcif"});
    // Two patterns with two matches each, and four arguments that stay single entries: p, the
    // quoted q*, none* without a match, and last.
    const std::string line = "p *.cif \"q*\" x?.qcif none* last";
    const std::vector<std::string> split = {"p", "*.cif", "q*", "x?.qcif", "none*", "last"};
    const std::vector<std::string> full = {"p",       "a.cif",   "B.cif", "q*",
                                           "xa.qcif", "xb.qcif", "none*", "last"};
    int failures = 0;
    // Fails the first allocation, then the second and so on, until n lies past the last one and
    // the build succeeds. `failures` is then the number of allocations a full build makes.
    for (long n = 1;; ++n) {
        platform::testing::FailAllocation(n);
        CurrentDirectory inside(directory.path());
        platform::testing::SetCommandLine(line.c_str());
        const BOOL built = BuildArgumentVector();
        // Disarmed at once, so that a failure still pending cannot hit the checks below.
        platform::testing::ResetAllocationSeam();
        if (built) {
            EXPECT_EQ(Entries(), full);
            break;
        }
        ++failures;
        const long live = platform::testing::LiveAllocations() - liveBefore;
        // The first allocation is the split block itself. Without it there is no plain split to
        // fall back on, so the vector is empty.
        if (n == 1) {
            EXPECT_EQ(argumentVector.count, 0);
            EXPECT_EQ(argumentVector.entries, nullptr);
            EXPECT_EQ(live, 0);
        } else {
            EXPECT_EQ(Entries(), split) << "failing allocation " << n;
            EXPECT_EQ(live, 1) << "failing allocation " << n;
        }
        // Frees the split block, so the next round starts from the baseline again.
        ReleaseArgumentVector();
        ASSERT_LT(n, 100) << "the build never succeeded";
    }
    // Split block, find data, a text and a node per match, a node per other entry, the table.
    EXPECT_EQ(failures, 1 + 1 + 2 * 4 + 4 + 1);
}

TEST_F(ArgumentVectorTest, AppendedPathsAreCopiesAtTheEnd) {
    Make({"a.cif", "b.cif"});
    Build("p *.cif");
    std::string chosen = "/seq/x.qcif";
    EXPECT_TRUE(AppendArgumentCopy(chosen.c_str()));
    EXPECT_TRUE(AppendArgumentCopy("y.cif"));
    // Had the vector kept the caller's pointer, the entry would now read "/#eq/x.qcif".
    chosen[1] = '#';
    EXPECT_EQ(Entries(), (std::vector<std::string>{"p", "a.cif", "b.cif", "/seq/x.qcif", "y.cif"}));
}

TEST_F(ArgumentVectorTest, FailedAppendKeepsTheVector) {
    Build("p a.cif");
    // Failing either the first or the second allocation must make the append fail. The second
    // round relies on the first having left the vector as it was.
    for (long n : {1L, 2L}) {
        platform::testing::FailAllocation(n);
        // Counted with the vector already built, so an equal count afterwards means that a failed
        // append gave back whatever it had obtained.
        const long live = platform::testing::LiveAllocations();
        EXPECT_FALSE(AppendArgumentCopy("b.cif"));
        platform::testing::ResetAllocationSeam();
        EXPECT_EQ(platform::testing::LiveAllocations(), live);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"p", "a.cif"}));
    }
}

TEST_F(ArgumentVectorTest, AppendToAnEmptyVectorGivesEntryZero) {
    // A build whose first allocation fails leaves no entries and no table, which is the starting
    // state this test needs.
    platform::testing::FailAllocation(1);
    Build("p", FALSE);
    platform::testing::ResetAllocationSeam();
    EXPECT_TRUE(AppendArgumentCopy("a.cif"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.cif"}));
}

}  // namespace
