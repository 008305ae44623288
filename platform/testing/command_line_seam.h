// SPDX-License-Identifier: Apache-2.0
// Test seam for GetCommandLineA. Never called by the viewer.
#pragma once

namespace platform::testing {

// Makes GetCommandLineA return a copy of `line` (a command line as the user could type it,
// quotes of any kind included) until ResetCommandLine.
void SetCommandLine(const char* line);
void ResetCommandLine();

}  // namespace platform::testing
