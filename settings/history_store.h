// SPDX-License-Identifier: Apache-2.0
// The sequence chooser's histories and check states in the settings key: the values
// "SequencePath1_0" ... "SequencePath1_7", "SequencePath2_0" ... "SequencePath2_7",
// "SequenceCheck1" and "SequenceCheck2". The caller opens and closes the key
// (OpenSettingsKey, RegCloseKey). Nothing here shows a message.
#pragma once

#include <algorithm>

#include "platform/mfc/cstring.h"
#include "platform/registry/registry.h"
#include "platform/types.h"

// The chooser's persistent data: two histories of recent paths, entry 0 at the top (an entry is
// a path or empty), and the two check states.
struct SequenceHistory {
    static constexpr int historyCapacity = 8;

    int32_t historyLength = historyCapacity;  // entries in each history; 8, the size of the arrays
    CString pathHistory1[historyCapacity];
    CString pathHistory2[historyCapacity];
    int32_t sequenceCheck1 = 0;  // 0 unchecked, 1 checked, as the check box last reported it
    int32_t sequenceCheck2 = 0;

    // The entries in use of each history: historyLength, kept within the arrays (it is a plain
    // member; the arrays bound it whatever it holds).
    int HistorySize() const { return std::clamp(historyLength, 0, historyCapacity); }
};

// Fills the histories and check states from the values that can be read; every
// other member keeps its value. A path value counts up to its first NUL (all of it when it
// has none); one larger than 4096 bytes is not read. A check state is the value's first four
// bytes, little-endian; a shorter value gives 0 for the missing high bytes. The stored types
// are not examined. Reads nothing when its 4096-byte scratch buffer cannot be allocated.
void LoadHistory(HKEY key, SequenceHistory* history);

// Writes all sixteen path values (REG_SZ, with the NUL; an empty entry is one NUL byte) in
// the order SequencePath1_0, SequencePath2_0, SequencePath1_1, ..., then the two check states
// (REG_DWORD). A failed write does not stop the ones after it.
void SaveHistory(HKEY key, const SequenceHistory& history);
