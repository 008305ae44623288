// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <utility>

#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "startup/argument_vector.h"
#include "startup/wildcard_expansion.h"

PendingList pendingArguments = {nullptr, nullptr};

namespace {

// UTF-8, the system's code page here, never has `*`, `?`, `.` or a capital A to Z inside a
// multi-byte character, so byte-wise tests treat each such character as one; and byte order
// is code point order for the sort.
int CompareIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        // Equal non-zero bytes go round again; a shared zero ends the loop with 0. A name that is
        // a prefix of another sorts first, its zero being the smaller byte.
        if (x != y || x == 0) {
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
}

// With `withTexts` the names made for matches go too, which is right only while no table holds
// them. Texts with ownsText false point into the split block and are left alone either way.
void FreePendingList(bool withTexts) {
    PendingArgument* node = pendingArguments.head;
    while (node != nullptr) {
        PendingArgument* next = node->next;
        if (withTexts && node->ownsText) {
            LocalFree(node->text);
        }
        LocalFree(node);
        node = next;
    }
    pendingArguments = {nullptr, nullptr};
}

}  // namespace

BOOL AppendArgument(char* text, bool ownsText) {
    auto* node = static_cast<PendingArgument*>(LocalAlloc(LMEM_FIXED, sizeof(PendingArgument)));
    if (node == nullptr) {
        return FALSE;
    }
    *node = {text, nullptr, ownsText};
    if (pendingArguments.tail != nullptr) {
        pendingArguments.tail->next = node;
    } else {
        pendingArguments.head = node;
    }
    pendingArguments.tail = node;
    return TRUE;
}

// Exchanges texts between nodes and leaves the links alone, so pendingArguments.tail stays valid.
// ownsText has to travel with its text, or a later free would hit the wrong block.
void SortArguments(PendingArgument* first) {
    for (PendingArgument* node = first; node != nullptr; node = node->next) {
        for (PendingArgument* later = node->next; later != nullptr; later = later->next) {
            if (CompareIgnoringCase(later->text, node->text) < 0) {
                std::swap(node->text, later->text);
                std::swap(node->ownsText, later->ownsText);
            }
        }
    }
}

BOOL ExpandPattern(char* text, const char* firstWildcard) {
    // Only `/` separates directories here; a backslash or a colon is a byte of a name, so the
    // prefix is what the directory search itself takes as the directory.
    const char* split = firstWildcard;
    // Walks back from the wildcard to the nearest `/` or the start. For "clips/fo*.yuv" the
    // wildcard is at 8 and the slash at 5, so the prefix is the 6 bytes "clips/"; for "fo*.yuv" it
    // is 0.
    while (split > text && *split != '/') {
        --split;
    }
    const size_t prefixLength = *split == '/' ? static_cast<size_t>(split - text) + 1 : 0;

    LPCSTR name = nullptr;
    if (!FindMatchingFile(text, &name)) {
        return FALSE;
    }
    // Remembers where this pattern's matches will begin, so that the sort leaves earlier arguments
    // in their places.
    PendingArgument* before = pendingArguments.tail;
    int appended = 0;
    for (; name != nullptr;) {
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            const size_t nameLength = std::strlen(name);
            auto* match = static_cast<char*>(LocalAlloc(LMEM_FIXED, prefixLength + nameLength + 1));
            if (match == nullptr) {
                return FALSE;
            }
            std::memcpy(match, text, prefixLength);
            std::memcpy(match + prefixLength, name, nameLength + 1);
            // Without a node the list does not know the block, so it is freed here; matches
            // already appended are left to ExpandWildcards.
            if (!AppendArgument(match, true)) {
                LocalFree(match);
                return FALSE;
            }
            ++appended;
        }
        if (!FindMatchingFile(nullptr, &name)) {
            return FALSE;
        }
    }
    if (appended == 0) {
        return AppendArgument(text);
    }
    // A null `before` means the list was empty, and the matches then start at the head.
    SortArguments(before != nullptr ? before->next : pendingArguments.head);
    return TRUE;
}

BOOL ExpandWildcards(bool expandPatterns) {
    FreePendingList(false);
    char** split = argumentVector.entries;
    const int32_t splitCount = argumentVector.count;
    int32_t moved = 0;
    BOOL ok = TRUE;
    for (; moved < splitCount && ok; ++moved) {
        const char marker = split[moved][0];
        char* text = ++split[moved];
        char* wildcard = marker == '"' || !expandPatterns ? nullptr : std::strpbrk(text, "*?");
        // A name with `*` or `?` in it is a name like any other: the file it names is meant,
        // not every file it would match as a pattern.
        if (wildcard != nullptr && GetFileAttributesA(text) == INVALID_FILE_ATTRIBUTES) {
            ok = ExpandPattern(text, wildcard);
        } else {
            ok = AppendArgument(text);
        }
    }
    EndFileSearch();

    char** table = nullptr;
    int32_t count = 0;
    if (ok) {
        for (PendingArgument* node = pendingArguments.head; node != nullptr; node = node->next) {
            ++count;
        }
        table = static_cast<char**>(LocalAlloc(LMEM_FIXED, (count + 1) * sizeof(char*)));
        ok = table != nullptr;
    }
    if (!ok) {
        // Left as split: every entry a plain text, none expanded, nothing of the expansion kept.
        for (; moved < splitCount; ++moved) {
            ++split[moved];
        }
        FreePendingList(true);
        return FALSE;
    }
    int32_t i = 0;
    for (PendingArgument* node = pendingArguments.head; node != nullptr; node = node->next) {
        table[i++] = node->text;
    }
    table[count] = nullptr;
    FreePendingList(false);
    argumentVector.entries = table;
    argumentVector.count = count;
    return TRUE;
}
