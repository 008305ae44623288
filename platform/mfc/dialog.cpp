// SPDX-License-Identifier: Apache-2.0
#include "platform/mfc/dialog.h"

#include "platform/kernel/resource.h"
#include "platform/mfc/application.h"
#include "platform/mfc/dialog_host_internal.h"
#include "platform/user/gui_application_internal.h"

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    // A control that already has a site is skipped, so DoDataExchange can call this on each
    // exchange and the binding is made just once.
    if (exchange == nullptr || exchange->m_pDlgWnd == nullptr || control.Site() != nullptr) {
        return;
    }
    platform::mfc::WindowSite* dialogSite = exchange->m_pDlgWnd->Site();
    if (dialogSite == nullptr || dialogSite->dialog == nullptr) {
        return;
    }
    platform::mfc::WindowSite* site = dialogSite->dialog->ControlSiteFor(id);
    if (site == nullptr || site->bound != nullptr) {
        return;
    }
    // Both directions are linked: the site knows its bound member and the member knows its site.
    site->bound = &control;
    control.Attach(site);
}

CDialog::CDialog(UINT dialogTemplateId, CWnd* parentWindow)
    : templateId(dialogTemplateId), parent(parentWindow) {}

CDialog::~CDialog() {
    delete host;
}

const MessageMap* CDialog::GetThisMessageMap() {
    static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMap* CDialog::GetMessageMap() const {
    return GetThisMessageMap();
}

INT_PTR CDialog::DoModal() {
    // A dialog that is already running cannot be started a second time.
    if (host != nullptr || platform::GuiApplication() == nullptr) {
        return -1;
    }
    const HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(templateId), RT_DIALOG);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = LockResource(loaded);
    // A missing resource passes through the calls above as null. An empty one gives a non-null
    // pointer, so the size is checked before the data is read as a DialogTemplate.
    if (data == nullptr || SizeofResource(module, resource) < sizeof(DialogTemplate)) {
        return -1;
    }
    host = new platform::mfc::DialogHost(this, *static_cast<const DialogTemplate*>(data));
    // Must come before OnInitDialog, whose data exchange binds controls through the dialog's site.
    Attach(host->DialogSite());

    // A false result leaves the initial focus as OnInitDialog set it.
    if (OnInitDialog()) {
        host->FocusFirstTabStop();
    }
    const int result = host->Run();

    // The controls still exist while the dialog hears of its destruction.
    DispatchThroughMap(WM_DESTROY, 0, 0);
    host->Unbind();
    delete host;
    host = nullptr;
    // Runs last, with `host` already null; `result` is a local, so no member is read after this
    // hook.
    PostNcDestroy();
    return result;
}

void CDialog::EndDialog(int result) {
    if (host != nullptr) {
        host->End(result);
    }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

platform::mfc::WindowSite* CDialog::ControlSiteFor(int id) const {
    return host != nullptr ? host->ControlSite(id) : nullptr;
}

CWnd* CDialog::ItemFor(int id) const {
    return host != nullptr ? host->Item(id) : nullptr;
}

void CDialog::DispatchCommand(int id, UINT notification) {
    // A map entry for IDOK or IDCANCEL replaces the default below. Without one, a click on IDOK
    // calls OnOK, while another notification from the same control does nothing.
    if (DispatchThroughMap(WM_COMMAND, notification, id) || notification != BN_CLICKED) {
        return;
    }
    if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

bool CDialog::DispatchThroughMap(UINT message, UINT notification, int id) {
    // Searches from the map GetMessageMap gives towards its bases, and the first match ends the
    // search, so an entry found earlier hides one in a base map. An entry with message 0 closes
    // each table. Notification and id count only for WM_COMMAND.
    for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (const MessageMapEntry* entry = map->entries; entry->message != 0; ++entry) {
            const bool matches =
                entry->message == message &&
                (message != WM_COMMAND || (entry->notification == notification && entry->id == id));
            if (matches) {
                (this->*(entry->handler))();
                return true;
            }
        }
    }
    return false;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    // FALSE asks for the transfer from members to controls, which also binds the controls named in
    // DoDataExchange.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::PostNcDestroy() {}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnDestroy() {}
