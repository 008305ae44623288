// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/find_file.h"
#include "platform/kernel/memory.h"
#include "startup/wildcard_expansion.h"

namespace {
// The one search in progress, kept between calls of FindMatchingFile. INVALID_HANDLE_VALUE means
// there is none.
HANDLE search = INVALID_HANDLE_VALUE;
// Made at the first search and reused by every later one of the same build.
WIN32_FIND_DATAA* findData = nullptr;

void CloseSearch() {
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        search = INVALID_HANDLE_VALUE;
    }
}

}  // namespace

// A pattern starts a new search; null asks for the next match of the current one. TRUE with a null
// name means no more matches, and FALSE only that memory ran out. The name points into findData,
// so it must be copied before the next call overwrites it.
BOOL FindMatchingFile(LPCSTR pattern, LPCSTR* name) {
    *name = nullptr;
    if (pattern != nullptr) {
        CloseSearch();
        if (findData == nullptr) {
            findData = static_cast<WIN32_FIND_DATAA*>(LocalAlloc(LMEM_FIXED, sizeof *findData));
            if (findData == nullptr) {
                return FALSE;
            }
        }
        search = FindFirstFileA(pattern, findData);
        if (search == INVALID_HANDLE_VALUE) {
            return TRUE;
        }
    } else {
        if (search == INVALID_HANDLE_VALUE) {
            return TRUE;
        }
        if (!FindNextFileA(search, findData)) {
            CloseSearch();
            return TRUE;
        }
    }
    *name = findData->cFileName;
    return TRUE;
}

void EndFileSearch() {
    CloseSearch();
    // LocalFree returns null on success, so the next build allocates its buffer anew.
    findData = static_cast<WIN32_FIND_DATAA*>(LocalFree(findData));
}
