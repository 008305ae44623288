// SPDX-License-Identifier: Apache-2.0
#include "platform/user/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "platform/user/gui_application_internal.h"
#include "platform/user/message_box_internal.h"

namespace {

platform::OwnerWidgetResolver ownerResolver = nullptr;

QMessageBox::Icon IconFromFlags(UINT type) {
    switch (type & 0xF0u) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The first button is the default one, as the platform's boxes have it.
QMessageBox::StandardButtons ButtonsFromFlags(UINT type, QMessageBox::StandardButton* first) {
    switch (type & 0x0Fu) {
        case MB_OKCANCEL:
            *first = QMessageBox::Ok;
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MB_YESNOCANCEL:
            *first = QMessageBox::Yes;
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MB_YESNO:
            *first = QMessageBox::Yes;
            return QMessageBox::Yes | QMessageBox::No;
        default:
            *first = QMessageBox::Ok;
            return QMessageBox::Ok;
    }
}

QMessageBox::StandardButton ButtonFromCode(int code) {
    switch (code) {
        case IDOK:
            return QMessageBox::Ok;
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::NoButton;
    }
}

int CodeFromButton(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return 0;
    }
}

// Gives a queued answer once the box is up and its own loop runs: pressing a button of a box
// that is not shown yet would be lost, and ending it from outside its loop would return no
// button at all.
void ArmQueuedAnswer(QMessageBox& box, int answer) {
    auto* poll = new QTimer(&box);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, &box, [&box, poll, answer] {
        if (!box.isVisible() || QApplication::activeModalWidget() != &box) {
            return;
        }
        poll->stop();
        if (answer == platform::testing::MessageBoxAnswerEscape) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&box, &press);
            return;
        }
        if (QAbstractButton* button = box.button(ButtonFromCode(answer))) {
            button->click();
            return;
        }
        // An answer the box has no button for: end it with that code all the same.
        box.done(ButtonFromCode(answer));
    });
    poll->start();
}

// Runs the box modally until it is answered. Keys pressed since the owner was shown, before
// the box came up, wait in the window system's queue for the owner; once the box blocks the
// owner they would be dropped. So the box first becomes the window with the focus while input
// is held back, and those keys then reach the box, as they would on the platform the program
// comes from.
int RunModally(QMessageBox& box) {
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    const QWindow* window = box.windowHandle();
    QElapsedTimer waited;
    waited.start();
    // A window manager may refuse the focus; the box runs without it after a moment.
    while (window != nullptr && QGuiApplication::focusWindow() != window &&
           waited.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (QGuiApplication::focusWindow() != window) {
            QThread::msleep(5);
        }
    }
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    if (box.isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }
    return box.result();
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::vector<platform::testing::ShownMessageBox>& shownBoxes = platform::ShownBoxes();
    std::deque<int>& queuedAnswers = platform::QueuedAnswers();
    shownBoxes.push_back(
        {owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type, false});
    int answer = 0;
    bool answerQueued = !queuedAnswers.empty();
    if (answerQueued) {
        answer = queuedAnswers.front();
        queuedAnswers.pop_front();
    }
    if (answerQueued && answer == platform::testing::MessageBoxAnswerNoBox) {
        return 0;
    }
    if (platform::GuiApplication() == nullptr) {
        return 0;
    }
    QWidget* parent = ownerResolver != nullptr && owner != nullptr ? ownerResolver(owner) : nullptr;
    QMessageBox::StandardButton first = QMessageBox::Ok;
    const QMessageBox::StandardButtons buttons = ButtonsFromFlags(type, &first);
    // The box shows line breaks, not carriage returns.
    QString body = QString::fromLocal8Bit(text != nullptr ? text : "");
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(IconFromFlags(type), QString::fromLocal8Bit(caption != nullptr ? caption : ""),
                    body, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(first);
    if (answerQueued) {
        ArmQueuedAnswer(box, answer);
    }
    shownBoxes.back().shown = true;
    const int result = RunModally(box);
    QAbstractButton* clicked = box.clickedButton();
    QMessageBox::StandardButton pressed =
        clicked != nullptr ? box.standardButton(clicked) : QMessageBox::NoButton;
    if (pressed == QMessageBox::NoButton) {
        pressed = static_cast<QMessageBox::StandardButton>(result);
    }
    int code = CodeFromButton(pressed);
    if (code == 0) {
        // Closed without a button: that counts as the cancel button where there is one, and
        // never as a yes.
        if (buttons & QMessageBox::Cancel) {
            code = IDCANCEL;
        } else {
            code = (buttons & QMessageBox::No) ? IDNO : IDOK;
        }
    }
    return code;
}

namespace platform {

void SetMessageBoxOwnerResolver(OwnerWidgetResolver resolver) {
    ownerResolver = resolver;
}

}  // namespace platform
