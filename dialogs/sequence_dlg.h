// SPDX-License-Identifier: Apache-2.0
// The sequence chooser: the modal dialog "Choose the sequence" in which the user picks the
// files of sequence 1 and/or 2 from two remembered histories of recent paths.
//
// Each history holds historyLength entries, entry 0 at the top; an entry is a path or empty.
// A side's combo box lists the side's filled entries in history order, and its field shows
// the side's current entry, which is always entry 0. Every change is made in the history
// first; the list follows through CompactHistory.
//
// Empty entries may stand before filled ones (a cleared field, or stored histories). The
// dialog then keeps the list and the history apart: a list item stands for the filled entry
// of the same rank, so picking it moves the path that item shows; and the field always shows
// entry 0 (empty when entry 0 is empty), so a confirmed dialog returns what the field shows.
#pragma once

#include "platform/mfc/dialog.h"
#include "settings/history_store.h"

// The histories, check states and historyLength are the SequenceHistory that LoadHistory and
// SaveHistory read and write.
class CSequenceDlg : public CDialog, public SequenceHistory {
  public:
    explicit CSequenceDlg(CWnd* parent = nullptr);

    CComboBox sequenceCombo2;
    CComboBox sequenceCombo1;
    CButton sequenceCheckBox2;
    CButton sequenceCheckBox1;
    int32_t currentIndex1;  // the entry the field shows and typing replaces: always 0
    int32_t currentIndex2;

    // Removes the later copies of paths that stand earlier in the side's history (one pass:
    // an entry that moves up into a place just checked waits for the next pass) and refills
    // the side's list with the filled entries. Entry 0 is never removed; empty entries stay
    // where they are. Selects nothing and leaves the field alone. Side 1 is sequence 1;
    // every other value is sequence 2.
    void CompactHistory(int side);

  protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;

    void OnBrowse1();
    void OnBrowse2();
    void OnKeyInformation();
    void OnSequenceCheck1();
    void OnSequenceCheck2();
    void OnSelChangeSequence1();
    void OnSelChangeSequence2();
    void OnEditChangeSequence1();
    void OnEditChangeSequence2();
    void OnDropDownSequence1();
    void OnDropDownSequence2();
    void OnDestroy();
    void OnDeleteThis1();
    void OnDeleteThis2();
    void OnDeleteAll1();
    void OnDeleteAll2();

  private:
    struct Side {
        CString* history;
        int32_t* currentIndex;
        int32_t* check;
        CButton* checkBox;
        CComboBox* combo;
        int deleteThisId;
        int deleteAllId;
        int browseId;
    };
    Side SideOf(int side);
    void ShowCurrentEntry(const Side& side);
    void ShiftDown(const Side& side, int through);
    void Browse(int side);
    void SequenceCheck(int side);
    void SelChangeSequence(int side);
    void EditChangeSequence(int side);
    void DropDownSequence(int side);
    void DeleteThis(int side);
    void DeleteAll(int side);

    DECLARE_MESSAGE_MAP()
};
