// SPDX-License-Identifier: Apache-2.0
// The process command line, as one text rebuilt from the arguments main received.
#pragma once

#include <string>

#include "platform/types.h"

// The command line: the program name and the arguments of SetProcessArguments, joined by single
// spaces. Each argument is quoted exactly where the command-line splitting rules need it (an
// empty argument, white space, a quote, backslashes before a quote), so that splitting the line
// gives back every argument unchanged. A quoted stretch opens only at the first space or tab of
// an argument, so an argument keeps its own first byte unless it is empty or starts with white
// space: one that holds `*` or `?` is then expanded by the viewer like an unquoted one.
// The text stays valid and unchanged until SetProcessArguments is called again.
LPSTR GetCommandLineA();

namespace platform {

// The rebuilding rule of GetCommandLineA for any argv. The program name has rules of its own:
// it is quoted as a whole when it holds white space or starts with a quote, and nothing inside
// it can be escaped. A program name that holds a quote besides white space, or starts with one,
// therefore cannot be written at all: its quotes are dropped (no file name of the platform the
// rules come from holds one).
std::string BuildCommandLine(int argc, char* const* argv);

}  // namespace platform
