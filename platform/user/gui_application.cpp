// SPDX-License-Identifier: Apache-2.0
#include "platform/user/gui_application_internal.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/process.h"

namespace platform {
namespace {

enum class State { untried, ready, unavailable };
State state = State::untried;
QApplication* application = nullptr;

// Qt aborts the process when its platform plugin cannot connect. Giving it the offscreen
// plugin as a fallback keeps the process alive; landing on it without having asked for it
// means there was no display.
bool OffscreenRequested(const char* platformVariable) {
    return platformVariable != nullptr && std::strncmp(platformVariable, "offscreen", 9) == 0;
}

void SwallowMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

QApplication* GuiApplication() {
    if (state == State::ready) {
        return application;
    }
    if (state == State::unavailable) {
        return nullptr;
    }
    if (QApplication* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        application = existing;
        FollowKeyPresses(application);
        state = State::ready;
        return application;
    }

    // Copied: setenv below may move the environment's strings.
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    const bool wasSet = variable != nullptr;
    const std::string requested = wasSet ? variable : "";
    const bool offscreenWanted = OffscreenRequested(requested.c_str());
    if (requested.empty()) {
        setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
    } else if (!offscreenWanted && requested.find(';') == std::string::npos) {
        setenv("QT_QPA_PLATFORM", (requested + ";offscreen").c_str(), 1);
    }

    // QApplication keeps references to argc and argv for its whole life. The failed plugin's
    // own complaint is held back: the one line below says what matters.
    static int argc = ProcessArgumentCount() > 0 ? ProcessArgumentCount() : 1;
    QtMessageHandler previous = qInstallMessageHandler(SwallowMessage);
    application = new QApplication(argc, ProcessArguments());
    qInstallMessageHandler(previous);
    if (wasSet) {
        setenv("QT_QPA_PLATFORM", requested.c_str(), 1);
    } else {
        unsetenv("QT_QPA_PLATFORM");
    }
    if (!offscreenWanted && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "tovelix: cannot open a display (DISPLAY=%s)\n",
                     display != nullptr ? display : "unset");
        delete application;
        application = nullptr;
        state = State::unavailable;
        return nullptr;
    }
    FollowKeyPresses(application);
    state = State::ready;
    return application;
}

}  // namespace platform
