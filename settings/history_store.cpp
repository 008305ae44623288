#include "settings/history_store.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/memory.h"

namespace {

constexpr DWORD scratchSize = 4096;

// "SequencePath1_" or "SequencePath2_" and the entry's digit.
void PathValueName(char (&name)[16], int sequence, int entry) {
    std::memcpy(name, "SequencePath1_", 15);
    name[12] = static_cast<char>('0' + sequence);
    name[14] = static_cast<char>('0' + entry);
    name[15] = '\0';
}

void LoadPath(HKEY key, int sequence, int entry, char* scratch, CString* path) {
    char name[16];
    PathValueName(name, sequence, entry);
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
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, scratch, std::min<DWORD>(size, 4));
    const uint32_t value = bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
                           (uint32_t{bytes[3]} << 24);
    *check = static_cast<int32_t>(value);
}

void SavePath(HKEY key, int sequence, int entry, const CString& path) {
    char name[16];
    PathValueName(name, sequence, entry);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(path)),
                   static_cast<DWORD>(path.GetLength()) + 1);
}

void SaveCheck(HKEY key, LPCSTR name, int32_t check) {
    const uint32_t value = static_cast<uint32_t>(check);
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    RegSetValueExA(key, name, 0, REG_DWORD, bytes, sizeof bytes);
}

}  // namespace

void LoadHistory(HKEY key, SequenceHistory* history) {
    auto* scratch = static_cast<char*>(LocalAlloc(LMEM_FIXED, scratchSize));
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
