// SPDX-License-Identifier: Apache-2.0
// Test seam for the registry: where its file is, and how long a save waits for the lock. The file
// follows XDG_CONFIG_HOME, which tests point at a folder of their own. Never called by the viewer.
#pragma once

#include <string>

namespace platform::testing {

// The folder of the registry file and the file itself, worked out from the environment now.
std::string RegistryDirectory();
std::string RegistryFilePath();

// How long a save waits for another program's lock before it gives up; and back to the
// program's own bound (3000 ms).
void SetRegistryLockWait(int milliseconds);
void ResetRegistryLockWait();

}  // namespace platform::testing
