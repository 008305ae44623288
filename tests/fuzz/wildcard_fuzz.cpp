// SPDX-License-Identifier: Apache-2.0
// libFuzzer target for the wildcard expansion of the argument vector. The input is a command
// line, built in a temporary folder of generated names (cases, extensions, UTF-8 and stray
// bytes, wildcards and quotes inside names, sub-folders, links). The vector must hold, in
// command-line order, each quoted or plain argument as split and each pattern replaced by every
// name its directory holds that matches it ("." and ".." left out), behind the typed directory
// prefix and sorted without regard to case, or the pattern itself when nothing matches.
// Where pattern and name are ASCII the expected matches come from a plain matcher of our own,
// so the directory search's rule is checked too.
//
// An input starting with byte 0x01 fails the n-th allocation (n = its second byte) and checks
// that the build then leaves the plain split, with nothing expanded. Every input must give back
// every block it took.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/find_file.h"
#include "platform/testing/allocation_seam.h"
#include "platform/testing/command_line_seam.h"
#include "startup/argument_vector.h"
#include "startup/split_command_line.h"
#include "tests/fuzz/split_exactly.h"

namespace {

std::string folder;

void Fail(const char* what, const std::string& line) {
    fuzz::Fail("wildcard_fuzz", what, line);
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void Touch(const std::string& path) {
    std::ofstream(path, std::ios::binary).put('x');
}

void MakeFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tovelix-wildcard-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("wildcard_fuzz: temporary folder");
        std::exit(1);
    }
    folder = pattern;
    std::atexit(RemoveFolder);
    // Few names a folder: the sort is quadratic by design, and every input lists some folders.
    auto makeNames = [](const std::string& sub, std::initializer_list<const char*> stems,
                        std::initializer_list<const char*> extensions) {
        if (!sub.empty()) {
            std::filesystem::create_directories(sub);
        }
        for (const char* stem : stems) {
            for (const char* extension : extensions) {
                Touch((sub.empty() ? "" : sub + "/") + stem + extension);
            }
        }
    };
    makeNames("", {"a", "A", "b", "aB", "x y", "_u", ".hidden"}, {"", ".cif", ".CIF", ".qcif"});
    makeNames("", {"a*b", "q?", std::string(250, 'L').c_str()}, {".cif"});
    makeNames("u",
              {"\xc3\xa4", "\xc3\x84",
               "stra\xc3\x9f"
               "e",
               "\xff", "\xc3", "\xe6\x97\xa5"},
              {".cif", ".CIF"});
    makeNames("w", {"*", "a*b", "?", "q?", "\"q", "back\\slash", "c:d", "..x"}, {"", ".cif"});
    for (const char* sub : {"d1", "D2", "sub dir", "x*", "d1/nested"}) {
        makeNames(sub, {"a", "B", "c", ".dot"}, {".cif", ".QCIF"});
    }
    std::filesystem::create_directory_symlink("d1", "link");
    std::filesystem::create_symlink("nowhere", "dangling.cif");
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Plain wildcard matching by dynamic programming over ASCII text.
bool PlainMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*") {
        return true;
    }
    static std::vector<char> row;
    static std::vector<char> next;
    row.assign(name.size() + 1, 0);
    next.resize(name.size() + 1);
    row[0] = 1;
    for (char p : pattern) {
        next[0] = p == '*' && row[0];
        for (size_t n = 1; n <= name.size(); ++n) {
            if (p == '*') {
                next[n] = row[n] || next[n - 1];
            } else {
                next[n] = (p == '?' || Lower(p) == Lower(name[n - 1])) && row[n - 1];
            }
        }
        row.swap(next);
    }
    return row[name.size()] != 0;
}

int CompareIgnoringCase(const std::string& a, const std::string& b) {
    for (size_t i = 0;; ++i) {
        const auto x = static_cast<unsigned char>(Lower(i < a.size() ? a[i] : '\0'));
        const auto y = static_cast<unsigned char>(Lower(i < b.size() ? b[i] : '\0'));
        if (x != y || x == 0) {
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
}

using fuzz::SplitEntry;

bool IsPattern(const SplitEntry& entry) {
    return entry.marker != '"' && entry.text.find_first_of("*?") != std::string::npos;
}

// Patterns that reach outside the generated folder would list folders that change under us.
bool StaysInside(const std::string& pattern) {
    if (pattern[0] == '/') {
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = pattern.find('/', start);
        if (pattern.compare(start, end == std::string::npos ? end : end - start, "..") == 0) {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

// The matches a pattern must give, unsorted; empty when it is to stay as typed.
std::vector<std::string> ExpectedMatches(const std::string& pattern) {
    std::error_code ignored;
    if (std::filesystem::exists(pattern, ignored)) {
        return {};  // a name that exists as typed is that file, not a pattern
    }
    const size_t wildcard = pattern.find_first_of("*?");
    const size_t lastSlash = pattern.rfind('/');
    const size_t prefixEnd = pattern.rfind('/', wildcard);
    const std::string prefix =
        prefixEnd == std::string::npos ? std::string() : pattern.substr(0, prefixEnd + 1);
    if (lastSlash != std::string::npos && lastSlash > wildcard) {
        return {};  // a wildcard in the directory part: the search refuses it
    }
    const std::string directory =
        lastSlash == std::string::npos ? "." : pattern.substr(0, lastSlash);
    const std::string last =
        lastSlash == std::string::npos ? pattern : pattern.substr(lastSlash + 1);
    std::vector<std::string> matches;
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) {
        return {};
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // Where both are ASCII the plain rule decides, which checks the search's own rule
        // through the expansion; beyond ASCII the search's rule is taken as it is.
        const bool matching = IsAscii(last) && IsAscii(name)
                                  ? PlainMatch(last, name)
                                  : platform::MatchesFindPattern(last.c_str(), name.c_str());
        if (matching && name != "." && name != "..") {
            matches.push_back(prefix + name);
        }
    }
    closedir(listing);
    return matches;
}

std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < argumentVector.count; ++i) {
        entries.emplace_back(argumentVector.entries[i]);
    }
    return entries;
}

void CheckExpansion(const std::string& line, const std::vector<SplitEntry>& split) {
    const std::vector<std::string> entries = Entries();
    size_t at = 0;
    for (const SplitEntry& entry : split) {
        std::vector<std::string> expected;
        if (IsPattern(entry)) {
            expected = ExpectedMatches(entry.text);
        }
        if (expected.empty()) {
            if (at >= entries.size() || entries[at] != entry.text) {
                Fail("an argument is not kept as typed", line);
            }
            ++at;
            continue;
        }
        if (entries.size() - at < expected.size()) {
            Fail("a pattern's matches are missing", line);
        }
        std::vector<std::string> got(entries.begin() + static_cast<long>(at),
                                     entries.begin() + static_cast<long>(at + expected.size()));
        for (size_t i = 1; i < got.size(); ++i) {
            if (CompareIgnoringCase(got[i - 1], got[i]) > 0) {
                Fail("a pattern's matches are not sorted", line);
            }
        }
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        if (got != expected) {
            Fail("a pattern gives other matches than its directory holds", line);
        }
        at += expected.size();
    }
    if (at != entries.size()) {
        Fail("the vector holds entries no argument accounts for", line);
    }
}

void CheckPlainSplit(const std::string& line, const std::vector<SplitEntry>& split) {
    if (argumentVector.count == 0) {
        if (argumentVector.entries != nullptr) {
            Fail("an empty vector keeps a table", line);
        }
        return;  // the split block itself could not be had
    }
    std::vector<std::string> texts;
    for (const SplitEntry& entry : split) {
        texts.push_back(entry.text);
    }
    if (Entries() != texts) {
        Fail("after a failed allocation the vector is not the plain split", line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    input = input.substr(0, input.find('\0'));
    long failAt = 0;
    if (input.size() >= 2 && input[0] == '\x01') {
        failAt = static_cast<unsigned char>(input[1]);
        input = input.substr(2);
    }
    const std::vector<SplitEntry> split = fuzz::SplitExactly("wildcard_fuzz", input);
    for (const SplitEntry& entry : split) {
        if (IsPattern(entry) && !StaysInside(entry.text)) {
            return -1;  // not added to the corpus
        }
    }
    platform::testing::SetCommandLine(input.c_str());
    platform::testing::FailAllocation(failAt);
    const BOOL built = BuildArgumentVector();
    platform::testing::ResetAllocationSeam();
    if (argumentVector.entries != nullptr && argumentVector.entries[argumentVector.count]) {
        Fail("the vector's table is not closed by a null entry", input);
    }
    if (built) {
        CheckExpansion(input, split);
    } else if (failAt == 0) {
        Fail("the build failed with memory to spare", input);
    } else {
        CheckPlainSplit(input, split);
    }
    ReleaseArgumentVector();
    if (platform::testing::LiveAllocations() != 0) {
        Fail("blocks are left after the vector was released", input);
    }
    return 0;
}
