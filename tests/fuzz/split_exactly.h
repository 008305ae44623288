// SPDX-License-Identifier: Apache-2.0
// What the fuzz targets that split typed command lines share: one way to fail, and a split
// that holds the splitter to its own counts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "startup/split_command_line.h"

namespace fuzz {

// Ends the run with `what` and the line it happened on; libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* target, const char* what, const std::string& line) {
    std::fprintf(stderr, "%s: %s\nline: [%s]\n", target, what, line.c_str());
    std::abort();
}

struct SplitEntry {
    char marker;  // '"' when the argument opened with a quote
    std::string text;
};

// Splits `line` into blocks of exactly the sizes the counting pass gave, so that a write past
// either is a sanitizer report, and fails unless the two passes agree, the table ends in a null
// slot and the texts follow one another to fill the counted area exactly.
inline std::vector<SplitEntry> SplitExactly(const char* target, const std::string& line) {
    const SplitCounts counts = SplitCommandLine(line.c_str(), nullptr, nullptr);
    if (counts.slots < 2) {
        Fail(target, "fewer than two slots (program name and null slot)", line);
    }
    std::vector<char*> table(static_cast<size_t>(counts.slots));
    std::vector<char> text(counts.textBytes);
    const SplitCounts filled = SplitCommandLine(line.c_str(), table.data(), text.data());
    if (filled.slots != counts.slots || filled.textBytes != counts.textBytes) {
        Fail(target, "the fill pass counts differently from the counting pass", line);
    }
    if (table.back() != nullptr) {
        Fail(target, "the last slot is not null", line);
    }
    std::vector<SplitEntry> split;
    const char* expected = text.data();
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        if (table[i] != expected) {
            Fail(target, "an entry does not follow the one before it", line);
        }
        split.push_back({table[i][0], table[i] + 1});
        expected = table[i] + 1 + split.back().text.size() + 1;
    }
    if (expected != text.data() + text.size()) {
        Fail(target, "the texts do not fill the counted area", line);
    }
    return split;
}

}  // namespace fuzz
