// SPDX-License-Identifier: Apache-2.0
// The start-up of `tovelix --compare`: the two paths from the command line, with wildcards
// expanded as the viewer expands them, and the options, handed to the comparison.
#pragma once

#include <cstdio>

#include "startup/options.h"

// Expects SetProcessArguments to hold the program name and the paths (the options taken off).
// Exactly two paths must remain after the expansion. Returns the exit status (0, 1 or 2).
int RunCompareCommand(const ProgramOptions& options, std::FILE* out, std::FILE* err);
