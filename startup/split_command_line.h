// SPDX-License-Identifier: Apache-2.0
// Splitting the command line into arguments by the platform's quoting rules.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct SplitCounts {
    int32_t slots;     // one per argument (the program name included) and one for the null slot
    size_t textBytes;  // markers, texts and terminators
};

// Splits `line`. With `table` and `text` both null it only counts; with both given (sized by a
// counting pass over the same line) it also fills them: table[i] points at argument i's marker
// byte in `text` (the argument's first byte as it stood on the line, so a quote exactly when it
// began with one), followed by its text and a zero byte, and the last slot is null.
//
// The program name (always there, empty for an empty line) runs to the next quote when it
// starts with one, else to the first space or tab; nothing inside it is an escape. Every other
// argument is split at spaces and tabs outside quotes; 2n backslashes before a quote give n and
// the quote toggles quoting, 2n+1 give n and a literal quote; inside quotes a doubled quote
// gives one quote and ends the quoted stretch; backslashes before any other byte are literal.
SplitCounts SplitCommandLine(LPCSTR line, char** table, char* text);
