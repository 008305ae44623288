// SPDX-License-Identifier: Apache-2.0
// Windows of the dialog framework: the CWnd base and the controls the dialogs bind, with the
// control messages and notifications the program uses, under their platform values.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/types.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"

#define WM_COMMAND 0x0111u

#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BST_UNCHECKED 0
#define BST_CHECKED 1

#define CB_ERR (-1)
#define CB_ADDSTRING 0x0143u
#define CB_DELETESTRING 0x0144u
#define CB_GETCOUNT 0x0146u
#define CB_GETCURSEL 0x0147u
#define CB_GETLBTEXT 0x0148u
#define CB_GETLBTEXTLEN 0x0149u
#define CB_SETCURSEL 0x014Eu

#define LB_ADDSTRING 0x0180u

// Notifications, carried in the high word of WM_COMMAND's wParam.
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define CBN_EDITCHANGE 5
#define CBN_DROPDOWN 7

namespace platform::mfc {
struct WindowSite;
}

// A window of the framework. A CWnd is attached to a real window only while its dialog runs
// (the dialog itself, or a control bound with DDX_Control); the calls below do nothing and
// return 0 or an empty text on a CWnd that is not attached.
class CWnd {
  public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The control `id` of this dialog; the bound member when one is bound to it, otherwise a
    // CWnd that the dialog owns until it is destroyed. Null when there is no such control.
    CWnd* GetDlgItem(int id) const;
    // Enables or disables input to the window; non-zero when it was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    // The caption, or for a combo box the text of its field.
    void GetWindowText(CString& text) const;
    // Handles one of the control messages above for the control's kind; 0 for any other
    // message or kind. Runs synchronously: no notification results from it.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int GetDlgCtrlID() const;

    // Internal to the dialog layer: the real window behind this object, or null.
    platform::mfc::WindowSite* Site() const { return site; }
    void Attach(platform::mfc::WindowSite* windowSite) { site = windowSite; }

  private:
    platform::mfc::WindowSite* site = nullptr;
};

class CButton : public CWnd {
  public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

// A drop-down combo box: an editable field above an unsorted list.
class CComboBox : public CWnd {
  public:
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    int AddString(LPCSTR text) {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    // The text of list item `index`; empty when there is no such item.
    void GetLBText(int index, CString& text) const;
};

class CListBox : public CWnd {
  public:
    int AddString(LPCSTR text) {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
};
