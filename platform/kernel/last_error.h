// The calling thread's last error code, as the kernel calls of the layer leave it. A call sets it
// only when it fails, except where its header says otherwise. The codes are spelled as the
// registry's header spells the ones it shares, so that both may be included together.
#pragma once

#include "platform/types.h"

#define NO_ERROR 0L
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_READ_FAULT 30L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INVALID_NAME 123L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_FILENAME_EXCED_RANGE 206L

DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

// The error code that stands for a POSIX errno value.
DWORD ErrorFromErrno(int posixError);

}  // namespace platform
