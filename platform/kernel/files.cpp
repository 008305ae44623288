// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <string>

#include "platform/kernel/kernel_seam_internal.h"
#include "platform/kernel/last_error.h"

namespace {

// Opens existing regular files for reading on top of POSIX descriptors, and seeks, reads, closes
// and queries them. A handle is the address of a heap FileObject: CreateFileA makes it,
// SetFilePointer and ReadFile move the one file offset the kernel keeps for its descriptor, and
// CloseHandle frees it, after which the handle must not be used. Failures go through SetLastError;
// an open also keeps its reason per thread for LastOpenFailureText.
struct FileObject {
    int descriptor;
};

// The errno of the calling thread's last failed open, 0 after a success; kNotRegularFile for a
// name that opened as something other than a regular file.
constexpr int kNotRegularFile = -1;
thread_local int lastOpenFailure = 0;

// Sets the last error and keeps the reason for LastOpenFailureText.
HANDLE OpenFailed(int reason, DWORD error) {
    lastOpenFailure = reason;
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Filters out only the two values that never name a file; anything else must be a handle from
// CreateFileA that is still open.
FileObject* FileFromHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return static_cast<FileObject*>(handle);
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/, LPVOID security,
                   DWORD creationDisposition, DWORD /*flagsAndAttributes*/, HANDLE templateFile) {
    // The access must equal GENERIC_READ exactly: combined with another flag it is refused too.
    if (fileName == nullptr || desiredAccess != GENERIC_READ ||
        creationDisposition != OPEN_EXISTING || security != nullptr || templateFile != nullptr) {
        return OpenFailed(EINVAL, ERROR_INVALID_PARAMETER);
    }
    // O_NONBLOCK so that opening a FIFO with no writer returns at once; it is refused below
    // anyway, and for a regular file the flag has no effect on reads.
    const int descriptor = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return OpenFailed(errno, platform::ErrorFromErrno(errno));
    }
    struct stat status {};
    // Checked on the descriptor, not the name, so the file tested is the one later read even if
    // the name is replaced meanwhile.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        // A directory opens read-only without an error, so its errno is supplied here.
        const int reason = S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile;
        close(descriptor);
        return OpenFailed(reason, ERROR_ACCESS_DENIED);
    }
    // A failed allocation must come back as null, not as an exception that would leak the
    // descriptor.
    FileObject* file = new (std::nothrow) FileObject{descriptor};
    if (file == nullptr) {
        close(descriptor);
        return OpenFailed(ENOMEM, ERROR_NOT_ENOUGH_MEMORY);
    }
    lastOpenFailure = 0;
    ++platform::FileCalls().openHandles;
    SetLastError(NO_ERROR);
    return file;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
    ++platform::FileCalls().seeks;
    FileObject* file = FileFromHandle(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t move = distance;
    if (distanceHigh != nullptr) {
        // The low half goes through uint32_t so that its sign does not spread into the high half:
        // high 0 with low -1 is 4294967295, high -1 with low -1 is -1.
        const uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                              static_cast<uint32_t>(distance);
        move = static_cast<int64_t>(bits);
    }
    int whence = SEEK_SET;
    if (moveMethod == FILE_CURRENT) {
        whence = SEEK_CUR;
    } else if (moveMethod == FILE_END) {
        whence = SEEK_END;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    static_assert(sizeof(off_t) == 8, "the file layer needs 64-bit offsets");
    const off_t position = lseek(file->descriptor, static_cast<off_t>(move), whence);
    if (position < 0) {
        // With whence already checked, EINVAL means the target lies before the start of the file;
        // the offset has not moved.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : platform::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const uint64_t reached = static_cast<uint64_t>(position);
    if (distanceHigh != nullptr) {
        *distanceHigh = static_cast<LONG>(static_cast<uint32_t>(reached >> 32));
    }
    // A low half of 0xFFFFFFFF looks like INVALID_SET_FILE_POINTER; only the cleared error tells
    // that position from a failure.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(reached);
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPVOID overlapped) {
    ++platform::FileCalls().reads;
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    FileObject* file = FileFromHandle(handle);
    if (file == nullptr || overlapped != nullptr || (buffer == nullptr && bytesToRead > 0)) {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // read() may return less than asked before the end of the file (signals, large requests);
    // the caller is promised a short count only at the end.
    DWORD total = 0;
    char* target = static_cast<char*>(buffer);
    while (total < bytesToRead) {
        const ssize_t got = read(file->descriptor, target + total, bytesToRead - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Bytes read before the failure are still reported, as the file offset has already
            // passed them.
            if (bytesRead != nullptr) {
                *bytesRead = total;
            }
            SetLastError(platform::ErrorFromErrno(errno));
            return FALSE;
        }
        // End of file is a success with a short count: asking 100 bytes with 60 left gives TRUE
        // and 60, and the next call TRUE and 0.
        if (got == 0) {
            break;
        }
        total += static_cast<DWORD>(got);
    }
    if (bytesRead != nullptr) {
        *bytesRead = total;
    }
    return TRUE;
}

std::string platform::LastOpenFailureText() {
    if (lastOpenFailure == 0) {
        return std::string();
    }
    // Not an errno value, so it must not reach ErrnoText.
    if (lastOpenFailure == kNotRegularFile) {
        return "Not a regular file";
    }
    return ErrnoText(lastOpenFailure);
}

BOOL CloseHandle(HANDLE handle) {
    FileObject* file = FileFromHandle(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    close(file->descriptor);
    delete file;
    --platform::FileCalls().openHandles;
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
    struct stat status {};
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Follows symbolic links: a link reports its target, and a dangling one fails.
    if (stat(fileName, &status) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    SetLastError(NO_ERROR);
    // Whatever is not a directory counts as normal, even a FIFO that CreateFileA would refuse.
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
