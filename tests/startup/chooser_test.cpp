// SPDX-License-Identifier: Apache-2.0
#include "startup/chooser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/platform/registry_fixture.h"

using dialog_driver::Control;
using dialog_driver::Field;
using dialog_driver::Items;

namespace {

// Runs RunChooserStep with a script acting in its dialog and checks the dialog result, the paths
// handed back in ChosenPaths and the values left in the registry under this key. A test puts the
// earlier state there with Store and StoreCheck, RunStep registers the script and runs the step,
// and Stored reads the values afterwards. Each script run through RunStep ends by confirming or
// cancelling the dialog. The last test does without the fixture and runs the step in a child
// process where the display cannot be opened.
constexpr const char* programKey = "Software\\Marendt\\Tovelix";

// REG_SZ data is written and read here with its terminating zero as part of the bytes, so "ab" is
// three bytes long. An empty path is a single zero byte.
std::string Nul(std::string text) {
    return text.append(1, '\0');
}

class ChooserTest : public RegistryFixture {
  protected:
    void TearDown() override {
        // Keeps a script or a queued file path from reaching the next test.
        platform::testing::ResetDialogSeams();
        RegistryFixture::TearDown();
    }

    static void Store(const char* name, const std::string& path) {
        // ASSERT_EQ leaves only this helper when it fails; the calling test goes on.
        ASSERT_EQ(WriteValue(programKey, name, REG_SZ, Nul(path)), ERROR_SUCCESS);
    }
    static void StoreCheck(const char* name, char state) {
        // A REG_DWORD is four bytes, lowest first: state 1 is stored as 01 00 00 00.
        ASSERT_EQ(WriteValue(programKey, name, REG_DWORD, std::string{state, 0, 0, 0}),
                  ERROR_SUCCESS);
    }
    static std::string Stored(const char* name) {
        DWORD type = REG_NONE;
        std::string data;
        // Tells a value that was never written from an empty one, which reads as one zero byte.
        return ReadValue(programKey, name, &type, &data) ? data : "<missing>";
    }

    static std::vector<std::string> Paths(const ChosenPaths& chosen) {
        std::vector<std::string> paths;
        for (int i = 0; i < chosen.count; ++i) {
            paths.push_back(static_cast<LPCSTR>(chosen.paths[i]));
        }
        return paths;
    }

    // Runs the chooser step with `script` acting in the dialog.
    int RunStep(std::function<void(QWidget*)> script, ChosenPaths* chosen,
                int32_t* exitCode = nullptr) {
        // Must be registered before the step runs, because the step returns only after the script
        // has closed the dialog.
        platform::testing::WhenDialogShown(std::move(script));
        int32_t code = 0;
        int32_t result = IDOK;
        RunChooserStep(&code, &result, chosen);
        if (exitCode != nullptr) {
            *exitCode = code;
        }
        return result;
    }
};

}  // namespace

TEST_F(ChooserTest, FirstRunShowsEmptyListsWithOnlySequenceOneChecked) {
    ChosenPaths chosen;
    int32_t exitCode = -1;
    const int result = RunStep(
        [](QWidget* window) {
            // 1010 and 1011 are the path lists of sequences 1 and 2, and 1008 and 1009 their check
            // boxes.
            EXPECT_EQ(Control<QComboBox>(window, 1010)->count(), 0);
            EXPECT_EQ(Control<QComboBox>(window, 1011)->count(), 0);
            EXPECT_TRUE(Control<QCheckBox>(window, 1008)->isChecked());
            EXPECT_FALSE(Control<QCheckBox>(window, 1009)->isChecked());
            dialog_driver::Click(window, IDOK);
        },
        &chosen, &exitCode);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(exitCode, 0);
    // Checked but empty: no path for sequence 1.
    EXPECT_EQ(chosen.count, 0);
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte.
    EXPECT_EQ(Stored("SequenceCheck1"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(Stored("SequencePath1_0"), std::string(1, '\0'));
}

TEST_F(ChooserTest, OkReturnsTheTopPathOfEachCheckedSideAndStoresEverything) {
    // SequenceCheck1 is left out on purpose: without a stored state, side 1 starts checked, as on
    // a first run.
    Store("SequencePath1_0", "/v/one.cif");
    Store("SequencePath1_1", "/v/older.cif");
    Store("SequencePath2_0", "/v/two.qcif");
    StoreCheck("SequenceCheck2", 1);
    // Has to be queued before the script clicks the browse button, which then takes this path.
    platform::testing::QueueFileDialogPath("/v/browsed.cif");
    ChosenPaths chosen;
    EXPECT_EQ(RunStep(
                  [](QWidget* window) {
                      EXPECT_EQ(Items(Control<QComboBox>(window, 1010)),
                                (std::vector<std::string>{"/v/one.cif", "/v/older.cif"}));
                      dialog_driver::Click(window, IDC_BROWSE1);
                      // Enter in a field confirms the dialog.
                      QLineEdit* field = Control<QComboBox>(window, 1011)->lineEdit();
                      // The key is meant for the field, so the field gets the focus first.
                      field->setFocus();
                      QTest::keyClick(field, Qt::Key_Return);
                  },
                  &chosen),
              IDOK);
    EXPECT_EQ(Paths(chosen), (std::vector<std::string>{"/v/browsed.cif", "/v/two.qcif"}));
    // The browsed path takes slot 0 and the stored ones move down by one: one.cif from 0 to 1,
    // older.cif from 1 to 2.
    EXPECT_EQ(Stored("SequencePath1_0"), Nul("/v/browsed.cif"));
    EXPECT_EQ(Stored("SequencePath1_1"), Nul("/v/one.cif"));
    EXPECT_EQ(Stored("SequencePath1_2"), Nul("/v/older.cif"));
    EXPECT_EQ(Stored("SequencePath2_0"), Nul("/v/two.qcif"));
    EXPECT_EQ(Stored("SequenceCheck2"), std::string("\x01\0\0\0", 4));
}

TEST_F(ChooserTest, OnlySequenceTwoCheckedReturnsItsPathAlone) {
    Store("SequencePath1_0", "/v/one.cif");
    Store("SequencePath2_0", "/v/two.qcif");
    // Side 1 is checked by default, so its state has to be stored as 0 to leave side 2 alone.
    StoreCheck("SequenceCheck1", 0);
    StoreCheck("SequenceCheck2", 1);
    ChosenPaths chosen;
    EXPECT_EQ(RunStep([](QWidget* window) { dialog_driver::Click(window, IDOK); }, &chosen), IDOK);
    EXPECT_EQ(Paths(chosen), (std::vector<std::string>{"/v/two.qcif"}));
}

TEST_F(ChooserTest, BothUncheckedStoresTheStatesAndReturnsNoPath) {
    Store("SequencePath1_0", "/v/one.cif");
    ChosenPaths chosen;
    EXPECT_EQ(RunStep(
                  [](QWidget* window) {
                      // Side 2 starts unchecked, so one toggle on side 1 leaves both off.
                      dialog_driver::Toggle(window, 1008);
                      dialog_driver::Click(window, IDOK);
                  },
                  &chosen),
              IDOK);
    EXPECT_EQ(chosen.count, 0);
    // Four zero bytes are a stored 0, not a missing value. This matters because a missing state
    // would bring side 1 back checked.
    EXPECT_EQ(Stored("SequenceCheck1"), std::string(4, '\0'));
    EXPECT_EQ(Stored("SequencePath1_0"), Nul("/v/one.cif"));
}

TEST_F(ChooserTest, ClearedFieldReturnsNoPathEvenWithPathsInTheList) {
    Store("SequencePath1_0", "/v/one.cif");
    Store("SequencePath1_1", "/v/two.cif");
    ChosenPaths chosen;
    EXPECT_EQ(RunStep(
                  [](QWidget* window) {
                      QComboBox* combo = Control<QComboBox>(window, 1010);
                      // The field is emptied, then Backspace is pressed and the list opened and
                      // closed, since none of these may put a list entry back into the field.
                      dialog_driver::TypeOver(combo, "");
                      QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
                      dialog_driver::DropDownAndClose(combo);
                      EXPECT_EQ(Field(combo), "");
                      dialog_driver::Click(window, IDOK);
                  },
                  &chosen),
              IDOK);
    EXPECT_EQ(chosen.count, 0);
    // The empty text takes slot 0 in place of one.cif, while two.cif keeps slot 1.
    EXPECT_EQ(Stored("SequencePath1_0"), std::string(1, '\0'));
    EXPECT_EQ(Stored("SequencePath1_1"), Nul("/v/two.cif"));
}

TEST_F(ChooserTest, CancelStoresNothingAndReturnsNoPath) {
    Store("SequencePath1_0", "/v/one.cif");
    ChosenPaths chosen;
    int32_t exitCode = -1;
    EXPECT_EQ(RunStep(
                  [](QWidget* window) {
                      // Deleting the list changes only what the dialog shows, so after Cancel the
                      // stored path must still be there.
                      dialog_driver::Click(window, IDC_DELETE_ALL1);
                      dialog_driver::Click(window, IDCANCEL);
                  },
                  &chosen, &exitCode),
              IDCANCEL);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(chosen.count, 0);
    EXPECT_EQ(Stored("SequencePath1_0"), Nul("/v/one.cif"));
    EXPECT_EQ(Stored("SequenceCheck1"), "<missing>");
}

TEST(ChooserStepDeathTest, FrameworkFailureGivesExitCodeOneAndNoDialog) {
    // In this style the child process starts the test program afresh and runs only this test,
    // instead of going on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The environment changes stay in the child. Expectations failing there would not be reported
    // here, so the outcome is folded into the exit status: 3 if the exit code is 1, the dialog
    // result is still IDOK, the count went from 2 to 0 and no dialog was shown, otherwise 4. The
    // pattern is matched against the child's error output.
    EXPECT_EXIT(
        {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", ":4711", 1);
            bool shown = false;
            platform::testing::WhenDialogShown([&](QWidget*) { shown = true; });
            int32_t exitCode = 0;
            int32_t dialogResult = IDOK;
            ChosenPaths chosen;
            chosen.count = 2;
            RunChooserStep(&exitCode, &dialogResult, &chosen);
            const bool asPromised = exitCode == 1 && dialogResult == IDOK && chosen.count == 0;
            std::exit(asPromised && !shown ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "cannot open a display");
}
