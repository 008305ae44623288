// SPDX-License-Identifier: Apache-2.0
#include "dialogs/key_info_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/resource.h"
#include "platform/testing/resource_seam.h"
#include "resources/resource_ids.h"
#include "tests/dialogs/dialog_driver.h"

using dialog_driver::Control;

namespace {

// Runs the key information dialog modally and checks what its list shows, where the focus is and
// how it ends. A callback registered before DoModal does the reading and closes the dialog, as
// DoModal blocks until then. Tests swap the key list resource first to see the dialog open without
// lines.
class KeyInfoDlgTest : public ::testing::Test {
  protected:
    // The seams outlive a test, so a hidden or replaced key list would otherwise reach the next
    // one.
    void TearDown() override {
        platform::testing::ResetResourceSeam();
        platform::testing::ResetDialogSeams();
    }

    // Runs the dialog, notes what its list shows and whether OK had the focus, then presses
    // OK.
    INT_PTR RunAndRead(std::vector<std::string>* items, bool* okFocused) {
        // The capture copies the two pointers, so the results still land in the caller's
        // variables.
        platform::testing::WhenDialogShown([=](QWidget* dialog) {
            QListWidget* list = Control<QListWidget>(dialog, IDC_KEY_LIST);
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) {
                items->push_back(list->item(i)->text().toStdString());
            }
            *okFocused =
                QApplication::focusWidget() == platform::testing::DialogControl(dialog, IDOK);
            EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Key information");
            dialog_driver::Click(dialog, IDOK);
        });
        CKeyInfoDlg dialog(nullptr);
        return dialog.DoModal();
    }
};

}  // namespace

TEST_F(KeyInfoDlgTest, ListsTheKeyListLineByLine) {
    std::vector<std::string> items;
    // Starts false, so the check below passes only if the callback ran and found the focus on OK.
    bool okFocused = false;
    EXPECT_EQ(RunAndRead(&items, &okFocused), IDOK);
    ASSERT_EQ(items.size(), 49u);
    EXPECT_EQ(items[0], "Key : Description");
    EXPECT_EQ(items[22], "Cursor left    : Goes to the picture bevor");
    EXPECT_TRUE(okFocused);
}

TEST_F(KeyInfoDlgTest, MissingKeyListOpensWithAnEmptyList) {
    platform::testing::HideResource("TEXT", MAKEINTRESOURCEA(IDR_KEY_LIST));
    std::vector<std::string> items;
    bool okFocused = true;
    EXPECT_EQ(RunAndRead(&items, &okFocused), IDOK);
    EXPECT_TRUE(items.empty());
}

TEST_F(KeyInfoDlgTest, EmptyKeyListOpensWithAnEmptyList) {
    // The type is in lower case here and in upper case above. The empty list shows that the
    // override took hold, as the real list has 49 items.
    platform::testing::OverrideResource("text", MAKEINTRESOURCEA(IDR_KEY_LIST), "", 0);
    std::vector<std::string> items;
    bool okFocused = false;
    EXPECT_EQ(RunAndRead(&items, &okFocused), IDOK);
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(okFocused);
}

TEST_F(KeyInfoDlgTest, EscCancels) {
    platform::testing::WhenDialogShown(
        [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    CKeyInfoDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
