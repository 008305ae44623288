// SPDX-License-Identifier: Apache-2.0
// The framework's file dialog, open mode only: the user picks one existing file.
#pragma once

#include "platform/mfc/controls.h"
#include "platform/mfc/cstring.h"
#include "platform/types.h"

#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u

class CFileDialog {
  public:
    // `filter` is pairs of description and pattern, each followed by "|", the list ended by
    // a further "|"; a pattern holds one or more masks separated by ";" ("*.*" matches every
    // name, masks ignore case). The first pair is in force when the dialog opens. `fileName`
    // is the initial choice: a path names its folder and file; empty or null names none.
    // Only open mode (openFileDialog TRUE) exists; the extension and flags are accepted for
    // the platform's signature and change nothing.
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr,
                         LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR filter = nullptr, CWnd* parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Runs the dialog modally: IDOK when a file was chosen, IDCANCEL when the user cancelled
    // or no dialog can be shown.
    INT_PTR DoModal();
    // The full path of the chosen file; empty before an IDOK.
    CString GetPathName() const { return pathName; }

  private:
    CString initialName;
    CString filter;
    CString pathName;
};
