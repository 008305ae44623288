// SPDX-License-Identifier: Apache-2.0
// Test seams for the dialog framework. Never called by the viewer.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace platform::testing {

// Runs `script` once the modal loop of the next dialog has started, with that dialog's
// window; scripts are used in the order queued, one per dialog (a dialog opened from a
// script takes the next one). A dialog still running when its script returns is cancelled
// as by Esc, so a failing script never leaves a test hanging.
void WhenDialogShown(std::function<void(QWidget* dialog)> script);
// The control `id` of a running dialog's window, or null.
QWidget* DialogControl(QWidget* dialog, int id);

// The next CFileDialog::DoModal returns IDOK with this path, without showing anything.
void QueueFileDialogPath(const std::string& path);
// The next CFileDialog::DoModal returns IDCANCEL without showing anything.
void QueueFileDialogCancel();
// The initial file name and the Qt name filters of the last file dialog run.
std::string LastFileDialogName();
std::string LastFileDialogFilters();  // joined by ";;"

// Forgets queued scripts and answers.
void ResetDialogSeams();

}  // namespace platform::testing
