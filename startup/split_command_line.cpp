// SPDX-License-Identifier: Apache-2.0
#include "startup/split_command_line.h"

namespace {

// Cuts a command line into a table of pointers and one block of text. A caller first runs
// SplitCommandLine without buffers to learn the sizes, then again on the same line to fill them;
// startEntry and put advance the counts either way and write only when filling. The program name
// is read first by simpler rules, then a loop takes the other arguments.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

SplitCounts SplitCommandLine(LPCSTR line, char** table, char* text) {
    const bool fill = table != nullptr && text != nullptr;
    int32_t slots = 0;
    size_t bytes = 0;
    // Both passes walk the same code, so their counts cannot drift apart.
    auto startEntry = [&] {
        if (fill) {
            table[slots] = text + bytes;
        }
        ++slots;
    };
    auto put = [&](char c) {
        if (fill) {
            text[bytes] = c;
        }
        ++bytes;
    };
    auto putBackslashes = [&](size_t n) {
        for (size_t k = 0; k < n; ++k) {
            put('\\');
        }
    };

    const char* p = line != nullptr ? line : "";
    startEntry();
    put(*p);
    if (*p == '"') {
        ++p;
        while (*p != 0 && *p != '"') {
            put(*p++);
        }
        if (*p == '"') {
            ++p;
        }
    } else {
        while (*p != 0 && !IsBlank(*p)) {
            put(*p++);
        }
        if (IsBlank(*p)) {
            ++p;
        }
    }
    put(0);

    for (;;) {
        while (IsBlank(*p)) {
            ++p;
        }
        if (*p == 0) {
            break;
        }
        startEntry();
        // The marker is an extra byte and `p` does not move, so the same byte is read again as
        // text: "ab" stores a, a, b and zero.
        put(*p);
        bool quoted = false;
        for (;;) {
            size_t backslashes = 0;
            while (*p == '\\') {
                ++backslashes;
                ++p;
            }
            bool copy = true;
            if (*p == '"') {
                // An odd count escapes the quote: three backslashes and a quote give one backslash
                // and a literal quote, with quoting unchanged.
                if (backslashes % 2 == 0) {
                    if (quoted && p[1] == '"') {
                        ++p;
                        quoted = false;
                    } else {
                        copy = false;
                        quoted = !quoted;
                    }
                }
                putBackslashes(backslashes / 2);
            } else {
                putBackslashes(backslashes);
            }
            if (*p == 0 || (!quoted && IsBlank(*p))) {
                break;
            }
            if (copy) {
                put(*p);
            }
            ++p;
        }
        put(0);
    }
    if (fill) {
        table[slots] = nullptr;
    }
    ++slots;
    return {slots, bytes};
}
