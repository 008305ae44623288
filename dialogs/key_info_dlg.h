// SPDX-License-Identifier: Apache-2.0
// The key information dialog: the player's keys, one list item per line of the key list
// resource ("TEXT" 102). Opened from the sequence chooser; its result means nothing.
#pragma once

#include "platform/mfc/dialog.h"

class CKeyInfoDlg : public CDialog {
  public:
    explicit CKeyInfoDlg(CWnd* parent = nullptr);

    CListBox keyList;

  protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // Fills the list. FALSE, with the list empty, when the key list resource cannot be found,
    // loaded or locked; the dialog opens all the same.
    BOOL OnInitDialog() override;
};
