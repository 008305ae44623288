// SPDX-License-Identifier: Apache-2.0
// The dialog seams (dialogs and the file dialog) and the state they steer.
#include "platform/testing/dialog_seam.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <utility>

#include "platform/mfc/dialog_host_internal.h"
#include "platform/mfc/file_dialog_internal.h"

namespace {

// Lets tests drive modal dialogs without a user. Tests queue scripts with WhenDialogShown before a
// dialog opens, and each DialogShown call takes the oldest one and runs it on that dialog. File
// dialogs use a separate queue of answers in the state behind FileDialogSeam, which
// CFileDialog::DoModal consumes. Both queues last as long as the process, so ResetDialogSeams
// empties them between tests.
std::deque<std::function<void(QWidget*)>>& Scripts() {
    static std::deque<std::function<void(QWidget*)>> scripts;
    return scripts;
}

}  // namespace

platform::mfc::FileDialogSeamState& platform::mfc::FileDialogSeam() {
    static FileDialogSeamState state;
    return state;
}

void platform::mfc::DialogShown(QDialog* dialog) {
    auto& scripts = Scripts();
    if (scripts.empty()) {
        return;
    }
    // The script leaves the queue before it runs, so a dialog that it opens in turn gets the next
    // script.
    std::function<void(QWidget*)> script = std::move(scripts.front());
    scripts.pop_front();
    QPointer<QDialog> alive(dialog);
    // Scripts start where a user would: with the window active and the focus placed.
    QCoreApplication::processEvents();
    script(dialog);
    // A script that leaves the dialog open gets it cancelled; one that closed or deleted it is
    // left alone.
    if (alive && alive->isVisible()) {
        alive->reject();
    }
}

namespace platform::testing {

void WhenDialogShown(std::function<void(QWidget* dialog)> script) {
    Scripts().push_back(std::move(script));
}

QWidget* DialogControl(QWidget* dialog, int id) {
    auto* window = qobject_cast<platform::mfc::DialogWindow*>(dialog);
    // Null for a null widget or one of another class.
    return window != nullptr ? window->Control(id) : nullptr;
}

void QueueFileDialogPath(const std::string& path) {
    platform::mfc::FileDialogSeam().answers.push_back(path);
}

void QueueFileDialogCancel() {
    platform::mfc::FileDialogSeam().answers.push_back(std::nullopt);
}

std::string LastFileDialogName() {
    return platform::mfc::FileDialogSeam().lastName;
}

std::string LastFileDialogFilters() {
    return platform::mfc::FileDialogSeam().lastFilters;
}

void ResetDialogSeams() {
    Scripts().clear();
    platform::mfc::FileDialogSeam() = platform::mfc::FileDialogSeamState();
}

}  // namespace platform::testing
