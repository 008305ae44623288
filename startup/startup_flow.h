// The program from its command line to its exit code: view defaults, argument vector, the
// chooser when no sequence is named, the stored intensity, the player, the message loop.
#pragma once

#include "platform/types.h"

// Runs the whole program on the calling thread and returns the process exit code: the quit
// message's code (0) when the player ended by its window being destroyed; 0 when it could not
// start (the user has been told why), or the chooser was cancelled or confirmed without a
// path; 1 when no sequence was named and the dialog framework could not come up (no
// display), or memory ran out while taking the chosen paths.
int RunStartup(HINSTANCE instance, int showCommand);

// Dispatches the thread's messages until the quit message; returns its code, or 1 when the
// queue fails (GetMessageA answers -1) before a quit message arrives.
int RunMessageLoop();
