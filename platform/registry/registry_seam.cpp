// SPDX-License-Identifier: Apache-2.0
#include "platform/testing/registry_seam.h"

#include "platform/registry/registry_storage_internal.h"

namespace platform::testing {

// Passes each call straight to the registry storage code, so tests get the paths a save itself
// uses.
std::string RegistryDirectory() {
    return platform::registry::RegistryDirectory();
}

std::string RegistryFilePath() {
    return platform::registry::RegistryFilePath();
}

// Process-wide until reset; a save already waiting keeps its deadline, and 0 means a single try.
void SetRegistryLockWait(int milliseconds) {
    platform::registry::SetLockWait(milliseconds);
}

void ResetRegistryLockWait() {
    platform::registry::SetLockWait(platform::registry::kLockWaitMilliseconds);
}

}  // namespace platform::testing
