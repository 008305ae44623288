// SPDX-License-Identifier: Apache-2.0
#include "dialogs/key_info_dlg.h"

#include "dialogs/key_list_lines.h"
#include "platform/kernel/resource.h"
#include "platform/mfc/application.h"
#include "resources/resource_ids.h"

// Fills a list box with the lines of a text resource when the dialog starts. The base class's
// OnInitDialog triggers DoDataExchange, which ties keyList to its control, and the lines are added
// after that.
CKeyInfoDlg::CKeyInfoDlg(CWnd* parent) : CDialog(IDD_KEY_INFO_DIALOG, parent) {}

void CKeyInfoDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_KEY_LIST, keyList);
}

BOOL CKeyInfoDlg::OnInitDialog() {
    // Must run first: until the exchange has attached keyList, AddString has no list box window to
    // fill.
    CDialog::OnInitDialog();
    const HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDR_KEY_LIST), "TEXT");
    if (resource == nullptr) {
        return FALSE;
    }
    HGLOBAL loaded = LoadResource(module, resource);
    if (loaded == nullptr) {
        return FALSE;
    }
    const auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    if (bytes == nullptr) {
        return FALSE;
    }
    for (const std::string& line : CutKeyListLines(bytes, SizeofResource(module, resource))) {
        keyList.AddString(line.c_str());
    }
    return TRUE;
}
