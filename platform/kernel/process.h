// SPDX-License-Identifier: Apache-2.0
// The process itself: its arguments as the system handed them to main, and its module handle.
#pragma once

#include "platform/types.h"

// Hands the platform layer the program's argv. main calls it first; the command line, the
// window system connection and the module handle are all derived from it. The arrays must
// stay valid for the life of the process (they are main's own).
void SetProcessArguments(int argc, char** argv);

// The arguments given to SetProcessArguments; argc 0 and a one-entry empty argv before it.
int ProcessArgumentCount();
char** ProcessArguments();

// The program's one module. Never null; the name must be null (the program's own module).
HMODULE GetModuleHandleA(LPCSTR moduleName);
