// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/find_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QChar>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"

namespace {

// Walks one directory with readdir and hands back, one call at a time, the entries whose names
// match a wildcard pattern. FindFirstFileA splits the path at its last slash, opens the directory
// and allocates the object whose address serves as the handle; FindNextFileA goes on from the
// directory position kept in it, and FindClose closes the directory and frees the object. Both
// searching calls get their entries through FillNextMatch, which puts each name to
// MatchesFindPattern. A first call that finds nothing releases everything itself, so only a handle
// it returned needs FindClose.
struct FindObject {
    DIR* directory;
    std::string directoryPath;
    std::string pattern;
};

// Decodes UTF-8 into characters folded for a caseless comparison. A byte that does not start a
// well-formed sequence is a character of its own, so that any name can still be matched.
std::vector<char32_t> FoldedCharacters(const char* text) {
    std::vector<char32_t> characters;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (bytes[i] != 0) {
        const unsigned char lead = bytes[i];
        int length = 1;
        char32_t value = lead;
        // 0xC0, 0xC1 and anything above 0xF4 can't start a valid sequence, so they keep length 1.
        // The mask leaves the payload bits of the lead: C3 89 starts with 0x03, and the next byte
        // makes it (0x03 << 6) | 0x09 = 0xC9, which folds to 0xE9.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        }
        bool wellFormed = true;
        for (int k = 1; k < length; ++k) {
            // The terminating zero fails this test too, so a sequence cut short by the end of the
            // text is never read past it.
            if ((bytes[i + k] & 0xC0) != 0x80) {
                wellFormed = false;
                break;
            }
            value = (value << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are refused. E0 80 AF
        // would give 0x2F, a slash in three bytes; instead only E0 is consumed here, and the two
        // bytes after it are decoded on their own as stray bytes.
        if (!wellFormed || (length == 3 && value < 0x800) || (length == 4 && value < 0x10000) ||
            value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            length = 1;
            value = lead;
        }
        // A stray byte lies beyond every code point, so it never equals a real character.
        characters.push_back(length == 1 && lead >= 0x80
                                 ? static_cast<char32_t>(0x110000 + lead)
                                 : static_cast<char32_t>(QChar::toCaseFolded(value)));
        i += static_cast<size_t>(length);
    }
    return characters;
}

// Iterative wildcard match with one backtrack point: the last `*` seen. Linear in practice and
// never exponential, whatever the pattern.
bool Matches(const std::vector<char32_t>& pattern, const std::vector<char32_t>& name) {
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string::npos;
    size_t starName = 0;
    while (n < name.size()) {
        // A `*` in the pattern is always a wildcard, also where the name holds a `*` itself.
        if (p < pattern.size() && pattern[p] == U'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starPattern != std::string::npos) {
            // Let the last star swallow one more character and retry what follows it. With "*ab"
            // against "aab", the b fails at the second a, starName goes from 0 to 1, and "ab" then
            // matches to the end.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can stand for nothing, may remain: "a*" matches
    // "a", but "a?" does not.
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

// Advances the directory stream to the next matching entry. False means that readdir gave nothing
// more, whether at the end or on an error; findData is then unchanged.
bool FillNextMatch(FindObject* search, LPWIN32_FIND_DATAA findData) {
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(search->directory);
        if (entry == nullptr) {
            return false;
        }
        if (!platform::MatchesFindPattern(search->pattern.c_str(), entry->d_name)) {
            continue;
        }
        const size_t length = std::strlen(entry->d_name);
        // A name that doesn't fit with its terminating zero is passed over, since a shortened one
        // would not name the entry.
        if (length >= sizeof(findData->cFileName)) {
            continue;
        }
        std::memcpy(findData->cFileName, entry->d_name, length + 1);
        bool isDirectory = entry->d_type == DT_DIR;
        // The entry type describes a link itself, and some file systems report no type at all, so
        // stat, which follows links, decides here. A link whose target is gone fails stat and
        // counts as no directory.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat status {};
            const std::string full = search->directoryPath + "/" + entry->d_name;
            isDirectory = stat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        findData->dwFileAttributes = isDirectory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        return true;
    }
}

}  // namespace

namespace platform {

bool MatchesFindPattern(const char* pattern, const char* name) {
    // Taken literally, this pattern would demand a dot and miss a name such as "README".
    if (std::strcmp(pattern, "*.*") == 0) {
        return true;
    }
    return Matches(FoldedCharacters(pattern), FoldedCharacters(name));
}

}  // namespace platform

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
    if (fileName == nullptr || findData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const char* slash = std::strrchr(fileName, '/');
    std::string directoryPath = ".";
    const char* pattern = fileName;
    if (slash != nullptr) {
        // "/x" searches the root; "a//x" keeps its doubled slash, which the system ignores.
        directoryPath.assign(fileName, static_cast<size_t>(slash - fileName));
        if (directoryPath.empty()) {
            directoryPath = "/";
        }
        pattern = slash + 1;
    }
    if (directoryPath.find_first_of("*?") != std::string::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // A path that ends in a slash leaves an empty pattern, which no entry can match, so the
    // directory isn't opened.
    if (*pattern == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* directory = opendir(directoryPath.c_str());
    if (directory == nullptr) {
        // ErrorFromErrno would turn ENOENT into ERROR_FILE_NOT_FOUND, but what is missing here is
        // the directory, not a match in it.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : platform::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    FindObject* search = new (std::nothrow) FindObject{directory, directoryPath, pattern};
    if (search == nullptr) {
        closedir(directory);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    if (!FillNextMatch(search, findData)) {
        closedir(directory);
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(NO_ERROR);
    return search;
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
    if (findFile == nullptr || findFile == INVALID_HANDLE_VALUE || findData == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The object outlives the last match, so the caller still has to pass the handle to FindClose.
    if (!FillNextMatch(static_cast<FindObject*>(findFile), findData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    if (findFile == nullptr || findFile == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The handle is the object's own address and dangles after this call, so it must not be used
    // or closed again.
    auto* search = static_cast<FindObject*>(findFile);
    closedir(search->directory);
    delete search;
    return TRUE;
}
