// SPDX-License-Identifier: Apache-2.0
#include "settings/history_store.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/memory.h"

namespace {

// Loads and saves the two path histories and the two check values as registry values under a key
// the caller has opened. Both directions build the path names with the same helper, so what is
// saved is found again. Loading passes one scratch buffer from value to value, and a value that
// cannot be read leaves its field as it was.
constexpr DWORD scratchSize = 4096;

// "SequencePath1_" or "SequencePath2_" and the entry's digit.
void PathValueName(char (&name)[16], int sequence, int entry) {
    // Copies 14 characters and the terminator; the entry's digit then replaces that terminator, so
    // a new one follows. Sequence 2, entry 3 gives "SequencePath2_3". One digit leaves room for
    // entries 0 to 9.
    std::memcpy(name, "SequencePath1_", 15);
    name[12] = static_cast<char>('0' + sequence);
    name[14] = static_cast<char>('0' + entry);
    name[15] = '\0';
}

void LoadPath(HKEY key, int sequence, int entry, char* scratch, CString* path) {
    char name[16];
    PathValueName(name, sequence, entry);
    // The call overwrites size with the length of the data, so it is set again for each value.
    DWORD size = scratchSize;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(scratch), &size) ==
        ERROR_SUCCESS) {
        *path = CString(scratch, static_cast<int>(std::min(size, scratchSize)));
    }
}

void LoadCheck(HKEY key, LPCSTR name, char* scratch, int32_t* check) {
    DWORD size = scratchSize;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(scratch), &size) !=
        ERROR_SUCCESS) {
        return;
    }
    *check = static_cast<int32_t>(
        platform::DwordFromBytes(reinterpret_cast<const BYTE*>(scratch), std::min<DWORD>(size, 4)));
}

void SavePath(HKEY key, int sequence, int entry, const CString& path) {
    char name[16];
    PathValueName(name, sequence, entry);
    // The length sent for a REG_SZ value includes the terminating zero, hence the 1 added.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(path)),
                   static_cast<DWORD>(path.GetLength()) + 1);
}

void SaveCheck(HKEY key, LPCSTR name, int32_t check) {
    BYTE bytes[4];
    platform::DwordToBytes(static_cast<DWORD>(check), bytes);
    RegSetValueExA(key, name, 0, REG_DWORD, bytes, sizeof bytes);
}

}  // namespace

void LoadHistory(HKEY key, SequenceHistory* history) {
    auto* scratch = static_cast<char*>(LocalAlloc(LMEM_FIXED, scratchSize));
    // Without the buffer nothing is read, and the history keeps its contents.
    if (scratch == nullptr) {
        return;
    }
    const int entries = history->HistorySize();
    for (int i = 0; i < entries; ++i) {
        LoadPath(key, 1, i, scratch, &history->pathHistory1[i]);
        LoadPath(key, 2, i, scratch, &history->pathHistory2[i]);
    }
    LoadCheck(key, "SequenceCheck1", scratch, &history->sequenceCheck1);
    LoadCheck(key, "SequenceCheck2", scratch, &history->sequenceCheck2);
    LocalFree(scratch);
}

void SaveHistory(HKEY key, const SequenceHistory& history) {
    const int entries = history.HistorySize();
    for (int i = 0; i < entries; ++i) {
        SavePath(key, 1, i, history.pathHistory1[i]);
        SavePath(key, 2, i, history.pathHistory2[i]);
    }
    SaveCheck(key, "SequenceCheck1", history.sequenceCheck1);
    SaveCheck(key, "SequenceCheck2", history.sequenceCheck2);
}
