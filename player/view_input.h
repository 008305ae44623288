// SPDX-License-Identifier: Apache-2.0
// Moving about the picture: pan and zoom from the keys and the mouse. Where the picture lies is
// render/placement.h's; this turns input into placements and shows the result.
#pragma once

#include "platform/types.h"

// Shift+Left, Shift+Right, Shift+Up, Shift+Down: the picture moved that way by an eighth of the
// page, never past its edges.
void PanByKey(HWND window, WPARAM key);
// The main keyboard's + (=) and -: one zoom step in (`steps` > 0) or out about the page's
// centre.
void ZoomAboutCentre(HWND window, int steps);

// WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP and WM_MOUSEWHEEL with their parameters. A drag
// with the left button moves the picture with the pointer; the wheel zooms about the pointer.
// A move shows the pointer as a cross until it has been still for pointerHideMs.
void HandleMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The pointer: hidden until the mouse moves, so that a still mouse leaves the picture alone;
// then a cross, hidden again when window timer pointerTimerId runs out.
constexpr UINT_PTR pointerTimerId = 3;
constexpr UINT pointerHideMs = 2000;
// The answer to WM_SETCURSOR: the cross while the pointer shows, else none.
void SetPlayerCursor();
// Window timer pointerTimerId: the mouse has been still long enough.
void HidePointer(HWND window);
