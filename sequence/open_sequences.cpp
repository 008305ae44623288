// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "sequence/frame_read.h"
#include "sequence/sequence_files.h"

using sequence::player;

uint64_t FileLength(HANDLE file) {
    LONG high = 0;
    const DWORD low = SetFilePointer(file, 0, &high, FILE_END);
    // 0xFFFFFFFF can also be the low half of a real length, so only the last error tells a failure
    // apart.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        return 0;
    }
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low;
}

namespace {

// The terminator needs a byte too: 255 characters fit the 256-byte field, 256 do not.
bool TooLong(const char* path) {
    return path != nullptr && std::strlen(path) >= sizeof SequenceSlot::path;
}

// The start of a path too long to show whole, cut at a character boundary.
std::string PathStart(const char* path) {
    size_t length = 120;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to that
    // character's first byte.
    while (length > 0 && (static_cast<unsigned char>(path[length]) & 0xC0) == 0x80) {
        --length;
    }
    return std::string(path, length);
}

// Opens `path` into `slot` and gives its length; false, with the slot untouched, when the path
// does not fit the slot or the file cannot be opened for reading.
bool OpenSequenceFile(SequenceSlot& slot, const char* path, uint64_t* length) {
    if (path == nullptr || TooLong(path)) {
        return false;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::strcpy(slot.path, path);
    slot.file = file;
    *length = FileLength(file);
    slot.fileSize = *length;
    return true;
}

// Forgets what a slot's y4m header said, so that a later open starts afresh.
void ForgetY4m(SequenceSlot& slot) {
    slot.y4m = false;
    slot.y4mHeader = Y4mHeader{};
    slot.y4mIndex = Y4mFrameIndex{};
    slot.readProblem.clear();
}

}  // namespace

SequenceResult OpenSequences(int32_t count, char** entries) {
    player.sequenceCount = 0;
    const char* first = count > 1 && entries != nullptr ? entries[1] : nullptr;
    uint64_t length = 0;
    if (TooLong(first)) {
        return {SequenceFailed, "Failed to open specified file: its path is longer than " +
                                    std::to_string(sizeof SequenceSlot::path - 1) + " bytes:\"" +
                                    PathStart(first) + "...\"!"};
    }
    if (!OpenSequenceFile(player.slots[0], first, &length)) {
        // The reason on a line of its own, below the message as it has always read.
        const std::string reason = first != nullptr ? platform::LastOpenFailureText() : "";
        return {SequenceFailed, std::string("Failed to open specified file:\"") +
                                    (first != nullptr ? first : "") + "\"!" +
                                    (reason.empty() ? "" : "\r\n" + reason)};
    }
    player.sequenceCount = 1;
    player.playSize = length;
    std::string problem;
    ForgetY4m(player.slots[0]);
    if (!ReadSequenceHeader(player.slots[0], &problem)) {
        return {SequenceFailed, problem};
    }
    if (count > 2 && OpenSequenceFile(player.slots[1], entries[2], &length)) {
        player.sequenceCount = 2;
        player.secondFileSize = length;
        if (player.secondFileSize < player.playSize) {
            player.playSize = player.secondFileSize;
        }
        // A damaged second file is told when the format is decided, where a box can say so.
        ForgetY4m(player.slots[1]);
        if (!ReadSequenceHeader(player.slots[1], &problem)) {
            player.slots[1].readProblem = problem;
        }
    }
    return {};
}

void DropSecondSequence() {
    if (player.sequenceCount < 2) {
        return;
    }
    SequenceSlot& second = player.slots[1];
    CloseHandle(second.file);
    second.file = nullptr;
    second.path[0] = '\0';
    ForgetY4m(second);
    player.sequenceCount = 1;
    player.secondFileSize = 0;
    player.playSize = FileLength(player.slots[0].file);
}
