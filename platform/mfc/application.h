// SPDX-License-Identifier: Apache-2.0
// The framework's application object and its initialisation.
#pragma once

#include "platform/types.h"

// The program's one application object. Exactly one instance exists, a global constructed
// before main; the framework refers to it through AfxGetApp.
class CWinApp {
  public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
};

// Brings the framework up for the program `instance`: the window system connection and the
// module whose resources dialogs are built from. FALSE when no application object exists or
// no display can be opened (the layer then writes one line to standard error); no dialog can
// run then. May be called again; the answer stays the same.
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// The application object, or null when the program defines none.
CWinApp* AfxGetApp();

// The module whose resources the framework uses: the instance given to AfxWinInit, the
// program's own module before that.
HINSTANCE AfxGetResourceHandle();
