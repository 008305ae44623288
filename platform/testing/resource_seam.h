// SPDX-License-Identifier: Apache-2.0
// Test seam for the program's resources. Never called by the viewer.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace platform::testing {

// From now on FindResourceA finds `size` bytes at `data` (which must outlive the override)
// for this type and name, in place of the program's own resource.
void OverrideResource(LPCSTR type, LPCSTR name, const void* data, size_t size);
// From now on FindResourceA finds nothing for this type and name.
void HideResource(LPCSTR type, LPCSTR name);
// Back to the program's own resources.
void ResetResourceSeam();

}  // namespace platform::testing
