// SPDX-License-Identifier: Apache-2.0
// Window classes and windows on top-level Qt widgets.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/user/device_pixels_internal.h"
#include "platform/user/gui_application_internal.h"
#include "platform/user/message_box_internal.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"

// The record behind a window handle.
struct HWND__ {
    WNDPROC procedure = nullptr;
    HCURSOR classCursor = nullptr;
    platform::WindowWidget* widget = nullptr;
    bool coversScreen = false;
    bool destroying = false;
};

// Stock handles: only their identity matters.
struct HCURSOR__ {
    Qt::CursorShape shape;
};
struct HICON__ {
    int unused;
};

namespace {

// Class names compare without regard to case.
std::string ClassKey(LPCSTR name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

std::map<std::string, WNDCLASSA>& Classes() {
    static std::map<std::string, WNDCLASSA> classes;
    return classes;
}

std::unordered_set<HWND>& LiveWindows() {
    static std::unordered_set<HWND> windows;
    return windows;
}

HWND__* Live(HWND window) {
    return window != nullptr && LiveWindows().count(window) != 0 ? window : nullptr;
}

HCURSOR__ arrowCursor{Qt::ArrowCursor};
HCURSOR__ crossCursor{Qt::CrossCursor};
HICON__ applicationIcon{0};
HCURSOR currentCursor = &arrowCursor;
ATOM nextAtom = 0xC000;
bool activationFollowed = false;

void ApplyCursor(HWND__* window) {
    if (currentCursor == nullptr) {
        window->widget->setCursor(Qt::BlankCursor);
    } else {
        window->widget->setCursor(currentCursor->shape);
    }
}

// Every window of the program hears of the application's activation, as the platform's own
// WM_ACTIVATEAPP goes to every top-level window of the thread.
void FollowWindowSystem(QGuiApplication* application) {
    if (activationFollowed) {
        return;
    }
    activationFollowed = true;
    // A box owned by a window sits over that window's widget.
    platform::SetMessageBoxOwnerResolver(
        [](HWND window) -> QWidget* { return platform::WidgetOfWindow(window); });
    QObject::connect(application, &QGuiApplication::applicationStateChanged, application,
                     [](Qt::ApplicationState state) {
                         const WPARAM active = state == Qt::ApplicationActive ? 1 : 0;
                         for (HWND window : LiveWindows()) {
                             if (!window->destroying) {
                                 platform::QueueInputMessage(window, WM_ACTIVATEAPP, active, 0);
                             }
                         }
                     });
}

QScreen* PrimaryScreen() {
    return QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
}

// Window sizes are given in device pixels; widgets are placed in logical ones.
QRect LogicalWindowRect(int x, int y, int width, int height) {
    QScreen* screen = PrimaryScreen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    return platform::LogicalRect(QRect(x, y, width, height), ratio);
}

}  // namespace

namespace platform {

WindowWidget::WindowWidget(HWND window) : window(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    if (paintContent) {
        QPainter painter(this);
        paintContent(painter, event->region());
    }
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    const WPARAM key = VirtualKeyOf(*event);
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // lParam: a repeat count of 1, and bit 30 set when the key was already down.
    const LPARAM flags = 1 | (event->isAutoRepeat() ? (LPARAM{1} << 30) : 0);
    QueueInputMessage(window, WM_KEYDOWN, key, flags, (event->modifiers() & Qt::ShiftModifier) != 0,
                      (event->modifiers() & Qt::ControlModifier) != 0);
}

void WindowWidget::enterEvent(QEnterEvent*) {
    QueueInputMessage(window, WM_SETCURSOR, 0, 0);
}

std::vector<HWND> LiveWindowList() {
    return std::vector<HWND>(LiveWindows().begin(), LiveWindows().end());
}

namespace {

// A point as the messages carry it: x in the low word, y in the high word, device pixels.
LPARAM PointParameter(const QPointF& logical, qreal ratio) {
    const auto word = [ratio](qreal value) {
        return static_cast<LPARAM>(
            static_cast<WORD>(static_cast<short>(std::floor(value * ratio))));
    };
    return word(logical.x()) | (word(logical.y()) << 16);
}

WPARAM ButtonsParameter(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton) != 0 ? MK_LBUTTON : 0;
}

}  // namespace

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    QueueInputMessage(window, WM_SETCURSOR, 0, 0);
    QueueInputMessage(window, WM_MOUSEMOVE, ButtonsParameter(event->buttons()),
                      PointParameter(event->position(), devicePixelRatioF()));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QueueInputMessage(window, WM_LBUTTONDOWN, ButtonsParameter(event->buttons()),
                          PointParameter(event->position(), devicePixelRatioF()));
    }
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QueueInputMessage(window, WM_LBUTTONUP, ButtonsParameter(event->buttons()),
                          PointParameter(event->position(), devicePixelRatioF()));
    }
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    // Qt's eighths of a degree: one notch is 120, as WHEEL_DELTA.
    const int turn = std::clamp(event->angleDelta().y(), -32768, 32767);
    if (turn == 0) {
        return;
    }
    const WPARAM wParam = (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(turn))) << 16) |
                          ButtonsParameter(event->buttons());
    QueueInputMessage(window, WM_MOUSEWHEEL, wParam,
                      PointParameter(event->globalPosition(), devicePixelRatioF()));
}

// A close asked for by the window system goes through the program: WM_CLOSE, whose default
// handling destroys the window.
void WindowWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    QueueInputMessage(window, WM_CLOSE, 0, 0);
}

WindowWidget* WidgetOfWindow(HWND window) {
    HWND__* live = Live(window);
    return live != nullptr ? live->widget : nullptr;
}

QSize ScreenDeviceSize() {
    QScreen* screen = PrimaryScreen();
    if (screen == nullptr) {
        return QSize(0, 0);
    }
    const qreal ratio = screen->devicePixelRatio();
    const QSize logical = screen->geometry().size();
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

void CoverScreen(HWND window) {
    HWND__* live = Live(window);
    QScreen* screen = PrimaryScreen();
    if (live == nullptr || screen == nullptr) {
        return;
    }
    live->coversScreen = true;
    QWidget* widget = live->widget;
    widget->setWindowFlag(Qt::FramelessWindowHint, true);
    widget->setGeometry(screen->geometry());
    if (widget->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // Where a window manager runs it lays panels aside only for a window in this state.
        widget->setWindowState(widget->windowState() | Qt::WindowFullScreen);
        widget->setGeometry(screen->geometry());
    }
}

}  // namespace platform

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0') {
        return 0;
    }
    const std::string key = ClassKey(windowClass->lpszClassName);
    if (Classes().count(key) != 0) {
        return 0;
    }
    WNDCLASSA entry = *windowClass;
    // The caller's strings need not outlive the call.
    entry.lpszClassName = nullptr;
    entry.lpszMenuName = nullptr;
    Classes().emplace(key, entry);
    return nextAtom++;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (className == nullptr) {
        return nullptr;
    }
    const auto found = Classes().find(ClassKey(className));
    if (found == Classes().end()) {
        return nullptr;
    }
    QApplication* application = platform::GuiApplication();
    if (application == nullptr) {
        return nullptr;
    }
    FollowWindowSystem(application);

    auto window = std::make_unique<HWND__>();
    window->procedure = found->second.lpfnWndProc;
    window->classCursor = found->second.hCursor;
    window->widget = new platform::WindowWidget(window.get());
    QWidget* widget = window->widget;
    Qt::WindowFlags flags = Qt::Window;
    if ((style & WS_POPUP) != 0) {
        flags |= Qt::FramelessWindowHint;
    }
    if ((exStyle & WS_EX_TOPMOST) != 0) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    widget->setWindowFlags(flags);
    widget->setWindowTitle(QString::fromLatin1(windowName != nullptr ? windowName : ""));

    HWND handle = window.release();
    LiveWindows().insert(handle);
    ApplyCursor(handle);
    const QSize screen = platform::ScreenDeviceSize();
    if (x == 0 && y == 0 && width == screen.width() && height == screen.height()) {
        platform::CoverScreen(handle);
    } else {
        widget->setGeometry(LogicalWindowRect(x, y, width, height));
    }
    return handle;
}

BOOL ShowWindow(HWND window, int showCommand) {
    HWND__* live = Live(window);
    if (live == nullptr) {
        return FALSE;
    }
    QWidget* widget = live->widget;
    const BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        widget->hide();
        return wasVisible;
    }
    widget->show();
    if (live->coversScreen) {
        platform::CoverScreen(window);
    }
    // Without a window manager nothing activates a new window, and a window that is never
    // active never plays: ask for it.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        widget->raise();  // the offscreen platform has no stacking and says so
    }
    widget->activateWindow();
    // The window system tells of the window's exposure later; until Qt has heard of it, no
    // paint reaches the screen, and a flip right after the show must. Input stays with Qt
    // meanwhile, so nothing overtakes what the queue holds.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        platform::QueueInputMessage(window, WM_ACTIVATEAPP, 1, 0);
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window) {
    HWND__* live = Live(window);
    if (live == nullptr) {
        return FALSE;
    }
    if (live->widget->isVisible()) {
        live->widget->repaint();
    }
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    HWND__* live = Live(window);
    if (live == nullptr || live->destroying) {
        return FALSE;
    }
    live->destroying = true;
    platform::ForgetWindowMessages(window);
    live->widget->hide();
    live->procedure(window, WM_DESTROY, 0, 0);
    // What the procedure queued for its own window while going is dropped too.
    platform::ForgetWindowMessages(window);
    LiveWindows().erase(window);
    delete live->widget;
    delete live;
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::RecordDefaultHandlerCall(window, message, wParam, lParam);
    HWND__* live = Live(window);
    if (live == nullptr) {
        return 0;
    }
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SETCURSOR:
            SetCursor(live->classCursor);
            return 0;
        default:
            return 0;
    }
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr) {
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam != 0) {
        const auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    HWND__* live = Live(message->hwnd);
    if (live == nullptr) {
        return 0;
    }
    return live->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG* message) {
    // The program reads key-down messages only; no character messages are made.
    return message != nullptr && message->message == WM_KEYDOWN ? TRUE : FALSE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = currentCursor;
    currentCursor = cursor;
    if (cursor != previous) {
        for (HWND window : LiveWindows()) {
            ApplyCursor(window);
        }
    }
    return previous;
}

int GetSystemMetrics(int index) {
    // The screen is asked for through the application; without a display it has no size.
    if (platform::GuiApplication() == nullptr) {
        return 0;
    }
    const QSize screen = platform::ScreenDeviceSize();
    switch (index) {
        case SM_CXSCREEN:
            return screen.width();
        case SM_CYSCREEN:
            return screen.height();
        default:
            return 0;
    }
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    // Only the system's own icon exists; the program's module carries none.
    if (instance == nullptr && name == IDI_APPLICATION) {
        return &applicationIcon;
    }
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr && name == IDC_ARROW) {
        return &arrowCursor;
    }
    if (instance == nullptr && name == IDC_CROSS) {
        return &crossCursor;
    }
    return nullptr;
}
