// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/last_error.h"

#include <locale.h>

#include <cerrno>
#include <cstring>

namespace {
// The program has one thread; a thread_local would only matter if that changed.
thread_local DWORD lastError = NO_ERROR;
}  // namespace

// Keeps one error code per thread and translates POSIX errno values into such codes. Reading the
// code doesn't reset it, and neither ErrorFromErrno nor ErrnoText stores anything, so a caller
// passes the translated code to SetLastError itself.
DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}

namespace platform {

DWORD ErrorFromErrno(int posixError, DWORD otherwise) {
    switch (posixError) {
        case 0:
            return NO_ERROR;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        default:
            return otherwise;
    }
}

std::string ErrnoText(int posixError) {
    // Created on the first call and kept for the life of the process. If newlocale fails, strerror
    // steps in, whose wording follows the current locale.
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return plain != static_cast<locale_t>(nullptr) ? strerror_l(posixError, plain)
                                                   : std::strerror(posixError);
}

}  // namespace platform
