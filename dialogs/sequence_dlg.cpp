// SPDX-License-Identifier: Apache-2.0
#include "dialogs/sequence_dlg.h"

#include <algorithm>

#include "dialogs/key_info_dlg.h"
#include "platform/mfc/file_dialog.h"
#include "resources/resource_ids.h"

namespace {

// The chooser's own filter, then y4m files, which say their format in a header.
const char browseFilter[] =
    "All Files (*.*)|*.*|Dec Files (*.dec)|*.dec|Cif Files (*.cif; *.qcif)|*.cif; "
    "*.qcif|YVU Files (*.yuv)|*.yuv|Y4m Files (*.y4m)|*.y4m||";

}  // namespace

// Runs a dialog that edits two recent-path lists, one per sequence. The message map sends each
// control's event to a numbered handler, which passes its side number to a shared method; that
// method gets the side's data and controls from SideOf. Handlers that reorder or clear a history
// write entry 0 first, then call CompactHistory to refill the list, and only then
// ShowCurrentEntry, whose selection is a position in the refilled list. Typing changes entry 0
// alone, so the list lags behind until the next compaction, at the latest when the dialog is
// destroyed.
BEGIN_MESSAGE_MAP(CSequenceDlg, CDialog)
ON_BN_CLICKED(IDC_BROWSE1, OnBrowse1)
ON_BN_CLICKED(IDC_BROWSE2, OnBrowse2)
ON_BN_CLICKED(IDC_KEY_INFORMATION, OnKeyInformation)
ON_BN_CLICKED(IDC_SEQUENCE_CHECK1, OnSequenceCheck1)
ON_BN_CLICKED(IDC_SEQUENCE_CHECK2, OnSequenceCheck2)
ON_CBN_SELCHANGE(IDC_SEQUENCE_COMBO1, OnSelChangeSequence1)
ON_CBN_SELCHANGE(IDC_SEQUENCE_COMBO2, OnSelChangeSequence2)
ON_CBN_EDITCHANGE(IDC_SEQUENCE_COMBO1, OnEditChangeSequence1)
ON_CBN_EDITCHANGE(IDC_SEQUENCE_COMBO2, OnEditChangeSequence2)
ON_CBN_DROPDOWN(IDC_SEQUENCE_COMBO1, OnDropDownSequence1)
ON_CBN_DROPDOWN(IDC_SEQUENCE_COMBO2, OnDropDownSequence2)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_DELETE_THIS1, OnDeleteThis1)
ON_BN_CLICKED(IDC_DELETE_THIS2, OnDeleteThis2)
ON_BN_CLICKED(IDC_DELETE_ALL1, OnDeleteAll1)
ON_BN_CLICKED(IDC_DELETE_ALL2, OnDeleteAll2)
END_MESSAGE_MAP()

CSequenceDlg::CSequenceDlg(CWnd* parent)
    : CDialog(IDD_SEQUENCE_DIALOG, parent), currentIndex1(0), currentIndex2(0) {}

// The result holds pointers into this dialog, so writes through it change the members themselves.
// The braces fill Side in declaration order, and the three control ids are all plain ints:
// swapping two would still compile but enable the wrong control.
CSequenceDlg::Side CSequenceDlg::SideOf(int side) {
    if (side == 1) {
        return {pathHistory1,    &currentIndex1,   &sequenceCheck1, &sequenceCheckBox1,
                &sequenceCombo1, IDC_DELETE_THIS1, IDC_DELETE_ALL1, IDC_BROWSE1};
    }
    return {pathHistory2,    &currentIndex2,   &sequenceCheck2, &sequenceCheckBox2,
            &sequenceCombo2, IDC_DELETE_THIS2, IDC_DELETE_ALL2, IDC_BROWSE2};
}

// Only attaches the control members to their windows. Check states and paths are not exchanged
// here; the handlers copy them.
void CSequenceDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SEQUENCE_COMBO2, sequenceCombo2);
    DDX_Control(exchange, IDC_SEQUENCE_COMBO1, sequenceCombo1);
    DDX_Control(exchange, IDC_SEQUENCE_CHECK2, sequenceCheckBox2);
    DDX_Control(exchange, IDC_SEQUENCE_CHECK1, sequenceCheckBox1);
}

void CSequenceDlg::PostNcDestroy() {
    CDialog::PostNcDestroy();
}

BOOL CSequenceDlg::OnInitDialog() {
    // Must come first: the base call runs DoDataExchange, and before that the combo and check box
    // members have no window to work on.
    CDialog::OnInitDialog();
    CompactHistory(1);
    CompactHistory(2);
    ShowCurrentEntry(SideOf(1));
    ShowCurrentEntry(SideOf(2));
    sequenceCheckBox1.SetCheck(sequenceCheck1);
    sequenceCheckBox2.SetCheck(sequenceCheck2);
    // SetCheck sends no click notification, so the handlers are called directly to enable or
    // disable each side's controls. They read the state back from the box, so it must be set
    // before.
    OnSequenceCheck1();
    OnSequenceCheck2();
    return TRUE;
}

void CSequenceDlg::CompactHistory(int sideNumber) {
    const Side side = SideOf(sideNumber);
    const int size = HistorySize();
    for (int i = 1; i < size; ++i) {
        if (side.history[i].IsEmpty()) {
            continue;
        }
        // Searches only the entries before i, so the earliest copy stays. {A, B, A, C} finds the
        // second A at 2, closes the gap and empties the last place: {A, B, C, ""}.
        const bool repeated =
            std::find(side.history, side.history + i, side.history[i]) != side.history + i;
        if (repeated) {
            std::move(side.history + i + 1, side.history + size, side.history + i);
            side.history[size - 1] = "";
        }
    }
    // Items are deleted one by one because ResetContent would also clear the edit field.
    while (side.combo->GetCount() > 0) {
        side.combo->DeleteString(0);
    }
    // Ranks are turned into list positions and back elsewhere, so the list has to keep this
    // insertion order; a sorted combo box would break that.
    for (int i = 0; i < size; ++i) {
        if (!side.history[i].IsEmpty()) {
            side.combo->AddString(side.history[i]);
        }
    }
}

// Selects the list item of the current entry: its rank among the filled entries. An empty
// current entry selects nothing and empties the field, so the field never shows a path that
// a confirmed dialog would not return.
void CSequenceDlg::ShowCurrentEntry(const Side& side) {
    const int current = *side.currentIndex;
    if (current < 0 || current >= HistorySize() || side.history[current].IsEmpty()) {
        side.combo->SetCurSel(-1);
        return;
    }
    // For {"", A, B} with current entry 2, one filled entry stands before it, so item 1 is
    // selected.
    const int rank =
        static_cast<int>(std::count_if(side.history, side.history + current,
                                       [](const CString& entry) { return !entry.IsEmpty(); }));
    side.combo->SetCurSel(rank);
}

// Entries 0 .. through - 1 move down one place; entry `through` is overwritten.
void CSequenceDlg::ShiftDown(const Side& side, int through) {
    // Copies from the back because the ranges overlap; going forward would spread entry 0 over all
    // the places. `through` must be a valid index, as that place is written.
    std::move_backward(side.history, side.history + through, side.history + through + 1);
}

void CSequenceDlg::Browse(int sideNumber) {
    const Side side = SideOf(sideNumber);
    const int size = HistorySize();
    if (size == 0) {
        return;
    }
    CFileDialog fileDialog(TRUE, nullptr, side.history[*side.currentIndex], 0, browseFilter,
                           nullptr);
    if (fileDialog.DoModal() != IDOK) {
        return;
    }
    // Frees entry 0 for the new path and drops the last entry. Choosing B with {A, B, "", ""}
    // gives {B, A, B, ""}, and the compaction below removes the older B.
    ShiftDown(side, size - 1);
    *side.currentIndex = 0;
    side.history[0] = fileDialog.GetPathName();
    CompactHistory(sideNumber);
    ShowCurrentEntry(side);
}

void CSequenceDlg::SequenceCheck(int sideNumber) {
    const Side side = SideOf(sideNumber);
    *side.check = side.checkBox->GetCheck();
    // Only a plain checked state enables the side; an indeterminate one is stored as it is but
    // disables it. The check box itself stays usable, and the history is untouched.
    const BOOL enable = *side.check == BST_CHECKED ? TRUE : FALSE;
    side.combo->EnableWindow(enable);
    for (const int id : {side.deleteThisId, side.deleteAllId, side.browseId}) {
        if (CWnd* control = GetDlgItem(id)) {
            control->EnableWindow(enable);
        }
    }
}

void CSequenceDlg::SelChangeSequence(int sideNumber) {
    const Side side = SideOf(sideNumber);
    const int picked = side.combo->GetCurSel();
    if (picked == CB_ERR) {
        return;
    }
    // The text is taken from the list item, since the edit field does not yet show the new choice
    // when this notification arrives.
    CString pickedText;
    side.combo->GetLBText(picked, pickedText);
    const int size = HistorySize();

    // The list holds the filled entries in history order, so item `picked` stands for the
    // filled entry of that rank. The list is refreshed only by the handlers, though: after
    // typing, a pick from the keyboard may still show an older text, and that text is what
    // the user chose.
    int entry = -1;
    // `rank` advances only on filled entries, because the test for an empty one short-circuits.
    // With {"", A, B}, item 1 leads to entry 2.
    for (int i = 0, rank = 0; i < size; ++i) {
        if (!side.history[i].IsEmpty() && rank++ == picked) {
            entry = i;
            break;
        }
    }
    // If the list still shows A but typing made the history {X, B, C}, A is not found and the last
    // place is given up: the result is {A, X, B}. With a history of length 0, entry becomes -1 and
    // the check below returns.
    if (entry < 0 || side.history[entry] != pickedText) {
        const CString* found = std::find(side.history, side.history + size, pickedText);
        entry = found != side.history + size ? static_cast<int>(found - side.history) : size - 1;
    }
    if (pickedText.IsEmpty() || entry < 0) {
        return;
    }
    // Moves only the entries above the picked one, so a pick reorders without loss: entry 2 of {A,
    // B, C} gives {C, A, B}.
    ShiftDown(side, entry);
    *side.currentIndex = 0;
    side.history[0] = pickedText;
    CompactHistory(sideNumber);
    ShowCurrentEntry(side);
}

// Overwrites the current entry in place on each edit, pushing nothing down; clearing the field
// leaves that entry empty.
void CSequenceDlg::EditChangeSequence(int sideNumber) {
    const Side side = SideOf(sideNumber);
    side.combo->GetWindowText(side.history[*side.currentIndex]);
}

// Brings the list up to date with typed text just before it opens.
void CSequenceDlg::DropDownSequence(int sideNumber) {
    CompactHistory(sideNumber);
    ShowCurrentEntry(SideOf(sideNumber));
}

void CSequenceDlg::DeleteThis(int sideNumber) {
    const Side side = SideOf(sideNumber);
    const int size = HistorySize();
    if (size == 0) {
        return;
    }
    // Moves every later entry up over entry 0: {A, B, C} becomes {B, C, C}, then {B, C, ""} after
    // compaction.
    std::move(side.history + 1, side.history + size, side.history);
    *side.currentIndex = 0;
    // The last entry still holds its old value, now repeated one place above: compaction
    // empties it.
    CompactHistory(sideNumber);
    ShowCurrentEntry(side);
}

void CSequenceDlg::DeleteAll(int sideNumber) {
    const Side side = SideOf(sideNumber);
    std::fill(side.history, side.history + HistorySize(), CString());
    *side.currentIndex = 0;
    CompactHistory(sideNumber);
    ShowCurrentEntry(side);
}

void CSequenceDlg::OnBrowse1() {
    Browse(1);
}
void CSequenceDlg::OnBrowse2() {
    Browse(2);
}
void CSequenceDlg::OnSequenceCheck1() {
    SequenceCheck(1);
}
void CSequenceDlg::OnSequenceCheck2() {
    SequenceCheck(2);
}
void CSequenceDlg::OnSelChangeSequence1() {
    SelChangeSequence(1);
}
void CSequenceDlg::OnSelChangeSequence2() {
    SelChangeSequence(2);
}
void CSequenceDlg::OnEditChangeSequence1() {
    EditChangeSequence(1);
}
void CSequenceDlg::OnEditChangeSequence2() {
    EditChangeSequence(2);
}
void CSequenceDlg::OnDropDownSequence1() {
    DropDownSequence(1);
}
void CSequenceDlg::OnDropDownSequence2() {
    DropDownSequence(2);
}
void CSequenceDlg::OnDeleteThis1() {
    DeleteThis(1);
}
void CSequenceDlg::OnDeleteThis2() {
    DeleteThis(2);
}
void CSequenceDlg::OnDeleteAll1() {
    DeleteAll(1);
}
void CSequenceDlg::OnDeleteAll2() {
    DeleteAll(2);
}

void CSequenceDlg::OnKeyInformation() {
    CKeyInfoDlg keyInfo(nullptr);
    keyInfo.DoModal();
}

// Typed text may repeat a later entry without having been compacted, so both histories are tidied
// here. The combo boxes can still be refilled, because child windows outlive their parent's
// WM_DESTROY handling; PostNcDestroy would be too late.
void CSequenceDlg::OnDestroy() {
    CDialog::OnDestroy();
    CompactHistory(1);
    CompactHistory(2);
}
