// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScreen>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_host_internal.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/file_dialog_internal.h"
#include "platform/testing/dialog_seam.h"
#include "resources/resource_ids.h"
#include "tests/dialogs/dialog_driver.h"

using dialog_driver::Control;
using platform::testing::WhenDialogShown;

namespace {

// Drives CDialog and CFileDialog through real Qt widgets and checks what the MFC side reports.
// ProbeDlg opens the chooser's template, binds two controls and records each handler call. A test
// arms WhenDialogShown, then calls DoModal, which blocks; the armed lambda runs while the dialog
// is up and works on both the Qt window and the MFC object. Results are compared inside the lambda
// or copied out and compared after DoModal returns. The file dialog tests open no window: they
// check the filter conversion directly and feed paths through a queue.
struct Notification {
    int id;
    UINT code;
    bool operator==(const Notification& other) const {
        return id == other.id && code == other.code;
    }
};

// A dialog over the chooser's template whose handlers only record what arrived.
class ProbeDlg : public CDialog {
  public:
    ProbeDlg() : CDialog(IDD_SEQUENCE_DIALOG, nullptr) {}

    // Notifications in order of arrival, so that tests can check the sequence as well as the set.
    std::vector<Notification> heard;
    int destroyed = 0;
    int postNcDestroyed = 0;
    // Set in OnDestroy, where the combo must still answer with its items; after DoModal the same
    // call gives 0.
    bool controlAliveAtDestroy = false;
    CComboBox combo;
    CButton check;

  protected:
    // Binds the two members to the template's controls. GetDlgItem then returns these very objects
    // for their IDs.
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Control(exchange, IDC_SEQUENCE_COMBO1, combo);
        DDX_Control(exchange, IDC_SEQUENCE_CHECK1, check);
    }
    BOOL OnInitDialog() override {
        // Must come first: the base class runs the data exchange that binds combo, and the
        // AddString calls need a bound control.
        CDialog::OnInitDialog();
        combo.AddString("alpha");
        combo.AddString("beta");
        combo.AddString("gamma");
        // TRUE leaves the initial focus to the dialog, which puts it on OK.
        return TRUE;
    }
    void PostNcDestroy() override { ++postNcDestroyed; }
    void OnBrowse() { heard.push_back({IDC_BROWSE1, BN_CLICKED}); }
    void OnCheck() { heard.push_back({IDC_SEQUENCE_CHECK1, BN_CLICKED}); }
    void OnSelChange() { heard.push_back({IDC_SEQUENCE_COMBO1, CBN_SELCHANGE}); }
    void OnEditChange() { heard.push_back({IDC_SEQUENCE_COMBO1, CBN_EDITCHANGE}); }
    void OnDropDown() {
        heard.push_back({IDC_SEQUENCE_COMBO1, CBN_DROPDOWN});
        // The list is refilled here before it opens.
        combo.AddString("delta");
    }
    void OnDestroy() {
        ++destroyed;
        // The count is 3 after OnInitDialog, or 4 if the list was dropped down once and gained
        // "delta". Any other count means the control was already gone or unbound.
        controlAliveAtDestroy = combo.GetCount() == 3 || combo.GetCount() == 4;
    }

    DECLARE_MESSAGE_MAP()
};

// Only notifications listed here reach a handler. IDC_BROWSE2 is left out on purpose of the test
// that clicks it and expects silence.
BEGIN_MESSAGE_MAP(ProbeDlg, CDialog)
ON_BN_CLICKED(IDC_BROWSE1, OnBrowse)
ON_BN_CLICKED(IDC_SEQUENCE_CHECK1, OnCheck)
ON_CBN_SELCHANGE(IDC_SEQUENCE_COMBO1, OnSelChange)
ON_CBN_EDITCHANGE(IDC_SEQUENCE_COMBO1, OnEditChange)
ON_CBN_DROPDOWN(IDC_SEQUENCE_COMBO1, OnDropDown)
ON_WM_DESTROY()
END_MESSAGE_MAP()

class MfcDialogTest : public ::testing::Test {
  protected:
    void TearDown() override { platform::testing::ResetDialogSeams(); }
    QComboBox* Combo(QWidget* dialog) { return Control<QComboBox>(dialog, IDC_SEQUENCE_COMBO1); }
};

}  // namespace

struct EndCase {
    const char* name;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
    // A plain function pointer, so the lambdas given for it cannot capture; they find what they
    // need from the window.
    void (*end)(QWidget* dialog);
    INT_PTR result;
};

class MfcDialogEndTest : public MfcDialogTest, public ::testing::WithParamInterface<EndCase> {};

// Each way of ending must give its own result, yet share one teardown: OnDestroy once with the
// controls still alive, PostNcDestroy once, then the members unbound.
TEST_P(MfcDialogEndTest, EndsWithItsResultAndDestroysTheWindowOnce) {
    ProbeDlg dialog;
    WhenDialogShown([](QWidget* window) { GetParam().end(window); });
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.destroyed, 1);
    EXPECT_TRUE(dialog.controlAliveAtDestroy);
    EXPECT_EQ(dialog.postNcDestroyed, 1);
    // Unbound once the window is gone.
    EXPECT_EQ(dialog.combo.GetCount(), 0);
    // Site() is null again, so the combo member, which outlives the window, keeps no link to a
    // destroyed widget.
    EXPECT_EQ(dialog.combo.Site(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MfcDialogEndTest,
    ::testing::Values(
        EndCase{"OkButton", [](QWidget* d) { dialog_driver::Click(d, IDOK); }, IDOK},
        EndCase{"CancelButton", [](QWidget* d) { dialog_driver::Click(d, IDCANCEL); }, IDCANCEL},
        EndCase{"EnterOnTheFocusedField",
                [](QWidget* d) {
                    QComboBox* combo = Control<QComboBox>(d, IDC_SEQUENCE_COMBO1);
                    // Focus is moved off the OK button first, so Return has to travel from the
                    // edit field to the default button.
                    combo->lineEdit()->setFocus();
                    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
                },
                IDOK},
        EndCase{"EnterWithTheDefaultFocus",
                [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
                IDOK},
        EndCase{"EscOnTheField",
                [](QWidget* d) {
                    // Escape goes to the combo's inner line edit, and must end the dialog from
                    // there instead of being swallowed by the field.
                    QTest::keyClick(Control<QComboBox>(d, IDC_SEQUENCE_COMBO1)->lineEdit(),
                                    Qt::Key_Escape);
                },
                IDCANCEL},
        EndCase{"CloseBox", [](QWidget* d) { d->close(); }, IDCANCEL}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(MfcDialogTest, OkHasTheFocusAfterInitialisation) {
    ProbeDlg dialog;
    QWidget* focused = nullptr;
    QWidget* ok = nullptr;
    WhenDialogShown([&](QWidget* window) {
        // Read while the dialog is up, as the focus is lost once it closes. Only the pointers are
        // compared later; the widgets behind them are not used.
        focused = QApplication::focusWidget();
        ok = platform::testing::DialogControl(window, IDOK);
    });
    dialog.DoModal();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(focused, ok);
}

TEST_F(MfcDialogTest, UserEventsReachTheirHandlersThroughTheMessageMap) {
    ProbeDlg dialog;
    WhenDialogShown([&](QWidget* window) {
        dialog_driver::Click(window, IDC_BROWSE1);
        dialog_driver::Toggle(window, IDC_SEQUENCE_CHECK1);
        // Two typed characters give two CBN_EDITCHANGE entries, one for each key.
        QTest::keyClicks(Combo(window)->lineEdit(), "xy");
        // Picking an item reports CBN_DROPDOWN and then CBN_SELCHANGE. The field's text changes
        // too, but no further CBN_EDITCHANGE may follow from that.
        dialog_driver::Pick(Combo(window), 1);
        // A button outside the map is heard by nobody.
        dialog_driver::Click(window, IDC_BROWSE2);
    });
    dialog.DoModal();
    const std::vector<Notification> expected = {
        {IDC_BROWSE1, BN_CLICKED},
        {IDC_SEQUENCE_CHECK1, BN_CLICKED},
        {IDC_SEQUENCE_COMBO1, CBN_EDITCHANGE},
        {IDC_SEQUENCE_COMBO1, CBN_EDITCHANGE},
        {IDC_SEQUENCE_COMBO1, CBN_DROPDOWN},
        {IDC_SEQUENCE_COMBO1, CBN_SELCHANGE},
    };
    EXPECT_EQ(dialog.heard, expected);
}

TEST_F(MfcDialogTest, DropDownIsHeardBeforeTheListOpens) {
    ProbeDlg dialog;
    int itemsShown = 0;
    WhenDialogShown([&](QWidget* window) {
        QComboBox* combo = Combo(window);
        combo->setFocus();
        // Alt+Down opens the list from the keyboard.
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        // Counts the rows of the opened view: the three from OnInitDialog plus the "delta" added
        // by OnDropDown make 4. A handler called after opening would leave 3 here.
        itemsShown = combo->view()->model()->rowCount();
        EXPECT_TRUE(combo->view()->isVisible());
    });
    dialog.DoModal();
    EXPECT_EQ(itemsShown, 4);
}

TEST_F(MfcDialogTest, ProgrammaticChangesNotifyNobody) {
    ProbeDlg dialog;
    WhenDialogShown([&](QWidget* window) {
        dialog.combo.SetCurSel(2);
        dialog.combo.DeleteString(0);
        dialog.combo.AddString("omega");
        dialog.check.SetCheck(BST_CHECKED);
        // Leaving the field with a text equal to an item is no pick either.
        dialog_driver::TypeOver(Combo(window), "beta");
        // Typing may notify by itself, so the record is emptied here and holds only what leaving
        // the field by Tab brings.
        dialog.heard.clear();
        QTest::keyClick(Combo(window)->lineEdit(), Qt::Key_Tab);
    });
    dialog.DoModal();
    EXPECT_TRUE(dialog.heard.empty());
}

TEST_F(MfcDialogTest, ComboListChangesLeaveTheFieldAlone) {
    ProbeDlg dialog;
    WhenDialogShown([&](QWidget* window) {
        QComboBox* combo = Combo(window);
        // Three items are present by now, but adding strings selects none of them and leaves the
        // field empty.
        EXPECT_EQ(dialog.combo.GetCurSel(), CB_ERR);
        EXPECT_EQ(dialog_driver::Field(combo), "");
        EXPECT_EQ(dialog.combo.SetCurSel(1), 1);
        EXPECT_EQ(dialog_driver::Field(combo), "beta");
        // Index 0 is deleted each time because the remaining items move up. The selected "beta"
        // goes too, yet its text stays in the field.
        while (dialog.combo.GetCount() > 0) {
            dialog.combo.DeleteString(0);
        }
        EXPECT_EQ(dialog_driver::Field(combo), "beta");
        // AddString returns the new item's index, 0 in the list just emptied. The new item does
        // not become selected.
        EXPECT_EQ(dialog.combo.AddString("first"), 0);
        EXPECT_EQ(dialog.combo.GetCurSel(), CB_ERR);
        EXPECT_EQ(dialog_driver::Field(combo), "beta");
        CString text;
        dialog.combo.GetLBText(0, text);
        EXPECT_STREQ(text, "first");
        // The list has one item, so index 5 is out of range; the text that "first" was read into
        // must come back empty.
        dialog.combo.GetLBText(5, text);
        EXPECT_STREQ(text, "");
        // Selecting past the end clears the selection and the field.
        EXPECT_EQ(dialog.combo.SetCurSel(3), CB_ERR);
        EXPECT_EQ(dialog.combo.GetCurSel(), CB_ERR);
        EXPECT_EQ(dialog_driver::Field(combo), "");
    });
    dialog.DoModal();
}

TEST_F(MfcDialogTest, CheckBoxShowsAnyNonZeroStateAsChecked) {
    ProbeDlg dialog;
    WhenDialogShown([&](QWidget*) {
        // Any non-zero value is stored as checked, so GetCheck gives BST_CHECKED and not the 255
        // that went in.
        dialog.check.SetCheck(255);
        EXPECT_EQ(dialog.check.GetCheck(), BST_CHECKED);
        dialog.check.SetCheck(0);
        EXPECT_EQ(dialog.check.GetCheck(), BST_UNCHECKED);
    });
    dialog.DoModal();
}

TEST_F(MfcDialogTest, DlgItemEnablingAndTexts) {
    ProbeDlg dialog;
    WhenDialogShown([&](QWidget* window) {
        CWnd* browse = dialog.GetDlgItem(IDC_BROWSE1);
        ASSERT_NE(browse, nullptr);
        // Asking again for an unbound control returns the same object, so callers may compare or
        // keep the pointer while the dialog is up.
        EXPECT_EQ(dialog.GetDlgItem(IDC_BROWSE1), browse);
        EXPECT_EQ(dialog.GetDlgItem(IDC_SEQUENCE_COMBO1), &dialog.combo);
        EXPECT_EQ(dialog.GetDlgItem(4711), nullptr);
        EXPECT_EQ(browse->GetDlgCtrlID(), IDC_BROWSE1);
        // EnableWindow returns whether the window was disabled before the call, not whether it
        // succeeded: FALSE here as the button was enabled, TRUE on the next call as it was then
        // disabled.
        EXPECT_FALSE(browse->EnableWindow(FALSE));
        EXPECT_FALSE(platform::testing::DialogControl(window, IDC_BROWSE1)->isEnabled());
        EXPECT_TRUE(browse->EnableWindow(TRUE));
        EXPECT_TRUE(browse->IsWindowEnabled());
        CString text;
        browse->GetWindowText(text);
        EXPECT_STREQ(text, "Browse");
        dialog.GetWindowText(text);
        EXPECT_STREQ(text, "Choose the sequence");
        // The field starts empty, so the typed characters are its whole text, and GetWindowText on
        // the combo reads the field and not a list item.
        QTest::keyClicks(Combo(window)->lineEdit(), "typed");
        dialog.combo.GetWindowText(text);
        EXPECT_STREQ(text, "typed");
    });
    dialog.DoModal();
}

TEST_F(MfcDialogTest, LaysTheTemplateOutInDialogUnitsOfTheFont) {
    ProbeDlg dialog;
    QRect ok, cancel, browse, check;
    QSize size;
    WhenDialogShown([&](QWidget* window) {
        size = window->size();
        ok = platform::testing::DialogControl(window, IDOK)->geometry();
        cancel = platform::testing::DialogControl(window, IDCANCEL)->geometry();
        browse = platform::testing::DialogControl(window, IDC_BROWSE1)->geometry();
        check = platform::testing::DialogControl(window, IDC_SEQUENCE_CHECK1)->geometry();
        EXPECT_EQ(window->windowTitle().toStdString(), "Choose the sequence");
        // A check box with its label on the left is shown by mirroring the Qt widget.
        EXPECT_EQ(platform::testing::DialogControl(window, IDC_SEQUENCE_CHECK1)->layoutDirection(),
                  Qt::RightToLeft);
    });
    dialog.DoModal();
    // 368 x 81 units; OK at (2, 65) 50 x 12, Cancel at (314, 65).
    ASSERT_GT(size.width(), 368);
    // Pixels per dialog unit, taken from the window itself so that the test does not depend on the
    // font's size. A window 736 pixels wide would give 2.0, putting OK at x = 4 with a width of
    // 100.
    const double unitX = size.width() / 368.0;
    const double unitY = size.height() / 81.0;
    // One pixel of tolerance covers the rounding of units to whole pixels.
    EXPECT_NEAR(ok.x(), 2 * unitX, 1.0);
    EXPECT_NEAR(ok.y(), 65 * unitY, 1.0);
    EXPECT_NEAR(ok.width(), 50 * unitX, 1.0);
    EXPECT_NEAR(ok.height(), 12 * unitY, 1.0);
    EXPECT_NEAR(cancel.x(), 314 * unitX, 1.0);
    // Both buttons sit at unit row 65, so they must round to the same pixel and are compared
    // exactly.
    EXPECT_EQ(cancel.y(), ok.y());
    EXPECT_NEAR(browse.x(), 302 * unitX, 1.0);
    EXPECT_NEAR(browse.height(), 10 * unitY, 1.0);
    EXPECT_EQ(check.x(), ok.x());
}

TEST_F(MfcDialogTest, TheChooserOpensInTheMiddleOfTheScreen) {
    ProbeDlg dialog;
    QRect placed;
    QRect available;
    WhenDialogShown([&](QWidget* window) {
        placed = window->geometry();
        available = window->screen()->availableGeometry();
    });
    dialog.DoModal();
    ASSERT_FALSE(placed.isEmpty());
    // Compares the left margin with the right one. With 1920 pixels available and a width of 737,
    // 1183 are left over, so margins of 591 and 592 are the best possible; the tolerance of 1
    // allows that odd pixel.
    EXPECT_NEAR(placed.x() - available.x(), available.right() - placed.right(), 1);
    EXPECT_NEAR(placed.y() - available.y(), available.bottom() - placed.bottom(), 1);
}

TEST_F(MfcDialogTest, MissingTemplateGivesMinusOneWithoutShowingAnything) {
    class Nowhere : public CDialog {
      public:
        // No template has this ID, so DoModal must fail with -1 before a window exists and the
        // armed lambda must not run.
        Nowhere() : CDialog(4711, nullptr) {}
    } dialog;
    bool shown = false;
    WhenDialogShown([&](QWidget*) { shown = true; });
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(shown);
}

struct FilterCase {
    const char* name;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
    const char* filter;
    const char* expected;
};

class FileDialogFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileDialogFilterTest, BecomesQtNameFilters) {
    // ";;" is Qt's own separator between name filters, so each case can be written as one string.
    EXPECT_EQ(platform::mfc::ToQtNameFilters(GetParam().filter).join(";;").toStdString(),
              GetParam().expected);
}

// Labels are kept as they are and the patterns follow in brackets. Each letter becomes a pair
// matching both cases, so "*.raw" turns into "*.[rR][aA][wW]", while digits and "?" stay as they
// are. "*.*" becomes "*", which also matches names without a dot. Patterns parted by ";" are
// parted by blanks, the closing "||" may be missing, and an empty or null filter gives "(*)".
INSTANTIATE_TEST_SUITE_P(
    Filters, FileDialogFilterTest,
    ::testing::Values(
        FilterCase{"Browse",
                   "All Files (*.*)|*.*|Dec Files (*.dec)|*.dec|Cif Files (*.cif; *.qcif)|*.cif; "
                   "*.qcif|YVU Files (*.yuv)|*.yuv||",
                   "All Files (*.*) (*);;Dec Files (*.dec) (*.[dD][eE][cC]);;Cif Files (*.cif; "
                   "*.qcif) (*.[cC][iI][fF] *.[qQ][cC][iI][fF]);;YVU Files (*.yuv) "
                   "(*.[yY][uU][vV])"},
        FilterCase{"Empty", "", "(*)"}, FilterCase{"Null", nullptr, "(*)"},
        FilterCase{"NoClosingBars", "Raw|*.raw", "Raw (*.[rR][aA][wW])"},
        FilterCase{"QuestionMarkKept", "One|?.y4m||", "One (?.[yY]4[mM])"}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(FileDialogTest, QueuedAnswersComeBackInOrder) {
    platform::testing::QueueFileDialogPath("/data/a.cif");
    platform::testing::QueueFileDialogCancel();
    // The queued path wins over the start name, which is only recorded, together with the
    // converted filters.
    CFileDialog first(TRUE, nullptr, "/data/start.qcif", 0, "All Files (*.*)|*.*||", nullptr);
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_STREQ(first.GetPathName(), "/data/a.cif");
    EXPECT_EQ(platform::testing::LastFileDialogName(), "/data/start.qcif");
    EXPECT_EQ(platform::testing::LastFileDialogFilters(), "All Files (*.*) (*)");
    CFileDialog second(TRUE);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    // A cancelled dialog has an empty path; nothing carries over from the first dialog's answer.
    EXPECT_STREQ(second.GetPathName(), "");
    // These tests have no fixture to clean up, so the shared queue and records are cleared here.
    platform::testing::ResetDialogSeams();
}
