// SPDX-License-Identifier: Apache-2.0
// What the other services of the layer need of a window: its widget (the owner of a message
// box, the surface of the full-screen display) and the screen it lives on. Internal to
// platform/: the viewer never sees Qt.
#pragma once

#include <QRegion>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/user/window.h"

class QPainter;

namespace platform {

// The top-level widget behind a window. Its events become entries of the thread's queue;
// nothing of the program runs inside a Qt event handler.
class WindowWidget final : public QWidget {
  public:
    explicit WindowWidget(HWND window);

    // Paints `area` (logical pixels) of the widget when set; the display does this for its
    // window. Without it the widget paints nothing at all: a window has no background of its
    // own.
    std::function<void(QPainter& painter, const QRegion& area)> paintContent;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    HWND window;
};

// The widget of a live window; nullptr for anything else (null, destroyed, never created).
WindowWidget* WidgetOfWindow(HWND window);

// The primary screen's size in device pixels; 0 x 0 without a display.
QSize ScreenDeviceSize();

// Gives the window the whole screen: frameless, the screen's geometry set explicitly (a bare X
// server without a window manager sizes nothing by itself) and the full-screen state where a
// window system acts on it.
void CoverScreen(HWND window);

// Queues a message that came from the window system (keys, activation, pointer); handed out
// after posted messages and before timer ticks. Shift's and Ctrl's state go with it, for
// GetKeyState: as given, or the application's at the moment of queueing.
void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool shiftDown,
                       bool controlDown);

// The virtual-key code of a key event; 0 for a key the program has no code for.
WPARAM VirtualKeyOf(const QKeyEvent& event);

// For the window seam: the next message of any kind, as GetMessageA would take it, without
// waiting; a timer's period (0: no such timer); SetTimer calls left until the one that fails
// (0: none fails); DefWindowProcA's requests, kept while the seam watches.
bool TakeAnyMessage(MSG* message);
UINT TimerPeriodOf(HWND window, UINT_PTR id);
long& SetTimersUntilFailure();
// GetTickCount64's answer while the seam holds the clock; std::nullopt: the real clock.
std::optional<uint64_t>& HeldTickCount();
bool& ShiftDownNow();
bool& ControlDownNow();
void RecordDefaultHandlerCall(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// For the window seam: every window created and not yet destroyed, in no particular order.
std::vector<HWND> LiveWindowList();

// Part of DestroyWindow: the window's timers end and nothing queued for it is handed out.
void ForgetWindowMessages(HWND window);

}  // namespace platform
