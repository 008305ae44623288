// The current user's registry, kept in one text file (see registry.cpp for where and how).
#pragma once

#include "platform/types.h"

typedef HKEY* PHKEY;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_WRITE_FAULT 29L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_BINARY 3u
#define REG_DWORD 4u

// Opens an existing key below `key`; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Opens the key, creating it and every missing key on the way.
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Reads a value. On entry *dataSize is the capacity of `data`; on success it holds the bytes
// stored. Data larger than the capacity gives ERROR_MORE_DATA with the needed size in
// *dataSize. `type`, `data` and `dataSize` may each be null.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
// Closes the handle; the key's changes reach the file here.
LONG RegCloseKey(HKEY key);
