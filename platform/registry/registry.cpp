// SPDX-License-Identifier: Apache-2.0
// HKEY_CURRENT_USER is the file user.reg in the registry folder (registry_storage_internal.h), in
// the REGEDIT4 text form (registry_file_internal.h). A handle holds the key's values as the file
// had them when the key was opened, plus what was set through the handle; closing the handle merges
// just those set values into the file's current content, so two handles (or two processes)
// that set different values never undo each other. Creating a key writes it at once.
#include "platform/registry/registry.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "platform/registry/registry_file_internal.h"
#include "platform/registry/registry_storage_internal.h"

namespace {

using platform::registry::KeyMap;
using platform::registry::NameLess;
using platform::registry::ParsedRegistry;
using platform::registry::RegistryValue;
using platform::registry::ValueMap;

constexpr const char* kRootName = "HKEY_CURRENT_USER";

struct OpenKey {
    std::string path;  // root included
    ValueMap values;   // the snapshot with this handle's own changes
    ValueMap changes;  // what this handle set, to be merged on close
};

// Handles are checked against the live ones, so a stale or foreign handle is refused rather
// than followed. The table is guarded; a handle itself is used by one thread at a time.
std::mutex handlesMutex;
std::set<OpenKey*> liveHandles;

bool IsRoot(HKEY key) {
    return key == HKEY_CURRENT_USER;
}

// The handle's key path, or null for a handle that is not open.
const std::string* PathOf(HKEY key) {
    static const std::string root = kRootName;
    if (IsRoot(key)) {
        return &root;
    }
    std::lock_guard<std::mutex> guard(handlesMutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    return liveHandles.count(open) != 0 ? &open->path : nullptr;
}

OpenKey* Lookup(HKEY key) {
    std::lock_guard<std::mutex> guard(handlesMutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    return liveHandles.count(open) != 0 ? open : nullptr;
}

// The key exists when it has a line of its own or a descendant has one.
bool KeyExists(const KeyMap& keys, const std::string& path) {
    if (keys.count(path) != 0) {
        return true;
    }
    const std::string prefix = path + "\\";
    const auto next = keys.lower_bound(prefix);
    return next != keys.end() &&
           platform::registry::NamesEqual(next->first.substr(0, prefix.size()), prefix);
}

// Joins a sub key to its parent's path; false for a name no key line can hold.
bool ChildPath(HKEY key, LPCSTR subKey, std::string* path) {
    const std::string* parent = PathOf(key);
    if (parent == nullptr) {
        return false;
    }
    *path = *parent;
    if (subKey != nullptr && subKey[0] != '\0') {
        *path += "\\";
        *path += subKey;
    }
    return platform::registry::ValidKeyPath(*path);
}

LONG HandOut(std::string path, const ValueMap* values, PHKEY result) {
    auto* open = new OpenKey{std::move(path), values != nullptr ? *values : ValueMap(), {}};
    std::lock_guard<std::mutex> guard(handlesMutex);
    liveHandles.insert(open);
    *result = reinterpret_cast<HKEY>(open);
    return ERROR_SUCCESS;
}

const ValueMap* ValuesOf(const KeyMap& keys, const std::string& path) {
    const auto found = keys.find(path);
    return found != keys.end() ? &found->second : nullptr;
}

LONG OpenOrCreate(HKEY key, LPCSTR subKey, PHKEY result, bool create) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    if (PathOf(key) == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    std::string path;
    if (!ChildPath(key, subKey, &path)) {
        return ERROR_INVALID_PARAMETER;
    }
    ParsedRegistry registry;
    LONG status = platform::registry::ReadRegistry(&registry);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (KeyExists(registry.keys, path) || platform::registry::NamesEqual(path, kRootName)) {
        return HandOut(path, ValuesOf(registry.keys, path), result);
    }
    if (!create) {
        return ERROR_FILE_NOT_FOUND;
    }
    ValueMap snapshot;
    status = platform::registry::UpdateRegistry([&](KeyMap& keys) {
        // Every key on the way below the root gets a line of its own, as regedit lists them.
        for (size_t end = path.find('\\', std::strlen(kRootName) + 1); end != std::string::npos;
             end = path.find('\\', end + 1)) {
            keys[path.substr(0, end)];
        }
        snapshot = keys[path];
    });
    if (status != ERROR_SUCCESS) {
        return status;
    }
    return HandOut(path, &snapshot, result);
}

bool ValidValueName(LPCSTR name) {
    for (const char* c = name; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20) {
            return false;
        }
    }
    return true;
}

}  // namespace

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    try {
        return OpenOrCreate(key, subKey, result, false);
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    try {
        return OpenOrCreate(key, subKey, result, true);
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    const OpenKey* open = Lookup(key);
    if (open == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    const auto found = open->values.find(std::string_view(valueName != nullptr ? valueName : ""));
    if (found == open->values.end()) {
        return ERROR_FILE_NOT_FOUND;
    }
    const RegistryValue& value = found->second;
    if (type != nullptr) {
        *type = value.type;
    }
    if (dataSize == nullptr) {
        return ERROR_SUCCESS;
    }
    const auto size = static_cast<DWORD>(value.data.size());
    if (data != nullptr && size > *dataSize) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr && size > 0) {
        std::memcpy(data, value.data.data(), size);
    }
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    const char* name = valueName != nullptr ? valueName : "";
    if ((data == nullptr && dataSize != 0) || !ValidValueName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    OpenKey* open = Lookup(key);
    if (open == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    try {
        RegistryValue value{type, data != nullptr
                                      ? std::string(reinterpret_cast<const char*>(data), dataSize)
                                      : std::string()};
        open->changes[name] = value;
        open->values[name] = std::move(value);
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (IsRoot(key)) {
        return ERROR_SUCCESS;
    }
    OpenKey* open = nullptr;
    {
        std::lock_guard<std::mutex> guard(handlesMutex);
        open = reinterpret_cast<OpenKey*>(key);
        if (liveHandles.erase(open) == 0) {
            return ERROR_INVALID_HANDLE;
        }
    }
    LONG status = ERROR_SUCCESS;
    if (!open->changes.empty()) {
        try {
            status = platform::registry::UpdateRegistry([open](KeyMap& keys) {
                ValueMap& stored = keys[open->path];
                for (const auto& [name, value] : open->changes) {
                    stored[name] = value;
                }
            });
        } catch (const std::bad_alloc&) {
            status = ERROR_OUTOFMEMORY;
        }
    }
    delete open;
    return status;
}
