// SPDX-License-Identifier: Apache-2.0
// The text form of the registry file: REGEDIT4, one "[path]" line per key followed by its
// values. Pure text in, text out: no file access, no Qt, so that the fuzzer and the tests can
// drive it directly.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Marendt\Tovelix]
//   "Intensity"=dword:00000007
//   "SequencePath1_0"="C:\\clips\\foreman.cif"
//   "Odd"=hex(7):61,00,00
//
// A plain "text" line stands for a REG_SZ holding the text and one terminating NUL; dword: for
// a REG_DWORD of exactly four bytes (little-endian); hex(N): for any other type N, byte by
// byte, and for a string that a plain line cannot hold. "hex:" alone, as older files have it,
// is REG_BINARY. Long hex data continues on the next line after a trailing backslash.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::registry {

// Orders names as the registry compares them: ASCII letters without regard to case, every
// other byte as it is.
struct NameLess {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
};
bool NamesEqual(std::string_view a, std::string_view b);

struct RegistryValue {
    DWORD type = 0;
    std::string data;  // the bytes exactly as stored, no terminator added
    bool operator==(const RegistryValue& other) const {
        return type == other.type && data == other.data;
    }
};

// Value name ("" is the key's default value, written "@") to value.
using ValueMap = std::map<std::string, RegistryValue, NameLess>;
// Full key path, root included ("HKEY_CURRENT_USER\Software"), to the key's values. A key
// whose descendant is listed exists even without a line of its own.
using KeyMap = std::map<std::string, ValueMap, NameLess>;

struct ParsedRegistry {
    KeyMap keys;
    bool headerSeen = false;    // the first line is "REGEDIT4"
    size_t damagedEntries = 0;  // lines or values that could not be read and were skipped
    bool Whole() const { return headerSeen && damagedEntries == 0; }
};

// Reads what can be read. Never fails: a line that makes no sense is counted in
// damagedEntries and skipped, together with the values below a key line that cannot be read
// (they would otherwise land in the wrong key). Accepts LF and CRLF, a UTF-8 byte order mark,
// ";" comments, key and value names in any case (the first spelling is kept, the last value
// wins), and a backslash before any character other than \ and " as a literal backslash.
ParsedRegistry ParseRegistryFile(std::string_view text);

// The file for `keys`, keys and values in name order, LF line ends. Parsing the result gives
// `keys` back, whole. Value names must not hold a line break (the registry calls refuse them).
std::string FormatRegistryFile(const KeyMap& keys);

// True when a key path has no empty component and no control byte, so that a "[path]" line
// can hold it.
bool ValidKeyPath(std::string_view path);

}  // namespace platform::registry
