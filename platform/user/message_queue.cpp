// SPDX-License-Identifier: Apache-2.0
// The thread's message queue and the window timers.
//
// Qt events never run the program directly: they become entries of this queue, and only
// GetMessageA hands them out. A modal box or dialog spins a nested Qt loop, so whatever
// arrives meanwhile waits here until the program's own loop asks again, and no tick runs
// behind a box.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/user/window.h"
#include "platform/user/window_internal.h"

namespace {

struct Timer {
    HWND window;
    UINT_PTR id;
    TIMERPROC procedure;
    std::unique_ptr<QTimer> timer;
    // A timer has at most one tick waiting: a slow tick never builds a backlog.
    bool pending = false;
};

struct MessageFilter {
    HWND window;
    UINT first;
    UINT last;

    bool Accepts(const MSG& message) const {
        if (window != nullptr && message.hwnd != window) {
            return false;
        }
        if (first == 0 && last == 0) {
            return true;
        }
        return message.message >= first && message.message <= last;
    }
};

std::deque<MSG> posted;
// Input keeps the state of Shift and Ctrl as it was when the window system reported it, for
// GetKeyState.
struct InputMessage : MSG {
    bool shiftDown = false;
    bool controlDown = false;
};
std::deque<InputMessage> input;

std::vector<std::unique_ptr<Timer>> timers;
bool quitPending = false;
int quitCode = 0;
UINT_PTR nextThreadTimerId = 0x7FFF0000u;

// Windows timers are never shorter than 10 ms.
constexpr UINT minimumTimerPeriod = 10;
constexpr UINT maximumTimerPeriod = 0x7FFFFFFFu;

DWORD TickCount() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG entry{};
    entry.hwnd = window;
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    entry.time = TickCount();
    return entry;
}

template <typename Entry>
bool TakeFrom(std::deque<Entry>& queue, const MessageFilter& filter, MSG* message) {
    const auto found = std::find_if(queue.begin(), queue.end(),
                                    [&](const MSG& entry) { return filter.Accepts(entry); });
    if (found == queue.end()) {
        return false;
    }
    *message = *found;
    if constexpr (std::is_same_v<Entry, InputMessage>) {
        platform::ShiftDownNow() = found->shiftDown;
        platform::ControlDownNow() = found->controlDown;
    }
    queue.erase(found);
    return true;
}

// Posted messages first, then input, then the quit message, then one timer tick.
bool Take(const MessageFilter& filter, bool ticksToo, MSG* message) {
    if (TakeFrom(posted, filter, message) || TakeFrom(input, filter, message)) {
        return true;
    }
    if (quitPending) {
        const MSG quit = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
        if (filter.window == nullptr && filter.Accepts(quit)) {
            quitPending = false;
            *message = quit;
            return true;
        }
    }
    if (!ticksToo) {
        return false;
    }
    for (const auto& timer : timers) {
        if (!timer->pending) {
            continue;
        }
        const LPARAM procedure = reinterpret_cast<LPARAM>(timer->procedure);
        const MSG tick = MakeMessage(timer->window, WM_TIMER, timer->id, procedure);
        if (filter.Accepts(tick)) {
            timer->pending = false;
            *message = tick;
            return true;
        }
    }
    return false;
}

Timer* FindTimer(HWND window, UINT_PTR id) {
    for (const auto& timer : timers) {
        if (timer->window == window && timer->id == id) {
            return timer.get();
        }
    }
    return nullptr;
}

template <typename Entry>
void EraseFor(std::deque<Entry>& queue, HWND window) {
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const MSG& entry) { return entry.hwnd == window; }),
                queue.end());
}

}  // namespace

namespace platform {

void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    QueueInputMessage(window, message, wParam, lParam, (modifiers & Qt::ShiftModifier) != 0,
                      (modifiers & Qt::ControlModifier) != 0);
}

void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool shiftDown,
                       bool controlDown) {
    // The pointer moving over a window needs one answer, not one per motion event.
    if (message == WM_SETCURSOR && std::any_of(input.begin(), input.end(), [&](const MSG& entry) {
            return entry.hwnd == window && entry.message == WM_SETCURSOR;
        })) {
        return;
    }
    InputMessage entry;
    static_cast<MSG&>(entry) = MakeMessage(window, message, wParam, lParam);
    entry.shiftDown = shiftDown;
    entry.controlDown = controlDown;
    input.push_back(entry);
}

bool TakeAnyMessage(MSG* message) {
    return Take(MessageFilter{nullptr, 0, 0}, true, message);
}

UINT TimerPeriodOf(HWND window, UINT_PTR id) {
    Timer* timer = FindTimer(window, id);
    return timer != nullptr ? static_cast<UINT>(timer->timer->interval()) : 0;
}

// Shift's state as of the input message handed out last.
bool& ShiftDownNow() {
    static bool down = false;
    return down;
}

// Ctrl's, likewise.
bool& ControlDownNow() {
    static bool down = false;
    return down;
}

long& SetTimersUntilFailure() {
    static long left = 0;
    return left;
}

std::optional<uint64_t>& HeldTickCount() {
    static std::optional<uint64_t> held;
    return held;
}

void ForgetWindowMessages(HWND window) {
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const auto& timer) { return timer->window == window; }),
                 timers.end());
    EraseFor(posted, window);
    EraseFor(input, window);
}

}  // namespace platform

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr) {
        return -1;
    }
    const MessageFilter filter{window, filterMin, filterMax};
    for (;;) {
        if (Take(filter, false, message)) {
            return message->message == WM_QUIT ? 0 : 1;
        }
        if (QCoreApplication::instance() == nullptr) {
            // Nothing but a post could ever arrive, and nobody is left to post.
            return -1;
        }
        // Input that Qt holds already goes before a tick that is due.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (Take(filter, true, message)) {
            return message->message == WM_QUIT ? 0 : 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

SHORT GetKeyState(int virtualKey) {
    // The high bit: the key is down.
    const bool down = (virtualKey == VK_SHIFT && platform::ShiftDownNow()) ||
                      (virtualKey == VK_CONTROL && platform::ControlDownNow());
    return down ? static_cast<SHORT>(0x8000) : SHORT{0};
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && platform::WidgetOfWindow(window) == nullptr) {
        return FALSE;
    }
    posted.push_back(MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure) {
    long& untilFailure = platform::SetTimersUntilFailure();
    if (untilFailure > 0 && --untilFailure == 0) {
        return 0;
    }
    if (window != nullptr && (platform::WidgetOfWindow(window) == nullptr || id == 0)) {
        return 0;
    }
    if (QCoreApplication::instance() == nullptr) {
        return 0;
    }
    if (window == nullptr) {
        id = nextThreadTimerId++;
    }
    const UINT period = std::clamp(elapseMs, minimumTimerPeriod, maximumTimerPeriod);

    Timer* timer = FindTimer(window, id);
    if (timer == nullptr) {
        auto created = std::make_unique<Timer>();
        created->window = window;
        created->id = id;
        created->timer = std::make_unique<QTimer>();
        created->timer->setTimerType(Qt::PreciseTimer);
        Timer* entry = created.get();
        QObject::connect(created->timer.get(), &QTimer::timeout,
                         [entry] { entry->pending = true; });
        timers.push_back(std::move(created));
        timer = entry;
    }
    // Setting an existing timer again starts its period afresh.
    timer->procedure = procedure;
    timer->pending = false;
    timer->timer->start(static_cast<int>(period));
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const auto& timer) {
        return timer->window == window && timer->id == id;
    });
    if (found == timers.end()) {
        return FALSE;
    }
    timers.erase(found);
    return TRUE;
}

uint64_t GetTickCount64() {
    if (const std::optional<uint64_t>& held = platform::HeldTickCount()) {
        return *held;
    }
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
