// The program's arguments: the process command line split by the quoting rules, with
// unquoted wildcard patterns replaced by the sorted names of their matches.
#pragma once

#include "platform/types.h"

struct ArgumentVector {
    int32_t count = 0;         // entries before the closing null entry
    char** entries = nullptr;  // entry 0 the program, then the arguments; null-terminated
};

extern ArgumentVector argumentVector;

// Fills argumentVector from GetCommandLineA. FALSE only when memory ran out; the vector is
// then consistent (every entry a plain text) but may lack the expansions not yet made.
BOOL BuildArgumentVector();
