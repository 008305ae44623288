/*
 * Keeps a process-wide queue of test scripts; DialogShown takes the front one, runs it on the
 * dialog it is given, and does nothing when the queue is empty.
 */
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

std::deque<std::function<void(QWidget*)>>& Scripts() {
    static std::deque<std::function<void(QWidget*)>> scripts;
    return scripts;
}

}  // namespace

void platform::mfc::DialogShown(QDialog* dialog) {
    auto& scripts = Scripts();
    if (scripts.empty()) {
        return;
    }
    // Taken off the queue before it runs: a script that opens another dialog re-enters this
    // function, which must find the next script at the front.
    std::function<void(QWidget*)> script = std::move(scripts.front());
    scripts.pop_front();
    // Turns null if the dialog is destroyed while events or the script run.
    QPointer<QDialog> alive(dialog);
    // Scripts start where a user would: with the window active and the focus placed.
    QCoreApplication::processEvents();
    script(dialog);
    if (alive && alive->isVisible()) {
        alive->reject();
    }
}

namespace platform::testing {

void WhenDialogShown(std::function<void(QWidget* dialog)> script) {
    Scripts().push_back(std::move(script));
}

// Null too when `dialog` is null or not a DialogWindow, since the cast then fails.
QWidget* DialogControl(QWidget* dialog, int id) {
    auto* window = qobject_cast<platform::mfc::DialogWindow*>(dialog);
    return window != nullptr ? window->Control(id) : nullptr;
}

void ResetDialogSeams() {
    Scripts().clear();
    platform::mfc::ClearFileDialogAnswers();
}

}  // namespace platform::testing
