// SPDX-License-Identifier: Apache-2.0
// The window seam and the state it steers.
#include "platform/testing/window_seam.h"

#include <QCoreApplication>
#include <vector>

#include "platform/user/gui_application_internal.h"
#include "platform/user/window_internal.h"

namespace {

// Lets a test steer and observe the window layer. DefWindowProcA reports each call to
// RecordDefaultHandlerCall, which keeps a copy only while watching is on, and DefaultHandlerCalls
// hands the list back. The clock, modifier and timer-failure controls write state reached through
// the platform namespace; ResetWindowSeam returns it, and the watch, to rest.
bool watchingDefaultHandler = false;
std::vector<MSG> defaultHandlerCalls;

}  // namespace

namespace platform {

void RecordDefaultHandlerCall(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!watchingDefaultHandler) {
        return;
    }
    // Only the four arguments are recorded; time and pt stay zero.
    MSG call{};
    call.hwnd = window;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    defaultHandlerCalls.push_back(call);
}

}  // namespace platform

namespace platform::testing {

bool OpenApplication() {
    return platform::GuiApplication() != nullptr;
}

bool PeekMessage(MSG* message) {
    // Pending Qt events run first, so input they queue can be taken by this same call.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return platform::TakeAnyMessage(message);
}

void FailSetTimer(long n) {
    platform::SetTimersUntilFailure() = n > 0 ? n : 0;
}

void HoldTickCount(uint64_t ms) {
    platform::HeldTickCount() = ms;
}

void ResetWindowSeam() {
    platform::SetTimersUntilFailure() = 0;
    platform::HeldTickCount().reset();
    watchingDefaultHandler = false;
    defaultHandlerCalls.clear();
    platform::ShiftDownNow() = false;
    platform::ControlDownNow() = false;
}

void HoldShift(bool down) {
    platform::ShiftDownNow() = down;
}

void HoldControl(bool down) {
    platform::ControlDownNow() = down;
}

void WatchDefaultHandler() {
    watchingDefaultHandler = true;
}

// The reference is to the live list: later recorded calls extend it and ResetWindowSeam empties
// it.
const std::vector<MSG>& DefaultHandlerCalls() {
    return defaultHandlerCalls;
}

std::vector<HWND> LiveWindows() {
    return platform::LiveWindowList();
}

UINT TimerPeriod(HWND window, UINT_PTR id) {
    return platform::TimerPeriodOf(window, id);
}

}  // namespace platform::testing
