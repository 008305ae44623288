// SPDX-License-Identifier: Apache-2.0
// The resource seam: resources put before the program's own.
#include "platform/testing/resource_seam.h"

#include "platform/kernel/kernel_seam_internal.h"

namespace platform {

// Keeps the overrides in one vector, which FindResourceA searches from its newest entry back.
// Entries hold the caller's pointers, not copies. Adding or clearing entries can invalidate
// handles into the vector, so look resources up again after a change.
std::vector<ResourceOverride>& ResourceOverrides() {
    static std::vector<ResourceOverride> overrides;
    return overrides;
}

}  // namespace platform

namespace platform::testing {

void OverrideResource(LPCSTR type, LPCSTR name, const void* data, size_t size) {
    platform::ResourceOverrides().push_back(
        {type, name, false, {type, name, data, static_cast<DWORD>(size)}});
}

void HideResource(LPCSTR type, LPCSTR name) {
    platform::ResourceOverrides().push_back({type, name, true, {type, name, nullptr, 0}});
}

void ResetResourceSeam() {
    platform::ResourceOverrides().clear();
}

}  // namespace platform::testing
