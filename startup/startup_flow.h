// SPDX-License-Identifier: Apache-2.0
// The program from its command line to its exit code: view defaults, argument vector, the
// chooser when no sequence is named, the stored intensity, the player, the message loop.
#pragma once

#include "platform/types.h"

// Runs the whole program on the calling thread and returns the process exit code: the quit
// message's code (0) when the player ended by its window being destroyed; 0 when the user
// cancelled the chooser or the size question, or confirmed the chooser without a path; 1 when
// nothing could be shown: no display, the player could not start (the user has been told why
// in a box, and the reason goes to standard error as one line), or memory ran out while
// taking the chosen paths.
int RunStartup(HINSTANCE instance, int showCommand);

// Dispatches the thread's messages until the quit message; returns its code, or 1 when the
// queue fails (GetMessageA answers -1) before a quit message arrives.
int RunMessageLoop();
