// SPDX-License-Identifier: Apache-2.0
#include "platform/registry/registry_file_internal.h"

#include <optional>

#include "platform/registry/registry.h"

namespace platform::registry {

namespace {

// Converts registry text in the REGEDIT4 form to a map of keys and values, and back.
// ParseRegistryFile walks the lines with a LineReader, remembers the key that the last key line
// named, and stores each value that ReadValueData can decode under it. An entry it cannot read is
// counted and skipped, so damage in one place does not stop the rest. FormatRegistryFile writes
// through AppendValue, which picks a quoted, dword or hex form that the reader turns back into the
// same type and bytes.
constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// regedit wraps hex data near 80 columns; staying below keeps the file readable in any editor.
constexpr size_t kHexLineWidth = 76;
constexpr char kHexDigits[] = "0123456789abcdef";

// Folds ASCII letters only; bytes from 0x80 up pass unchanged, whatever the locale. NameLess and
// NamesEqual both go through here, so they agree on which names are the same.
unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The unsigned cast keeps bytes from 0x80 up from counting as control characters where char is
// signed.
bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool StartsWithFolded(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && NamesEqual(s.substr(0, prefix.size()), prefix);
}

// Physical lines, each without its line end.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : rest_(text) {}
    bool Next(std::string_view* line) {
        if (rest_.empty()) {
            return false;
        }
        const size_t end = rest_.find('\n');
        *line = rest_.substr(0, end);
        // A last line without '\n' takes all that is left. Text that ends in '\n' yields no extra
        // empty line after it.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (!line->empty() && line->back() == '\r') {
            line->remove_suffix(1);
        }
        return true;
    }
    // The next line, without taking it.
    std::optional<std::string_view> Peek() const {
        // The copy duplicates only the view, so advancing it leaves this reader where it was.
        LineReader copy = *this;
        std::string_view line;
        if (!copy.Next(&line)) {
            return std::nullopt;
        }
        return line;
    }

  private:
    std::string_view rest_;
};

// Reads a quoted text at the start of `s` (which begins with '"') and leaves `s` after the
// closing quote. False when the quote is never closed.
bool ReadQuoted(std::string_view* s, std::string* out) {
    out->clear();
    // Index 0 is the opening quote.
    size_t i = 1;
    while (i < s->size()) {
        const char c = (*s)[i];
        if (c == '"') {
            s->remove_prefix(i + 1);
            return true;
        }
        // Only a backslash before another backslash or a quote is an escape. Any other backslash
        // is kept as text, so C:\dir reads as written.
        if (c == '\\' && i + 1 < s->size() && ((*s)[i + 1] == '\\' || (*s)[i + 1] == '"')) {
            out->push_back((*s)[i + 1]);
            i += 2;
            continue;
        }
        out->push_back(c);
        ++i;
    }
    return false;
}

// 1 to 8 hex digits and nothing else.
std::optional<DWORD> ReadHexNumber(std::string_view s) {
    // Eight hex digits fill 32 bits, so the limit keeps the shift below from pushing digits out.
    if (s.empty() || s.size() > 8) {
        return std::nullopt;
    }
    DWORD value = 0;
    for (const char c : s) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<DWORD>(digit);
    }
    return value;
}

// Comma-separated bytes of one or two hex digits; a comma may end the list.
bool ReadHexBytes(std::string_view s, std::string* out) {
    out->clear();
    s = TrimRight(TrimLeft(s));
    while (!s.empty()) {
        const size_t comma = s.find(',');
        const std::string_view token = TrimRight(TrimLeft(s.substr(0, comma)));
        // "01,,02" fails on its empty token, while "01,02," passes because nothing is left after
        // the last comma. An empty list succeeds with no bytes.
        if (token.empty() || token.size() > 2) {
            return false;
        }
        const auto byte = ReadHexNumber(token);
        if (!byte) {
            return false;
        }
        out->push_back(static_cast<char>(*byte));
        if (comma == std::string_view::npos) {
            break;
        }
        s = TrimLeft(s.substr(comma + 1));
    }
    return true;
}

// The data after "name=". Hex data may take further lines from `lines`.
bool ReadValueData(std::string_view data, LineReader* lines, RegistryValue* value) {
    if (!data.empty() && data.front() == '"') {
        // Only blanks may follow the closing quote.
        if (!ReadQuoted(&data, &value->data) || !TrimRight(data).empty()) {
            return false;
        }
        // The quoted form leaves out the NUL that ends a string, so it is put back here; an empty
        // text thus gives one byte of data. AppendValue drops it again on writing.
        value->data.push_back('\0');
        value->type = REG_SZ;
        return true;
    }
    data = TrimRight(data);
    if (StartsWithFolded(data, "dword:")) {
        const auto number = ReadHexNumber(data.substr(6));
        if (!number) {
            return false;
        }
        value->type = REG_DWORD;
        BYTE bytes[4];
        DwordToBytes(*number, bytes);
        value->data.assign(bytes, bytes + 4);
        return true;
    }
    if (!StartsWithFolded(data, "hex")) {
        return false;
    }
    // What follows is either ":" for plain binary data or "(type):" with the type number in hex.
    data.remove_prefix(3);
    value->type = REG_BINARY;
    if (!data.empty() && data.front() == '(') {
        const size_t close = data.find(')');
        if (close == std::string_view::npos) {
            return false;
        }
        // For "(2):" close is 2, so the substring is the single digit between the parentheses.
        const auto type = ReadHexNumber(data.substr(1, close - 1));
        if (!type) {
            return false;
        }
        value->type = *type;
        data.remove_prefix(close + 1);
    }
    if (data.empty() || data.front() != ':') {
        return false;
    }
    data.remove_prefix(1);
    std::string joined;
    // Each pass drops the trailing backslash and adds the next line without its indent: "01,02,\"
    // followed by "  03" joins to "01,02,03".
    while (!data.empty() && data.back() == '\\') {
        joined.append(data.substr(0, data.size() - 1));
        // A continuation holds hex digits; anything else is the next entry of a cut-off file,
        // which must not be swallowed.
        const auto next = lines->Peek();
        const std::string_view continuation = next ? TrimLeft(*next) : std::string_view();
        if (continuation.empty() || HexDigit(continuation.front()) < 0) {
            return false;
        }
        std::string_view line;
        // Taken only after the check above, so a refused line stays in the reader and
        // ParseRegistryFile handles it as an entry of its own.
        lines->Next(&line);
        data = TrimRight(TrimLeft(line));
    }
    joined.append(data);
    return ReadHexBytes(joined, &value->data);
}

// Lower-case hex, at least `minDigits` digits.
void AppendHexNumber(std::string* out, DWORD number, int minDigits) {
    int digits = 8;
    // Drops leading zeros but stops at minDigits: 0x1a gives "1a" with a minimum of 1 and
    // "0000001a" with 8.
    while (digits > minDigits && (number >> (4 * (digits - 1))) == 0) {
        --digits;
    }
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out->push_back(kHexDigits[(number >> shift) & 0xf]);
    }
}

void AppendEscaped(std::string* out, std::string_view text) {
    for (const char c : text) {
        // These are the two characters that ReadQuoted unescapes; the two must stay in step.
        if (c == '\\' || c == '"') {
            out->push_back('\\');
        }
        out->push_back(c);
    }
}

void AppendName(std::string* out, const std::string& name) {
    // The default value has the empty name and is written as a bare @, which the parser maps back
    // to the empty name.
    if (name.empty()) {
        out->push_back('@');
        return;
    }
    out->push_back('"');
    AppendEscaped(out, name);
    out->push_back('"');
}

// A REG_SZ fits a plain "text" line when it is one line of text and exactly one NUL ends it.
bool PlainString(const RegistryValue& value) {
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != '\0') {
        return false;
    }
    // The final NUL is left out of the check. A line break, tab or further NUL before it sends the
    // value to the hex form, since a line break in a quoted text would split the entry.
    for (size_t i = 0; i + 1 < value.data.size(); ++i) {
        if (IsControl(value.data[i])) {
            return false;
        }
    }
    return true;
}

void AppendValue(std::string* out, const std::string& name, const RegistryValue& value) {
    const size_t lineStart = out->size();
    AppendName(out, name);
    out->push_back('=');
    if (PlainString(value)) {
        out->push_back('"');
        AppendEscaped(out, std::string_view(value.data).substr(0, value.data.size() - 1));
        out->push_back('"');
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        out->append("dword:");
        AppendHexNumber(out, DwordFromBytes(reinterpret_cast<const BYTE*>(value.data.data()), 4),
                        8);
    } else {
        // Takes everything the shorter forms cannot hold, including a REG_DWORD that is not four
        // bytes long and a REG_SZ without its NUL. The type number is written out, so it survives;
        // a value without data ends after the colon.
        out->append("hex(");
        AppendHexNumber(out, value.type, 1);
        out->append("):");
        // The first line's width includes the name and the type, so a long name leaves room for
        // fewer bytes.
        size_t lineBegin = lineStart;
        for (size_t i = 0; i < value.data.size(); ++i) {
            const auto byte = static_cast<unsigned char>(value.data[i]);
            out->push_back(kHexDigits[byte >> 4]);
            out->push_back(kHexDigits[byte & 0xf]);
            // A comma, and with it a possible line break, comes only when another byte follows.
            // The last line therefore never ends in a backslash, which would make the reader look
            // for a continuation.
            if (i + 1 < value.data.size()) {
                out->push_back(',');
                if (out->size() - lineBegin >= kHexLineWidth) {
                    out->append("\\\n  ");
                    // Counts from the two-space indent. A continuation line breaks after 25 bytes:
                    // 2 + 25 * 3 = 77 reaches the limit, 74 does not, and the backslash makes 78.
                    lineBegin = out->size() - 2;
                }
            }
        }
    }
    out->push_back('\n');
}

}  // namespace

// Compares folded bytes as unsigned values, and a name sorts before any longer name that starts
// with it. KeyExists in the registry calls relies on this order when it looks for descendants with
// lower_bound.
bool NameLess::operator()(std::string_view a, std::string_view b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(a[i]);
        const unsigned char y = Fold(b[i]);
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

// Sizes can be compared first because folding maps one byte to one byte.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

bool ValidKeyPath(std::string_view path) {
    if (path.empty() || path.front() == '\\' || path.back() == '\\') {
        return false;
    }
    for (size_t i = 0; i < path.size(); ++i) {
        // Two backslashes in a row would mean an empty component. Control characters are refused
        // because a line break would split the key line.
        if (IsControl(path[i]) || (path[i] == '\\' && i > 0 && path[i - 1] == '\\')) {
            return false;
        }
    }
    return true;
}

ParsedRegistry ParseRegistryFile(std::string_view text) {
    ParsedRegistry parsed;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    LineReader lines(text);
    ValueMap* currentKey = nullptr;
    std::string_view line;
    // The header counts only on the very first line. Without it that line is read like any other
    // and headerSeen keeps its initial value, so the caller can tell.
    bool first = true;
    std::string name;
    while (lines.Next(&line)) {
        const std::string_view trimmed = TrimRight(TrimLeft(line));
        if (first) {
            first = false;
            if (trimmed == kHeader) {
                parsed.headerSeen = true;
                continue;
            }
        }
        if (trimmed.empty() || trimmed.front() == ';') {
            continue;
        }
        if (trimmed.front() == '[') {
            // The last bracket closes the path, so a key name may itself contain ']': "[a]b]"
            // names a]b.
            const size_t close = trimmed.rfind(']');
            const std::string_view path =
                close == std::string_view::npos ? std::string_view() : trimmed.substr(1, close - 1);
            // "[-path]" deletes a key in regedit's own files; this registry never deletes, so
            // the values below it are skipped like those of an unreadable key line.
            if (!ValidKeyPath(path) || path.front() == '-') {
                ++parsed.damagedEntries;
                currentKey = nullptr;
                continue;
            }
            // The lookup creates the entry at once, so a key without values is kept too. A key
            // line that appears again adds to the same values, and a later value replaces an
            // earlier one of the same name.
            currentKey = &parsed.keys[std::string(path)];
            continue;
        }
        // Not empty here, since the trimmed line was not; front() below depends on that.
        std::string_view rest = TrimLeft(line);
        if (rest.front() == '@') {
            name.clear();
            rest.remove_prefix(1);
        } else if (rest.front() != '"' || !ReadQuoted(&rest, &name)) {
            ++parsed.damagedEntries;
            continue;
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=') {
            ++parsed.damagedEntries;
            continue;
        }
        RegistryValue value;
        // The data is read before the key is tested, so a hex value under an unreadable key still
        // takes its continuation lines and counts as one damaged entry instead of several.
        if (!ReadValueData(TrimLeft(rest.substr(1)), &lines, &value) || currentKey == nullptr) {
            ++parsed.damagedEntries;
            continue;
        }
        (*currentKey)[name] = std::move(value);
    }
    return parsed;
}

// Key paths are written without escaping, as the parser reads them, so they must already satisfy
// ValidKeyPath. No byte order mark is written.
std::string FormatRegistryFile(const KeyMap& keys) {
    std::string out(kHeader);
    out.append("\n\n");
    for (const auto& [path, values] : keys) {
        out.push_back('[');
        out.append(path);
        out.append("]\n");
        for (const auto& [name, value] : values) {
            AppendValue(&out, name, value);
        }
        out.push_back('\n');
    }
    return out;
}

}  // namespace platform::registry
