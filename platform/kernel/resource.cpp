// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/resource.h"

#include <strings.h>

#include <vector>

#include "platform/kernel/kernel_seam_internal.h"
#include "platform/kernel/process.h"

namespace {

// Finds the program's resources by type and name, looking through the overrides before the
// registered table. FindResourceA returns the address of the matching ProgramResource as its
// handle, LoadResource passes the same pointer on under another type, and LockResource and
// SizeofResource cast it back to read the entry. Nothing is copied, so a handle holds only as long
// as its entry stays in place.
struct Registered {
    const platform::ProgramResource* first = nullptr;
    size_t count = 0;
};

// Until RegisterProgramResources has run, the count is 0 and a lookup in the table finds nothing.
Registered& ProgramTable() {
    static Registered table;
    return table;
}

// Zero bytes still need a pointer that LockResource can hand out.
const unsigned char emptyData[1] = {0};

bool SameIdentifier(LPCSTR left, LPCSTR right) {
    const bool leftIsNumber = IS_INTRESOURCE(left);
    if (leftIsNumber != IS_INTRESOURCE(right)) {
        return false;
    }
    // A small integer travels in the pointer itself and must not be read as text, so strcasecmp
    // runs only when both sides are texts. The number 5 and the text "5" therefore never match.
    if (leftIsNumber) {
        return left == right;
    }
    return strcasecmp(left, right) == 0;
}

bool IsProgramModule(HMODULE module) {
    return module == nullptr || module == GetModuleHandleA(nullptr);
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!IsProgramModule(module) || name == nullptr || type == nullptr) {
        return nullptr;
    }
    // The latest override of a resource wins.
    const auto& overrides = platform::ResourceOverrides();
    for (auto it = overrides.rbegin(); it != overrides.rend(); ++it) {
        if (SameIdentifier(it->type, type) && SameIdentifier(it->name, name)) {
            // A hidden entry ends the search at once, so neither an older override nor the table
            // can supply the resource.
            return it->hidden ? nullptr
                              : reinterpret_cast<HRSRC>(
                                    const_cast<platform::ProgramResource*>(&it->resource));
        }
    }
    const Registered& table = ProgramTable();
    for (size_t i = 0; i < table.count; ++i) {
        const platform::ProgramResource& resource = table.first[i];
        if (SameIdentifier(resource.type, type) && SameIdentifier(resource.name, name)) {
            return reinterpret_cast<HRSRC>(const_cast<platform::ProgramResource*>(&resource));
        }
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    if (!IsProgramModule(module)) {
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL data) {
    if (data == nullptr) {
        return nullptr;
    }
    const auto* resource = reinterpret_cast<const platform::ProgramResource*>(data);
    const void* bytes =
        resource->size == 0 || resource->data == nullptr ? emptyData : resource->data;
    return const_cast<void*>(bytes);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    if (!IsProgramModule(module) || resource == nullptr) {
        return 0;
    }
    return reinterpret_cast<const platform::ProgramResource*>(resource)->size;
}

namespace platform {

void RegisterProgramResources(const ProgramResource* first, size_t count) {
    ProgramTable() = {first, count};
}

}  // namespace platform
