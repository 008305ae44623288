// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_store.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kMakerKey = "Software\\Marendt";
constexpr const char* kProgramName = "Tovelix";
constexpr const char* kIntensityValue = "Intensity";

}  // namespace

// Sets *key to null before anything can fail, so each early return leaves the caller without a
// handle to close. At both levels an existing key is opened and creation is the fallback.
LONG OpenSettingsKey(HKEY* key) {
    *key = nullptr;
    // The maker's key is made sure of first; its handle is not needed beyond that.
    HKEY makerKey = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, kMakerKey, &makerKey) != ERROR_SUCCESS) {
        const LONG created = RegCreateKeyA(HKEY_CURRENT_USER, kMakerKey, &makerKey);
        if (created != ERROR_SUCCESS) {
            return created;
        }
    }
    // Closed on either path, opened or created, since the next step names the program's key from
    // HKEY_CURRENT_USER again.
    RegCloseKey(makerKey);

    const std::string programKey = std::string(kMakerKey) + "\\" + kProgramName;
    HKEY opened = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, programKey.c_str(), &opened) == ERROR_SUCCESS) {
        *key = opened;
        return ERROR_SUCCESS;
    }
    const LONG created = RegCreateKeyA(HKEY_CURRENT_USER, programKey.c_str(), &opened);
    if (created == ERROR_SUCCESS) {
        *key = opened;
    }
    return created;
}

LONG LoadIntensity(HKEY key, uint16_t* intensityShift) {
    // Data shorter than four bytes leaves the rest of the buffer 0; longer data fails.
    BYTE buffer[4] = {0, 0, 0, 0};
    DWORD size = sizeof buffer;
    // size goes in as the capacity of the buffer, which is how longer data comes back as an error
    // instead of overrunning it. The type is not asked for.
    const LONG result = RegQueryValueExA(key, kIntensityValue, nullptr, nullptr, buffer, &size);
    // The cast drops the high half before the clamp: a stored 65539 (65536 + 3) gives 3, while 9
    // gives 7.
    const uint16_t stored =
        result == ERROR_SUCCESS ? static_cast<uint16_t>(platform::DwordFromBytes(buffer, 4)) : 0;
    *intensityShift = std::min(stored, maxStoredIntensity);
    return result;
}

LONG SaveIntensity(HKEY key, uint16_t intensityShift) {
    BYTE data[4];
    // Widened to the four bytes a REG_DWORD takes. Nothing is clamped here; LoadIntensity does
    // that on the way back.
    platform::DwordToBytes(intensityShift, data);
    return RegSetValueExA(key, kIntensityValue, 0, REG_DWORD, data, sizeof data);
}
