// SPDX-License-Identifier: Apache-2.0
// Test seam for windows, the message queue and timers. Never called by the viewer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/user/window.h"

namespace platform::testing {

// Brings up the process's one application, as the first window, box or dialog would, so that
// a test can make sure of its display first. false when no display can be opened.
bool OpenApplication();

// Lets Qt deliver what is pending without waiting, then takes the next message the way
// GetMessageA would (WM_QUIT included). false when there is none.
bool PeekMessage(MSG* message);

// Makes the n-th SetTimer from now fail (1: the next one); 0 or less turns the seam off.
void FailSetTimer(long n);
// GetTickCount64 answers `ms` from now until the next hold or reset, so that what depends on
// the time between ticks (the pacing of playback, the rate shown when it falls behind) does
// not depend on how fast the test runs.
void HoldTickCount(uint64_t ms);
void ResetWindowSeam();

// From now until the next reset, DefWindowProcA keeps what it is asked; unwatched, it keeps
// nothing, so a long run of the program does not pile up its ticks.
void WatchDefaultHandler();
// What DefWindowProcA was asked while watched, oldest first (hwnd, message, wParam, lParam;
// the other fields zero).
const std::vector<MSG>& DefaultHandlerCalls();

// GetKeyState(VK_SHIFT) answers as if the input message handed out last had come with Shift
// down (or up), until the next input message or reset.
void HoldShift(bool down);
// GetKeyState(VK_CONTROL) likewise.
void HoldControl(bool down);

// The windows that exist now: created and not yet destroyed, in no particular order.
std::vector<HWND> LiveWindows();

// The period of a running timer in milliseconds; 0 when the window has no timer of that id.
UINT TimerPeriod(HWND window, UINT_PTR id);

}  // namespace platform::testing
