// SPDX-License-Identifier: Apache-2.0
#include "startup/argument_vector.h"

#include <cstring>

#include "platform/kernel/command_line.h"
#include "platform/kernel/memory.h"
#include "startup/split_command_line.h"
#include "startup/wildcard_expansion.h"

ArgumentVector argumentVector;

namespace {

// The split block holds the split table and every text left as typed; entries outside it are
// texts of their own (matched names, appended copies).
char* splitBlock = nullptr;
size_t splitBlockSize = 0;
// The table this file made last; a vector someone else put in place is never freed here.
char** ownTable = nullptr;

// Tells pointers that go when splitBlock is freed from those that need a LocalFree of their own.
// The end is exclusive, and with no block the answer is false.
bool InSplitBlock(const void* p) {
    const char* byte = static_cast<const char*>(p);
    return splitBlock != nullptr && byte >= splitBlock && byte < splitBlock + splitBlockSize;
}

}  // namespace

BOOL BuildArgumentVector(bool expandPatterns) {
    ReleaseArgumentVector();
    const char* line = GetCommandLineA();
    // The first pass, with null outputs, only measures; the second one below writes into a block
    // of exactly that size. Both must see the same line.
    const SplitCounts counts = SplitCommandLine(line, nullptr, nullptr);
    const size_t tableBytes = static_cast<size_t>(counts.slots) * sizeof(char*);
    auto* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, tableBytes + counts.textBytes));
    if (block == nullptr) {
        return FALSE;
    }
    auto** table = reinterpret_cast<char**>(block);
    // The table comes first so that its pointers are aligned, and the texts follow it. With 3
    // slots of 8 bytes the texts start at byte 24.
    SplitCommandLine(line, table, block + tableBytes);
    splitBlock = block;
    splitBlockSize = tableBytes + counts.textBytes;
    argumentVector.entries = table;
    // The last slot is the closing null entry, which is not counted.
    argumentVector.count = counts.slots - 1;
    // Needed even when no pattern may be expanded: each split text begins with a marker character,
    // and ExpandWildcards steps every entry past it.
    const BOOL expanded = ExpandWildcards(expandPatterns);
    // Taken after the expansion, which puts a new table in place when it succeeds and leaves the
    // split table when it fails. Both are ours to release.
    ownTable = argumentVector.entries;
    return expanded;
}

BOOL AppendArgumentCopy(LPCSTR text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(LocalAlloc(LMEM_FIXED, length + 1));
    if (copy == nullptr) {
        return FALSE;
    }
    std::memcpy(copy, text, length + 1);
    const int32_t count = argumentVector.count;
    // Room for the old entries, the new one and the closing null. The vector is not touched until
    // this allocation has succeeded.
    auto** table =
        static_cast<char**>(LocalAlloc(LMEM_FIXED, static_cast<size_t>(count + 2) * sizeof(char*)));
    if (table == nullptr) {
        LocalFree(copy);
        return FALSE;
    }
    for (int32_t i = 0; i < count; ++i) {
        table[i] = argumentVector.entries[i];
    }
    table[count] = copy;
    table[count + 1] = nullptr;
    // A table inside the split block cannot be freed by itself, and the block must stay because
    // the copied entries may still point into it.
    if (argumentVector.entries == ownTable && !InSplitBlock(ownTable)) {
        LocalFree(ownTable);
    }
    argumentVector.entries = table;
    argumentVector.count = count + 1;
    ownTable = table;
    return TRUE;
}

void ReleaseArgumentVector() {
    if (argumentVector.entries != nullptr && argumentVector.entries == ownTable) {
        // Texts go before the table they are read from, and both before splitBlock is freed and
        // cleared, because InSplitBlock needs its address and size to tell them apart.
        for (int32_t i = 0; i < argumentVector.count; ++i) {
            if (!InSplitBlock(argumentVector.entries[i])) {
                LocalFree(argumentVector.entries[i]);
            }
        }
        if (!InSplitBlock(argumentVector.entries)) {
            LocalFree(argumentVector.entries);
        }
    }
    LocalFree(splitBlock);
    splitBlock = nullptr;
    splitBlockSize = 0;
    ownTable = nullptr;
    argumentVector = ArgumentVector{};
}
