// SPDX-License-Identifier: Apache-2.0
#include "dialogs/sequence_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/dialogs/dialog_driver.h"

using dialog_driver::Control;
using dialog_driver::Field;
using dialog_driver::Items;
using Entries = std::vector<std::string>;

namespace {

// The controls of one side of the chooser.
struct SideCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Is 1 or 2, so 3 - side gives the opposite side.
    int side;
    // This and the fields below are control ids in the chooser window.
    int check;
    int combo;
    int deleteThis;
    int deleteAll;
    int browse;
    friend void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }
};

const SideCase side1{"Side1", 1, 1008, 1010, 1012, 1013, 1004};
const SideCase side2{"Side2", 2, 1009, 1011, 1014, 1015, 1005};

// Holds one chooser per test. A test presets the histories and check states in it, drives the
// window from a script given to Run, and compares the histories during the script or after Run
// returns. GoogleTest builds a new fixture for each test, so the dialog's members start afresh.
class SequenceDlgTest : public ::testing::Test {
  protected:
    // Drops callbacks and queued file dialog answers a test left unused, so that they cannot serve
    // the next test.
    void TearDown() override { platform::testing::ResetDialogSeams(); }

    // Writes from slot 0 up without a bounds check, so a caller may pass at most historyCapacity
    // entries. Slots past the last one given keep what they hold.
    static void Fill(CString* history, std::initializer_list<const char*> entries) {
        int i = 0;
        for (const char* entry : entries) {
            history[i++] = entry;
        }
    }

    // All eight entries, so that a wrong tail shows as well.
    static Entries History(const CString* history) {
        Entries entries;
        for (int i = 0; i < CSequenceDlg::historyCapacity; ++i) {
            entries.push_back(static_cast<LPCSTR>(history[i]));
        }
        return entries;
    }

    // Fills up with empty strings to the full capacity: {"A", "B"} becomes A, B and six empty
    // entries, which can then be compared with what History returns.
    static Entries Padded(Entries entries) {
        entries.resize(CSequenceDlg::historyCapacity);
        return entries;
    }

    // Returns the dialog's own array, so Fill changes what the chooser will show.
    CString* HistoryOf(int side) { return side == 1 ? dialog.pathHistory1 : dialog.pathHistory2; }

    // Runs the chooser with `script` and ends it with OK when the script has not ended it.
    INT_PTR Run(std::function<void(QWidget*)> script) {
        // Must be registered before DoModal, which does not return until the window closes. The
        // script is copied into the callback; what it captures by reference lives in the test,
        // which waits in Run.
        platform::testing::WhenDialogShown([script](QWidget* window) {
            script(window);
            // A script that pressed Esc has already closed the window, and the result must stay
            // IDCANCEL.
            if (window->isVisible()) {
                dialog_driver::Click(window, IDOK);
            }
        });
        return dialog.DoModal();
    }

    QComboBox* Combo(QWidget* window, int id) { return Control<QComboBox>(window, id); }

    // Outlives the window, so the histories and check states can still be read after DoModal
    // returns.
    CSequenceDlg dialog;
};

// Takes the parameter through WithParamInterface because SequenceDlgTest already derives from
// Test; TestWithParam would bring in a second Test base.
class SequenceDlgSideTest : public SequenceDlgTest,
                            public ::testing::WithParamInterface<SideCase> {};

}  // namespace

TEST_F(SequenceDlgTest, OpensWithTheTopPathsInTheFieldsAndTheListsFilled) {
    Fill(dialog.pathHistory1, {"/v/a.cif", "/v/b.cif"});
    Fill(dialog.pathHistory2, {"/v/q.qcif"});
    // A stored 0 would open this side with its controls disabled, so tests that click or type on a
    // side set its state to 1 first.
    dialog.sequenceCheck1 = 1;
    dialog.sequenceCheck2 = 1;
    Run([&](QWidget* window) {
        EXPECT_EQ(Items(Combo(window, 1010)), (Entries{"/v/a.cif", "/v/b.cif"}));
        EXPECT_EQ(Field(Combo(window, 1010)), "/v/a.cif");
        EXPECT_EQ(Field(Combo(window, 1011)), "/v/q.qcif");
        // The stored state 1 of sequence 2 shows its box checked and its controls enabled.
        EXPECT_TRUE(Control<QCheckBox>(window, 1009)->isChecked());
        for (int id : {1011, 1014, 1015, 1005}) {
            EXPECT_TRUE(platform::testing::DialogControl(window, id)->isEnabled()) << id;
        }
    });
}

TEST_F(SequenceDlgTest, BrowsingToAKnownPathMovesItToTheTop) {
    Fill(dialog.pathHistory1, {"A", "B", "C"});
    dialog.sequenceCheck1 = 1;
    // The answer has to be waiting before Browse is clicked, since the file dialog takes it during
    // that click.
    platform::testing::QueueFileDialogPath("B");
    Run([&](QWidget* window) {
        dialog_driver::Click(window, IDC_BROWSE1);
        // B leaves slot 1 for slot 0, A moves down into the freed slot, and C below it stays where
        // it was.
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"B", "A", "C"}));
        EXPECT_EQ(Items(Combo(window, 1010)), (Entries{"B", "A", "C"}));
        EXPECT_EQ(Field(Combo(window, 1010)), "B");
    });
    // The file dialog started from the current entry, with the chooser's filter.
    EXPECT_EQ(platform::testing::LastFileDialogName(), "A");
    // A search from the back limited to position 0 matches only at the start, so this asks whether
    // the filters begin with this text.
    EXPECT_EQ(platform::testing::LastFileDialogFilters().rfind("All Files (*.*) (*);;", 0), 0u);
    // The bracket pairs accept either case of each letter, so CLIP.Y4M matches as well as
    // clip.y4m. The two semicolons separate one filter from the next.
    EXPECT_NE(platform::testing::LastFileDialogFilters().find(";;Y4m Files (*.y4m) (*.[yY]4[mM])"),
              std::string::npos)
        << platform::testing::LastFileDialogFilters();
}

TEST_F(SequenceDlgTest, BrowsingWithEightEntriesDropsTheEighth) {
    Fill(dialog.pathHistory2, {"1", "2", "3", "4", "5", "6", "7", "8"});
    dialog.sequenceCheck2 = 1;
    platform::testing::QueueFileDialogPath("new");
    Run([&](QWidget* window) {
        dialog_driver::Click(window, IDC_BROWSE2);
        // With the eight slots full, the new path takes slot 0, 1 to 7 move down by one, and 8
        // falls off the end.
        EXPECT_EQ(History(dialog.pathHistory2),
                  (Entries{"new", "1", "2", "3", "4", "5", "6", "7"}));
        EXPECT_EQ(Field(Combo(window, 1011)), "new");
    });
}

TEST_F(SequenceDlgTest, CancelledBrowseChangesNothing) {
    Fill(dialog.pathHistory1, {"A", "B"});
    dialog.sequenceCheck1 = 1;
    platform::testing::QueueFileDialogCancel();
    Run([&](QWidget* window) {
        dialog_driver::Click(window, IDC_BROWSE1);
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"A", "B"}));
        EXPECT_EQ(Field(Combo(window, 1010)), "A");
    });
}

TEST_F(SequenceDlgTest, PickingAListItemMovesItToTheTop) {
    Fill(dialog.pathHistory1, {"A", "B", "C"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        // Item 2 shows C, which goes to the top while A and B each move down one slot.
        dialog_driver::Pick(Combo(window, 1010), 2);
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"C", "A", "B"}));
        EXPECT_EQ(Items(Combo(window, 1010)), (Entries{"C", "A", "B"}));
        EXPECT_EQ(Field(Combo(window, 1010)), "C");
    });
}

TEST_F(SequenceDlgTest, PickingWithTheArrowKeyMovesThePickedPath) {
    Fill(dialog.pathHistory1, {"A", "B", "C"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        QComboBox* combo = Combo(window, 1010);
        combo->setFocus();
        // Down on the closed list selects the next item without opening it, here from A at item 0
        // to B at item 1.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"B", "A", "C"}));
        EXPECT_EQ(Field(combo), "B");
    });
}

TEST_F(SequenceDlgTest, TypingReplacesTheTopEntryAtOnce) {
    Fill(dialog.pathHistory1, {"A", "B"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        QComboBox* combo = Combo(window, 1010);
        // Puts the cursor at the end without selecting, so the typed x is appended to A and does
        // not replace it.
        combo->lineEdit()->end(false);
        QTest::keyClicks(combo->lineEdit(), "x");
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"Ax", "B"}));
        // The list waits for the next drop-down.
        EXPECT_EQ(Items(combo), (Entries{"A", "B"}));
    });
    // Closing with OK keeps the typed path.
    EXPECT_EQ(History(dialog.pathHistory1), Padded({"Ax", "B"}));
}

TEST_F(SequenceDlgTest, TypedDuplicateGoesAtTheNextDropDown) {
    Fill(dialog.pathHistory1, {"A", "B", "C"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        QComboBox* combo = Combo(window, 1010);
        dialog_driver::TypeOver(combo, "C");
        // Typing overwrites slot 0 alone. The older C in slot 2 stays for now, so a half-typed
        // path that happens to match an entry removes nothing.
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"C", "B", "C"}));
        dialog_driver::DropDownAndClose(combo);
        // The drop-down removes the lower repeat, and the typed C stays on top.
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"C", "B"}));
        EXPECT_EQ(Items(combo), (Entries{"C", "B"}));
        EXPECT_EQ(Field(combo), "C");
    });
}

TEST_F(SequenceDlgTest, TypedDuplicateGoesWhenTheDialogEnds) {
    Fill(dialog.pathHistory2, {"A", "B", "C"});
    dialog.sequenceCheck2 = 1;
    // The script closes the window itself with Esc, so Run does not click OK. Cancelling still
    // removes the repeat and does not bring back the A that was typed over.
    EXPECT_EQ(Run([&](QWidget* window) {
                  dialog_driver::TypeOver(Combo(window, 1011), "C");
                  QTest::keyClick(Combo(window, 1011)->lineEdit(), Qt::Key_Escape);
              }),
              IDCANCEL);
    EXPECT_EQ(History(dialog.pathHistory2), Padded({"C", "B"}));
}

TEST_F(SequenceDlgTest, CompactionRemovesOneRepeatPerPass) {
    Fill(dialog.pathHistory1, {"A", "A", "A", "B"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        // Opening the dialog was the first pass.
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"A", "A", "B"}));
        EXPECT_EQ(Items(Combo(window, 1010)), (Entries{"A", "A", "B"}));
        // The drop-down is the second pass: A, A, B becomes A, B.
        dialog_driver::DropDownAndClose(Combo(window, 1010));
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"A", "B"}));
    });
}

TEST_F(SequenceDlgTest, CompactionKeepsCaseDifferencesAndGaps) {
    Fill(dialog.pathHistory1, {"/v/a.cif", "", "/v/A.cif", "/v/a.cif"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        dialog_driver::DropDownAndClose(Combo(window, 1010));
        // The last entry repeats the first exactly and goes. /v/A.cif differs in case and stays,
        // and the empty slot 1 keeps its place although the slots after the paths are empty too.
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"/v/a.cif", "", "/v/A.cif"}));
        // The list skips the empty slot, so item numbers and history slots differ from here on:
        // item 1 is slot 2.
        EXPECT_EQ(Items(Combo(window, 1010)), (Entries{"/v/a.cif", "/v/A.cif"}));
    });
}

TEST_F(SequenceDlgTest, PickAfterAGapMovesThePathTheItemShows) {
    Fill(dialog.pathHistory1, {"A", "", "B"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        // Item 1 shows B, which is in slot 2. Using the item number as a slot would move the empty
        // entry in slot 1 instead.
        dialog_driver::Pick(Combo(window, 1010), 1);
        // B moves up from slot 2, while A and the gap each move down by one.
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"B", "A", ""}));
        EXPECT_EQ(Field(Combo(window, 1010)), "B");
    });
}

TEST_F(SequenceDlgTest, EmptyTopEntryShowsAnEmptyField) {
    Fill(dialog.pathHistory1, {"", "B"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        QComboBox* combo = Combo(window, 1010);
        // The empty top entry has no list item, so item 0 is B from slot 1.
        EXPECT_EQ(Items(combo), (Entries{"B"}));
        EXPECT_EQ(Field(combo), "");
        dialog_driver::Pick(combo, 0);
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"B", ""}));
        EXPECT_EQ(Field(combo), "B");
        // Clearing the field empties the top entry; the drop-down keeps the field empty.
        dialog_driver::TypeOver(combo, "");
        // TypeOver with an empty text only selects what is there; Backspace is what deletes it.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        dialog_driver::DropDownAndClose(combo);
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"", ""}));
        EXPECT_EQ(Field(combo), "");
    });
}

TEST_P(SequenceDlgSideTest, DeleteThisRemovesTheTopEntry) {
    const SideCase& side = GetParam();
    Fill(HistoryOf(side.side), {"A", "B", "C"});
    // The opposite side gets its own paths, so that a button acting on the wrong history shows up.
    Fill(HistoryOf(3 - side.side), {"X", "Y"});
    dialog.sequenceCheck1 = dialog.sequenceCheck2 = 1;
    Run([&](QWidget* window) {
        dialog_driver::Click(window, side.deleteThis);
        EXPECT_EQ(History(HistoryOf(side.side)), Padded({"B", "C"}));
        EXPECT_EQ(Items(Combo(window, side.combo)), (Entries{"B", "C"}));
        EXPECT_EQ(Field(Combo(window, side.combo)), "B");
        // The first click left B and C, so two more clicks empty the history.
        dialog_driver::Click(window, side.deleteThis);
        dialog_driver::Click(window, side.deleteThis);
        EXPECT_EQ(History(HistoryOf(side.side)), Padded({}));
        EXPECT_EQ(Combo(window, side.combo)->count(), 0);
        EXPECT_EQ(Field(Combo(window, side.combo)), "");
        EXPECT_EQ(History(HistoryOf(3 - side.side)), Padded({"X", "Y"}));
    });
}

TEST_P(SequenceDlgSideTest, DeleteAllEmptiesOnlyItsSide) {
    const SideCase& side = GetParam();
    // Fills the eight slots, so that a clearing loop that stops short of the last slot is caught.
    Fill(HistoryOf(side.side), {"A", "B", "C", "D", "E", "F", "G", "H"});
    Fill(HistoryOf(3 - side.side), {"X", "Y"});
    dialog.sequenceCheck1 = dialog.sequenceCheck2 = 1;
    Run([&](QWidget* window) {
        dialog_driver::Click(window, side.deleteAll);
        EXPECT_EQ(History(HistoryOf(side.side)), Padded({}));
        EXPECT_EQ(Combo(window, side.combo)->count(), 0);
        EXPECT_EQ(Field(Combo(window, side.combo)), "");
        const int otherCombo = side.side == 1 ? 1011 : 1010;
        EXPECT_EQ(History(HistoryOf(3 - side.side)), Padded({"X", "Y"}));
        EXPECT_EQ(Items(Combo(window, otherCombo)), (Entries{"X", "Y"}));
    });
}

TEST_P(SequenceDlgSideTest, CheckBoxEnablesAndDisablesItsSidesControls) {
    const SideCase& side = GetParam();
    // Both boxes start checked, so the first toggle below switches the side off and the second
    // switches it on again.
    dialog.sequenceCheck1 = dialog.sequenceCheck2 = 1;
    Run([&](QWidget* window) {
        auto enabled = [&](int id) {
            return platform::testing::DialogControl(window, id)->isEnabled();
        };
        dialog_driver::Toggle(window, side.check);
        for (int id : {side.combo, side.deleteThis, side.deleteAll, side.browse}) {
            EXPECT_FALSE(enabled(id)) << id;
        }
        // The box itself must stay usable, or the side could not be switched on again.
        for (int id : {side.check, IDOK, IDCANCEL, IDC_KEY_INFORMATION}) {
            EXPECT_TRUE(enabled(id)) << id;
        }
        const int otherCombo = side.side == 1 ? 1011 : 1010;
        EXPECT_TRUE(enabled(otherCombo));
        // The stored state follows the box at once, while the window is still open.
        EXPECT_EQ(side.side == 1 ? dialog.sequenceCheck1 : dialog.sequenceCheck2, 0);
        dialog_driver::Toggle(window, side.check);
        for (int id : {side.combo, side.deleteThis, side.deleteAll, side.browse}) {
            EXPECT_TRUE(enabled(id)) << id;
        }
        EXPECT_EQ(side.side == 1 ? dialog.sequenceCheck1 : dialog.sequenceCheck2, 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Sides, SequenceDlgSideTest, ::testing::Values(side1, side2),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SequenceDlgTest, StoredCheckStatesAreReadBackFromTheBoxes) {
    dialog.sequenceCheck1 = 0;
    // A nonzero state other than 1 counts as checked and is stored as plain 1 once the dialog has
    // ended.
    dialog.sequenceCheck2 = 255;
    Run([&](QWidget* window) {
        EXPECT_FALSE(platform::testing::DialogControl(window, 1010)->isEnabled());
        EXPECT_TRUE(platform::testing::DialogControl(window, 1011)->isEnabled());
    });
    EXPECT_EQ(dialog.sequenceCheck1, 0);
    EXPECT_EQ(dialog.sequenceCheck2, 1);
}

TEST_F(SequenceDlgTest, KeyInformationOpensTheKeyListAndComesBack) {
    int keyItems = 0;
    // Callbacks are used up in the order they were registered: this one serves the chooser, the
    // next one the key list opened from it. Run is not used here, because the second must be
    // registered after the chooser's and before DoModal.
    platform::testing::WhenDialogShown([](QWidget* window) {
        // This click returns only after the key list has closed, so the next line checks that the
        // chooser is still open behind it.
        dialog_driver::Click(window, IDC_KEY_INFORMATION);
        EXPECT_TRUE(window->isVisible());
        dialog_driver::Click(window, IDOK);
    });
    platform::testing::WhenDialogShown([&](QWidget* window) {
        keyItems = Control<QListWidget>(window, IDC_KEY_LIST)->count();
        // Esc ends the key list alone; the chooser then goes on to its OK click.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(keyItems, 49);
}

TEST_F(SequenceDlgTest, PickFromAListOlderThanTheFieldMovesThePickedPath) {
    Fill(dialog.pathHistory1, {"A", "B", "C"});
    dialog.sequenceCheck1 = 1;
    Run([&](QWidget* window) {
        QComboBox* combo = Combo(window, 1010);
        // Clearing the field leaves the list as it was: item 1 still shows B, although B is
        // now the first filled entry.
        dialog_driver::TypeOver(combo, "");
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        // Down goes from item 0 to item 1, which still reads B. Counting filled slots instead
        // would pick C, as the history is now empty, B, C.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(History(dialog.pathHistory1), Padded({"B", "", "C"}));
        EXPECT_EQ(Field(combo), "B");
    });
}
