// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/process.h"
#include "platform/kernel/resource.h"
#include "platform/mfc/dialog_template.h"
#include "platform/testing/resource_seam.h"
#include "resources/resource_ids.h"

namespace {

// Reads the built-in resources back through the Win32 calls and compares them with expected
// contents. The path is the usual one: FindResourceA gives a handle, SizeofResource its length,
// and LoadResource with LockResource a pointer to the bytes. One group checks the key list text
// and the lookup failures, the other casts dialog resources to DialogTemplate and compares them
// item by item. Overrides set through the seam are shared state, so the fixture removes them after
// each test.
class ResourceTest : public ::testing::Test {
  protected:
    void TearDown() override { platform::testing::ResetResourceSeam(); }
    HMODULE module = GetModuleHandleA(nullptr);
};

}  // namespace

TEST_F(ResourceTest, KeyListIsItsBytesWithCrlfLineEnds) {
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDR_KEY_LIST), "TEXT");
    ASSERT_NE(resource, nullptr);
    // The 658 bytes of the list of old, then the keys added since.
    ASSERT_EQ(SizeofResource(module, resource), 1648u);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    ASSERT_NE(bytes, nullptr);
    // 21 bytes are the 17 of the heading plus two CRLF pairs.
    EXPECT_EQ(std::memcmp(bytes, "Key : Description\r\n\r\n", 21), 0);
    // The line is 39 bytes long with its CRLF, so it starts at 658 - 39 = 619 and ends exactly
    // where the older part of the list does.
    EXPECT_EQ(std::memcmp(bytes + 658 - 39, "Cursor up/down : Change the frequency\r\n", 39), 0);
    EXPECT_EQ(std::memcmp(bytes + 1648 - 2, "\r\n", 2), 0);
    // There is no NUL within the 1648 bytes, so a reader has to go by SizeofResource and not look
    // for a terminator.
    EXPECT_EQ(std::memchr(bytes, 0, 1648), nullptr);
    // Type names ignore case, as the platform's do.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_KEY_LIST), "text"), resource);
}

TEST_F(ResourceTest, UnknownNamesTypesAndModulesFindNothing) {
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(103), "TEXT"), nullptr);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(IDR_KEY_LIST), RT_DIALOG), nullptr);
    // A string of digits is a name of its own and is not read as an integer ID.
    EXPECT_EQ(FindResourceA(module, "102", "TEXT"), nullptr);
    // Its address serves as a handle that cannot equal the program's own module.
    int otherModule = 0;
    EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(&otherModule), MAKEINTRESOURCEA(IDR_KEY_LIST),
                            "TEXT"),
              nullptr);
    // A failed lookup may be passed on unchecked: each later call takes the null and gives null or
    // 0.
    EXPECT_EQ(LoadResource(module, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(module, nullptr), 0u);
}

TEST_F(ResourceTest, EmptyOverrideStillLocks) {
    platform::testing::OverrideResource("TEXT", MAKEINTRESOURCEA(IDR_KEY_LIST), nullptr, 0);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDR_KEY_LIST), "TEXT");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(module, resource), 0u);
    // A null result would mean a missing resource, so an empty one must still lock to a real
    // pointer, with size 0 telling the two apart.
    EXPECT_NE(LockResource(LoadResource(module, resource)), nullptr);
}

struct ItemRow {
    int id;
    DialogControlClass windowClass;
    const char* caption;
    short x, y, cx, cy;
    // Bits that must be set, not the complete style; further bits in the template are accepted.
    DWORD style;
};

// Returns null if the resource is missing or its size is not that of a DialogTemplate, which
// guards the cast below. Callers must assert on the pointer before using it.
const DialogTemplate* Template(int id) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_DIALOG);
    if (resource == nullptr || SizeofResource(nullptr, resource) != sizeof(DialogTemplate)) {
        return nullptr;
    }
    return static_cast<const DialogTemplate*>(LockResource(LoadResource(nullptr, resource)));
}

void ExpectItems(const DialogTemplate& dialog, const std::vector<ItemRow>& rows) {
    // Checked first, and fatally, because the loop indexes the template's items by the number of
    // expected rows.
    ASSERT_EQ(dialog.itemCount, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        // Adds the item's ID to each failure message from this turn of the loop.
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(item.id, rows[i].id);
        EXPECT_EQ(item.windowClass, rows[i].windowClass);
        EXPECT_STREQ(item.caption, rows[i].caption);
        EXPECT_EQ(item.x, rows[i].x);
        EXPECT_EQ(item.y, rows[i].y);
        EXPECT_EQ(item.cx, rows[i].cx);
        EXPECT_EQ(item.cy, rows[i].cy);
        EXPECT_EQ(item.style & rows[i].style, rows[i].style);
        EXPECT_NE(item.style & WS_VISIBLE, 0u);
    }
}

TEST(DialogTemplateTest, ChooserTemplateHoldsItsControlsInTabOrder) {
    const DialogTemplate* dialog = Template(IDD_SEQUENCE_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, "Choose the sequence");
    EXPECT_EQ(dialog->cx, 368);
    EXPECT_EQ(dialog->cy, 81);
    EXPECT_STREQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->pointSize, 8);
    const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    EXPECT_EQ(dialog->style & frame, frame);
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFTTEXT;
    const DWORD combo = WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
    const auto B = DialogControlClassButton;
    const auto C = DialogControlClassComboBox;
    // Rows are compared by position, so their order here is the tab order. The combos look too
    // tall, as 18 + 88 = 106 goes beyond the dialog's 81 units, but for a drop-down combo the
    // height includes the opened list.
    ExpectItems(*dialog, {
                             {1, B, "OK", 2, 65, 50, 12, WS_TABSTOP | BS_DEFPUSHBUTTON},
                             {2, B, "Cancel", 314, 65, 50, 12, button},
                             {1004, B, "Browse", 302, 8, 50, 10, button},
                             {1005, B, "Browse", 302, 35, 50, 10, button},
                             {1006, B, "Key information", 137, 65, 70, 12, button},
                             {1008, B, "1. Sequence", 2, 8, 57, 10, check},
                             {1009, B, "2. Sequence", 2, 35, 57, 10, check},
                             {1010, C, "", 2, 18, 362, 88, combo},
                             {1011, C, "", 2, 45, 362, 88, combo},
                             {1012, B, "Delete this", 102, 8, 50, 10, button},
                             {1013, B, "Delete all", 202, 8, 50, 10, button},
                             {1014, B, "Delete this", 102, 35, 50, 10, button},
                             {1015, B, "Delete all", 202, 35, 50, 10, button},
                         });
}

TEST(DialogTemplateTest, KeyInformationTemplateHoldsItsControls) {
    const DialogTemplate* dialog = Template(IDD_KEY_INFO_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, "Key information");
    EXPECT_EQ(dialog->cx, 289);
    EXPECT_EQ(dialog->cy, 130);
    const auto B = DialogControlClassButton;
    ExpectItems(*dialog, {
                             {1, B, "OK", 232, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
                             {2, B, "Cancel", 232, 24, 50, 14, WS_TABSTOP},
                             {1007, DialogControlClassListBox, "", 7, 7, 221, 116,
                              LBS_NOSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL},
                         });
    // ExpectItems only proves that bits are present, so the absence of a tab stop on the list box
    // needs its own check.
    EXPECT_EQ(dialog->items[2].style & WS_TABSTOP, 0u);
    EXPECT_EQ(dialog->items[2].exStyle, WS_EX_STATICEDGE);
}
