// SPDX-License-Identifier: Apache-2.0
// Window classes and windows, the thread's message queue and loop, window timers, the cursor
// and the screen's metrics. A window is a top-level Qt widget; its events arrive as messages.
#pragma once

#include "platform/types.h"

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u

// Window styles; the dialog templates carry the child and frame ones.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_CAPTION 0x00C00000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_STATICEDGE 0x00020000u

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

#define WM_DESTROY 0x0002u
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_ACTIVATEAPP 0x001Cu
#define WM_SETCURSOR 0x0020u
#define WM_KEYDOWN 0x0100u
#define WM_TIMER 0x0113u
// The pointer: lParam holds x in its low word and y in its high word, both signed, in client
// pixels (device pixels); wParam the buttons held (MK_LBUTTON). WM_MOUSEWHEEL carries the
// turn in wParam's high word, signed, in multiples of WHEEL_DELTA a notch (away from the user
// positive), and the pointer in screen pixels.
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_MOUSEWHEEL 0x020Au
#define MK_LBUTTON 0x0001u
#define WHEEL_DELTA 120
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(static_cast<WORD>((lp)&0xFFFF))))
#define GET_Y_LPARAM(lp) \
    (static_cast<int>(static_cast<short>(static_cast<WORD>(((lp) >> 16) & 0xFFFF))))
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<short>(static_cast<WORD>(((wp) >> 16) & 0xFFFF)))

#define VK_BACK 0x08
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21  // Page Up
#define VK_NEXT 0x22   // Page Down
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_NUMPAD0 0x60   // the keypad's digits, 0x60 to 0x69
#define VK_ADD 0x6B       // numeric keypad plus
#define VK_SUBTRACT 0x6D  // numeric keypad minus
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F12 0x7B
#define VK_OEM_PLUS 0xBB    // the main keyboard's plus/equals key
#define VK_OEM_COMMA 0xBC   // the comma/less-than key
#define VK_OEM_MINUS 0xBD   // the main keyboard's minus key
#define VK_OEM_PERIOD 0xBE  // the full stop/greater-than key
#define VK_OEM_4 0xDB       // the [ key
#define VK_OEM_6 0xDD       // the ] key
// Letters and digits are their upper-case ASCII codes ('T' is 0x54).

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_CROSS MAKEINTRESOURCEA(32515)

// Registers a class by name; 0 when the name is taken or the structure is incomplete.
ATOM RegisterClassA(const WNDCLASSA* windowClass);

// Creates a top-level window of a registered class; null when the class is unknown or no
// display can be opened (one line on standard error then). WS_POPUP windows are frameless.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
// Delivers WM_DESTROY to the window procedure before it returns; the window's timers end.
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Waits for the next message of the thread: posted messages first, then input, then WM_TIMER
// (at most one pending tick per timer). Returns 0 on WM_QUIT, whose wParam is the exit code;
// -1 when nothing is queued and, without a display, nothing ever could be.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// The state of a key as of the input message handed out last: the high bit set while it was
// down. Only VK_SHIFT and VK_CONTROL are followed; every other key reads as up.
SHORT GetKeyState(int virtualKey);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Starts (or restarts, for the same window and id) a precise timer; returns the id, 0 on
// failure (no such window, id 0 on a window, no display). Periods below 10 ms count as 10.
// Without a procedure each expiry arrives as WM_TIMER with wParam = id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
// Milliseconds on a clock that only ever goes forward (not the time of day): what playback is
// paced by.
uint64_t GetTickCount64();

// A null cursor hides the pointer over the program's windows. Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
int GetSystemMetrics(int index);
// The program carries no icon; the system's arrow and cross are the cursors it asks for.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
