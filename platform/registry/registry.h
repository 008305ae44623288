// SPDX-License-Identifier: Apache-2.0
// The current user's registry, kept in one text file: $XDG_CONFIG_HOME/tovelix/user.reg
// (~/.config/tovelix/user.reg without it), in the REGEDIT4 form of registry_file_internal.h.
//
// Key and value names compare without regard to case. A handle reads the key's values from the
// file when it is opened and sees that snapshot plus what it set itself; what it set reaches the
// file when it is closed, merged into the file's content of that moment, so writers of other
// values (other handles, other processes) keep theirs. The file is replaced whole each time, so
// a crash never leaves it half-written; a damaged file is read as far as it can be. Nothing is
// shown on failure: the calls return the error code. Only HKEY_CURRENT_USER exists; its
// predefined handle serves as the root for opening keys (open "" to read its own values).
#pragma once

#include "platform/error_codes.h"
#include "platform/types.h"

typedef HKEY* PHKEY;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_BINARY 3u
#define REG_DWORD 4u

namespace platform {

// The data of a REG_DWORD: four bytes, least significant first.
inline void DwordToBytes(DWORD value, BYTE* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

// The number in the first `size` bytes (at most four are read) of such data; missing high bytes
// count as 0.
inline DWORD DwordFromBytes(const BYTE* bytes, size_t size) {
    DWORD value = 0;
    for (size_t i = 0; i < size && i < 4; ++i) {
        value |= static_cast<DWORD>(bytes[i]) << (8 * i);
    }
    return value;
}

}  // namespace platform

// Opens an existing key below `key` (a new handle to `key` itself for a null or empty name).
// ERROR_FILE_NOT_FOUND when it does not exist, ERROR_INVALID_PARAMETER for a name with an empty
// component or a control byte, ERROR_READ_FAULT or ERROR_ACCESS_DENIED when the file cannot be
// read. On failure *result is null.
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Opens the key, creating it and every missing key on the way. Creating writes the file at
// once; a folder that cannot be made or written gives its error code and no handle.
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Reads a value. On entry *dataSize is the capacity of `data`; on success it holds the bytes
// stored. Data larger than the capacity gives ERROR_MORE_DATA with the needed size in
// *dataSize. `type`, `data` and `dataSize` may each be null.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
// Sets a value in the handle's view; the file sees it when the handle is closed. A null name is
// the default value; names with a control byte are refused (ERROR_INVALID_PARAMETER).
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
// Closes the handle; the values it set reach the file here. The handle is gone even when that
// fails, and the failure's error code (ERROR_ACCESS_DENIED, ERROR_WRITE_FAULT, ...) is returned
// with the file as it was: ERROR_LOCK_VIOLATION when another program's save kept the file for a
// few seconds (said on standard error), ERROR_FILE_NOT_FOUND when the file is a symbolic link
// that leads nowhere.
LONG RegCloseKey(HKEY key);
