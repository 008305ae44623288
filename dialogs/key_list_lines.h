// SPDX-License-Identifier: Apache-2.0
// The key list's text cut into the lines the key information dialog lists.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Cuts `size` bytes into lines. A carriage return ends a line; a line feed is dropped
// wherever it stands; a tab becomes eight blanks; every other byte is kept. Whatever follows
// the last carriage return forms one more line, even a lone line feed (an empty line), so a
// CRLF text gives one empty line after its last; a text ending in a bare carriage return
// gives none. No bytes, no lines.
std::vector<std::string> CutKeyListLines(const unsigned char* bytes, size_t size);
