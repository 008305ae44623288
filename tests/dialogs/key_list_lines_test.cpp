// SPDX-License-Identifier: Apache-2.0
#include "dialogs/key_list_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/key_list.h"

namespace {

// Checks how CutKeyListLines turns the key list text into list items, first on the real text and
// then on small made-up ones. A carriage return ends an item, line feeds are dropped, and a tab
// becomes eight blanks. Cut hands over the string's bytes with their count, so no terminator is
// involved.
std::vector<std::string> Cut(const std::string& text) {
    return CutKeyListLines(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

}  // namespace

// The list of old, word for word, then an empty line and the keys added since under a heading
// of their own.
TEST(KeyListLinesTest, KeyListGivesItsLinesThenOneEmptyItem) {
    const std::vector<std::string> lines = CutKeyListLines(keyListText, keyListSize);
    ASSERT_EQ(keyListSize, 1648u);
    // Blank lines count as items. The last one, at index 48, comes from the line feed after the
    // final carriage return.
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines[0], "Key : Description");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "\"Esc\", \"F12\" : Closing window");
    EXPECT_EQ(lines[13], "          1. Normal");
    EXPECT_EQ(lines[16], "          4. Subtract luma between sequence one and two.");
    EXPECT_EQ(lines[27], "Cursor up/down : Change the frequency");
    EXPECT_EQ(lines[28], "");
    EXPECT_EQ(lines[29], "More keys and the mouse:");
    EXPECT_EQ(lines[33], "\"M\"     : Colour matrix: BT.601, BT.709, BT.2020, classic");
    EXPECT_EQ(lines[34], "\"R\"     : Colour range: limited or full");
    EXPECT_EQ(lines[39], "Drag, Shift+cursor keys : Move a picture larger than the screen");
    EXPECT_EQ(lines[40], "");
    EXPECT_EQ(lines[41], "Two sequences and long sequences:");
    EXPECT_EQ(lines[47], "\"G\"     : Go to picture: the number, then Enter (Esc cancels)");
    EXPECT_EQ(lines[48], "");
}

struct CutCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    // Shows the case name in test output in place of the text and its lines.
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class KeyListCutTest : public ::testing::TestWithParam<CutCase> {};

// For "left\nright\r\n" the first line feed vanishes and joins the words, the carriage return ends
// "leftright", and the last line feed leaves one empty item. Without that last line feed there is
// no extra item, and an empty text gives none at all.
TEST_P(KeyListCutTest, CutsAtCarriageReturnsOnly) {
    EXPECT_EQ(Cut(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyListCutTest,
    ::testing::Values(
        CutCase{"TabIsEightBlanksWhateverTheColumn", "a\tb\r\n\tc\r", {"a        b", "        c"}},
        CutCase{"LoneLineFeedIsDroppedAndJoins", "left\nright\r\n", {"leftright", ""}},
        CutCase{"NoFinalLineEndKeepsTheLastLine", "one\r\ntwo", {"one", "two"}},
        CutCase{"FinalCarriageReturnGivesNoEmptyItem", "one\r\ntwo\r", {"one", "two"}},
        CutCase{"FinalLineFeedGivesOneEmptyItem", "one\r\n", {"one", ""}},
        CutCase{"EmptyLinesAreItems", "\r\r\r", {"", "", ""}},
        CutCase{"OtherBytesAreKept", "\x01\xe4\x7f\r", {"\x01\xe4\x7f"}}, CutCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });
