// SPDX-License-Identifier: Apache-2.0
#include "platform/mfc/application.h"

#include "platform/kernel/process.h"
#include "platform/user/gui_application_internal.h"

namespace {
// Tracks the application object and the module that resources come from. Constructing a CWinApp
// registers it, and AfxWinInit refuses to start without one.
CWinApp* theApplication = nullptr;
HINSTANCE resourceModule = nullptr;
}  // namespace

CWinApp::CWinApp() {
    theApplication = this;
}

CWinApp::~CWinApp() {
    // Destroying an object that is no longer the registered one leaves the pointer alone.
    if (theApplication == this) {
        theApplication = nullptr;
    }
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (theApplication == nullptr) {
        return FALSE;
    }
    // Stored before the display check, so it stays set even when that fails.
    resourceModule = instance;
    return platform::GuiApplication() != nullptr ? TRUE : FALSE;
}

CWinApp* AfxGetApp() {
    return theApplication;
}

HINSTANCE AfxGetResourceHandle() {
    return resourceModule != nullptr ? resourceModule : GetModuleHandleA(nullptr);
}
