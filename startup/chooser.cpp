// SPDX-License-Identifier: Apache-2.0
#include "startup/chooser.h"

#include <memory>
#include <new>

#include "dialogs/sequence_dlg.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/process.h"
#include "platform/mfc/application.h"
#include "settings/history_store.h"
#include "settings/settings_store.h"

// The program's one application object; only the chooser uses the framework.
CWinApp theApp;

int RunChooser(ChosenPaths* chosen) {
    *chosen = ChosenPaths();
    // A failed allocation gives null instead of an exception and is reported like a cancelled
    // dialog.
    std::unique_ptr<CSequenceDlg> dialog(new (std::nothrow) CSequenceDlg(nullptr));
    if (!dialog) {
        return IDCANCEL;
    }
    // The defaults must be set before LoadHistory, which leaves a member alone when its value
    // cannot be read. On a first run they are what the dialog shows.
    dialog->sequenceCheck1 = 1;
    dialog->sequenceCheck2 = 0;
    for (int i = 0; i < dialog->HistorySize(); ++i) {
        dialog->pathHistory1[i] = "";
        dialog->pathHistory2[i] = "";
    }

    HKEY key = nullptr;
    if (OpenSettingsKey(&key) == ERROR_SUCCESS) {
        LoadHistory(key, dialog.get());
        RegCloseKey(key);
    }

    const int result = static_cast<int>(dialog->DoModal());
    // Any other result leaves before the save, so edits made in a cancelled dialog never reach the
    // registry.
    if (result != IDOK) {
        return result;
    }
    // The key is opened afresh, not held while the dialog is up. If it cannot be opened, the
    // histories are not stored but the chosen paths are still handed back.
    if (OpenSettingsKey(&key) == ERROR_SUCCESS) {
        SaveHistory(key, *dialog);
        RegCloseKey(key);
    }
    const CString& path1 = dialog->pathHistory1[dialog->currentIndex1];
    if (dialog->sequenceCheck1 == 1 && !path1.IsEmpty()) {
        chosen->paths[chosen->count++] = path1;
    }
    const CString& path2 = dialog->pathHistory2[dialog->currentIndex2];
    if (dialog->sequenceCheck2 == 1 && !path2.IsEmpty()) {
        // count is the next free place, so when only sequence 2 is checked its path lands in
        // paths[0].
        chosen->paths[chosen->count++] = path2;
    }
    return result;
}

void RunChooserStep(int32_t* exitCode, int32_t* dialogResult, ChosenPaths* chosen) {
    *chosen = ChosenPaths();
    if (!AfxWinInit(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), 0)) {
        *exitCode = 1;
        return;
    }
    *dialogResult = RunChooser(chosen);
}
