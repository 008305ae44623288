// SPDX-License-Identifier: Apache-2.0
// The program's arguments: the process command line split by the quoting rules, with
// unquoted wildcard patterns that name no file replaced by the sorted names of their matches.
#pragma once

#include "platform/types.h"

struct ArgumentVector {
    int32_t count = 0;         // entries before the closing null entry
    char** entries = nullptr;  // entry 0 the program, then the arguments; null-terminated
};

extern ArgumentVector argumentVector;

// Fills argumentVector from GetCommandLineA, expanding patterns unless `expandPatterns` is false
// (the paths followed "--"). FALSE only when memory ran out; the vector is
// then consistent (every entry a plain text) but may lack the expansions not yet made.
// If the split itself could not be allocated, the vector is empty (count 0, no table).
// A vector built before is released first.
BOOL BuildArgumentVector(bool expandPatterns = true);

// Appends a copy of `text` as the last entry (entry 0 when the vector is empty), keeping the
// null entry after it; for the paths chosen when the command line names none. FALSE when
// memory ran out, with the vector as it was.
BOOL AppendArgumentCopy(LPCSTR text);

// Frees every block the vector holds and empties it. The vector normally lives until the
// process ends; this is for a second build and for leak checks.
void ReleaseArgumentVector();
