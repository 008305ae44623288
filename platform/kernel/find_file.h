// SPDX-License-Identifier: Apache-2.0
// Directory search: the entries of a pattern's directory whose names match its last component.
#pragma once

#include "platform/kernel/files.h"
#include "platform/types.h"

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;    // FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL
    CHAR cFileName[MAX_PATH];  // the entry's own (long) name, without its directory
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// Starts a search. `/` separates directories: the part of `fileName` up to its last `/` names
// the directory (the current directory when there is none; wildcards there are not expanded),
// the rest is matched against every entry's name: `*` any run of characters, `?` exactly one,
// other characters without regard to case (UTF-8 names compared character by character);
// `*.*` matches every name. Entries whose names start with a dot match like any other, and "."
// and ".." are among the entries as the system lists them. Fills `findData` with the first match
// and returns the search's handle; INVALID_HANDLE_VALUE when nothing matches
// (ERROR_FILE_NOT_FOUND) or the directory cannot be read (ERROR_PATH_NOT_FOUND and the like).
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);

// Fills `findData` with the search's next match. FALSE with ERROR_NO_MORE_FILES when there is
// none; an error while reading the directory ends the search the same way.
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);

// Ends a search from FindFirstFileA. FALSE for an invalid handle.
BOOL FindClose(HANDLE findFile);

namespace platform {

// The matching rule of FindFirstFileA, for a single name.
bool MatchesFindPattern(const char* pattern, const char* name);

}  // namespace platform
