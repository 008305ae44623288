// SPDX-License-Identifier: Apache-2.0
#include "dialogs/key_list_lines.h"

// Reads the buffer once, starting a line only while bytes remain, so the line feed after a
// carriage return is dropped at the start of the next line: "a\r\nb" gives "a" and "b".
std::vector<std::string> CutKeyListLines(const unsigned char* bytes, size_t size) {
    std::vector<std::string> lines;
    size_t position = 0;
    while (position < size) {
        std::string line;
        while (position < size) {
            const unsigned char byte = bytes[position++];
            if (byte == '\t') {
                line.append(8, ' ');
            } else if (byte == '\r') {
                break;
            } else if (byte != '\n') {
                line.push_back(static_cast<char>(byte));
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
