// SPDX-License-Identifier: Apache-2.0
// Modal dialogs built from dialog templates, with control binding and message maps.
//
// A dialog class derives from CDialog, names its template and parent in its constructor,
// binds controls to members in DoDataExchange (DDX_Control), and routes control
// notifications to its handlers through a message map:
//
//     class CMyDlg : public CDialog {
//         ...
//         DECLARE_MESSAGE_MAP()
//     };
//     BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         ON_BN_CLICKED(1004, OnBrowse)
//         ON_WM_DESTROY()
//     END_MESSAGE_MAP()
//
// The map is a static table searched from the most derived class to CDialog; the first entry
// that matches a notification's control and code handles it. OK (id 1) and Cancel (id 2)
// without an entry of their own run OnOK and OnCancel; Enter presses the default button (or
// the focused one), Esc and the close box count as Cancel.
#pragma once

#include <cstddef>

#include "platform/mfc/controls.h"
#include "platform/types.h"

class CDialog;

// The context of one data exchange: which dialog, and in which direction.
class CDataExchange {
  public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;  // TRUE: from the controls to the members
    CWnd* m_pDlgWnd;
};

// Binds `control` to the dialog's control `id` for the life of the window; a member that is
// already bound stays as it is.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

// One entry of a message map. Handlers take no arguments and return nothing.
typedef void (CWnd::*MessageHandler)();
struct MessageMapEntry {
    UINT message;       // WM_COMMAND or WM_DESTROY; 0 ends the table
    UINT notification;  // for WM_COMMAND
    int id;             // for WM_COMMAND: the control
    MessageHandler handler;
};
struct MessageMap {
    const MessageMap* base;  // the base class's map, null for CDialog's
    const MessageMapEntry* entries;
};

#define DECLARE_MESSAGE_MAP()                         \
  protected:                                          \
    static const MessageMap* GetThisMessageMap();     \
    const MessageMap* GetMessageMap() const override; \
                                                      \
  private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const MessageMap* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const MessageMap* theClass::GetThisMessageMap() {   \
        typedef theClass ThisClass;                     \
        typedef baseClass TheBaseClass;                 \
        static const MessageMapEntry entries[] = {
#define TOVELIX_COMMAND_ENTRY(code, id, handler) \
    {WM_COMMAND, static_cast<UINT>(code), id, static_cast<MessageHandler>(&ThisClass::handler)},
#define ON_BN_CLICKED(id, handler) TOVELIX_COMMAND_ENTRY(BN_CLICKED, id, handler)
#define ON_CBN_SELCHANGE(id, handler) TOVELIX_COMMAND_ENTRY(CBN_SELCHANGE, id, handler)
#define ON_CBN_EDITCHANGE(id, handler) TOVELIX_COMMAND_ENTRY(CBN_EDITCHANGE, id, handler)
#define ON_CBN_DROPDOWN(id, handler) TOVELIX_COMMAND_ENTRY(CBN_DROPDOWN, id, handler)
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, static_cast<MessageHandler>(&ThisClass::OnDestroy)},
#define END_MESSAGE_MAP()                                                       \
    { 0, 0, 0, nullptr }                                                        \
    }                                                                           \
    ;                                                                           \
    static const MessageMap map = {TheBaseClass::GetThisMessageMap(), entries}; \
    return &map;                                                                \
    }

namespace platform::mfc {
class DialogHost;
}

class CDialog : public CWnd {
  public:
    // `templateId` names an RT_DIALOG resource of AfxGetResourceHandle(); `parent` may be null.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the window from the template, runs OnInitDialog and then the dialog's own modal
    // loop until EndDialog; destroys the window (WM_DESTROY through the message map, then
    // PostNcDestroy) before it returns. Returns the EndDialog result, or -1 when the window
    // cannot be built (no display, the framework not initialised, no such template).
    virtual INT_PTR DoModal();
    // Ends the modal loop with `result` once the current handler returns.
    void EndDialog(int result);
    // Exchanges data through DoDataExchange; TRUE unless an exchange failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // For the dialog layer: delivers a notification from control `id`.
    void DispatchCommand(int id, UINT notification);
    platform::mfc::WindowSite* ControlSiteFor(int id) const;
    CWnd* ItemFor(int id) const;

  protected:
    virtual void DoDataExchange(CDataExchange* exchange);
    // Binds the controls (UpdateData(FALSE)). TRUE lets the framework give the focus to the
    // first tab stop; FALSE means the dialog has placed the focus itself.
    virtual BOOL OnInitDialog();
    // Runs once the window is gone; the dialog's last chance to clean up.
    virtual void PostNcDestroy();
    virtual void OnOK();
    virtual void OnCancel();
    void OnDestroy();

    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;

  private:
    bool DispatchThroughMap(UINT message, UINT notification, int id);

    UINT templateId;
    CWnd* parent;
    platform::mfc::DialogHost* host = nullptr;
};
