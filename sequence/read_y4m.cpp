// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "sequence/format_rules.h"
#include "sequence/sequence_files.h"

namespace {

size_t ReadAt(HANDLE file, uint64_t offset, char* buffer, size_t size) {
    LONG high = static_cast<LONG>(static_cast<uint32_t>(offset >> 32));
    // INVALID_SET_FILE_POINTER is also a valid low half: seeking to 0x1FFFFFFFF returns
    // 0xFFFFFFFF, so only the last error tells that from a failed seek.
    if (SetFilePointer(file, static_cast<LONG>(static_cast<uint32_t>(offset)), &high, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
        return 0;
    }
    DWORD got = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr)) {
        return 0;
    }
    return got;
}

}  // namespace

bool ReadSequenceHeader(SequenceSlot& slot, std::string* message) {
    const HANDLE file = slot.file;
    // Each call seeks to an absolute offset first, so parts may be asked for in any order; a
    // failed seek or read gives 0 bytes, just as the end of the file does.
    const Y4mRead read = [file](uint64_t offset, char* buffer, size_t size) {
        return ReadAt(file, offset, buffer, size);
    };
    const Y4mFileStatus status =
        ReadY4mFile(slot.path, slot.fileSize, read, &slot.y4mHeader, &slot.y4mIndex, message);
    slot.y4m = status == FileIsY4m;
    return status != FileIsDamagedY4m;
}
