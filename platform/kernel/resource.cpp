#include "platform/kernel/resource.h"

#include <strings.h>

#include <vector>

#include "platform/kernel/process.h"
#include "platform/testing/resource_seam.h"

namespace {

struct Override {
    LPCSTR type;
    LPCSTR name;
    bool hidden;
    platform::ProgramResource resource;
};

struct Registered {
    const platform::ProgramResource* first = nullptr;
    size_t count = 0;
};

Registered& ProgramTable() {
    static Registered table;
    return table;
}

std::vector<Override>& Overrides() {
    static std::vector<Override> overrides;
    return overrides;
}

// Zero bytes still need a pointer that LockResource can hand out.
const unsigned char emptyData[1] = {0};

bool SameIdentifier(LPCSTR left, LPCSTR right) {
    const bool leftIsNumber = IS_INTRESOURCE(left);
    if (leftIsNumber != IS_INTRESOURCE(right)) {
        return false;
    }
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
    const auto& overrides = Overrides();
    for (auto it = overrides.rbegin(); it != overrides.rend(); ++it) {
        if (SameIdentifier(it->type, type) && SameIdentifier(it->name, name)) {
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

namespace platform::testing {

void OverrideResource(LPCSTR type, LPCSTR name, const void* data, size_t size) {
    Overrides().push_back({type, name, false, {type, name, data, static_cast<DWORD>(size)}});
}

void HideResource(LPCSTR type, LPCSTR name) {
    Overrides().push_back({type, name, true, {type, name, nullptr, 0}});
}

void ResetResourceSeam() {
    Overrides().clear();
}

}  // namespace platform::testing
