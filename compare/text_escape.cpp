// SPDX-License-Identifier: Apache-2.0
#include "compare/text_escape.h"

#include <cstdint>
#include <cstdio>

namespace {

// Rebuilds a string of arbitrary bytes as UTF-8 text for json or XML. Sanitised walks the input
// and asks CharacterLength how many bytes form a valid character at each position. Longer
// characters are copied unchanged, while a single ASCII byte goes to a callback that appends it as
// the format needs. JsonString and XmlText each supply their own callback, and no state is kept
// between calls.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the valid UTF-8 character at text[at], 0 when none starts there (overlong
// forms, surrogates and values past U+10FFFF are not valid).
size_t CharacterLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t first = byte(at);
    if (first < 0x80) {
        return 1;
    }
    size_t length = 0;
    uint32_t value = 0;
    // The smallest value that needs this many bytes; a lower result is an overlong form. C0 80
    // decodes to 0, below 0x80, so it is refused.
    uint32_t least = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        value = first & 0x1F;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        value = first & 0x0F;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        value = first & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // Has to come before the loop, which would otherwise read past the end when the text stops in
    // mid-character.
    if (at + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six low bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
        // = 0xE9.
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// `text` with every byte that starts no valid character replaced; `plain` takes each ASCII
// character and appends it as the format wants it.
template <typename Plain>
std::string Sanitised(const std::string& text, Plain plain) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text, at);
        if (length == 0) {
            out += kReplacement;
            // Steps over one byte, not the length its lead byte announced, so that what follows is
            // judged afresh: E2 82 41 gives two replacements and then "A".
            ++at;
        } else if (length == 1) {
            plain(text[at], &out);
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace

std::string JsonString(const std::string& text) {
    return "\"" +
           Sanitised(text,
                     [](char c, std::string* out) {
                         if (c == '"' || c == '\\') {
                             *out += '\\';
                             *out += c;
                         } else if (static_cast<uint8_t>(c) < 0x20) {
                             char escape[8];
                             std::snprintf(escape, sizeof(escape), "\\u%04x",
                                           static_cast<unsigned>(c));
                             *out += escape;
                         } else {
                             *out += c;
                         }
                     }) +
           "\"";
}

std::string XmlText(const std::string& text) {
    return Sanitised(text, [](char c, std::string* out) {
        switch (c) {
            case '&':
                *out += "&amp;";
                break;
            case '<':
                *out += "&lt;";
                break;
            case '>':
                *out += "&gt;";
                break;
            case '"':
                *out += "&quot;";
                break;
            case '\'':
                *out += "&apos;";
                break;
            default:
                // XML 1.0 has no control characters but tab and the line ends.
                *out += static_cast<uint8_t>(c) < 0x20 ? kReplacement : std::string(1, c);
        }
    });
}
