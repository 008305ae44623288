// The calling thread's last error code, as the kernel calls of the layer leave it. A call sets it
// only when it fails, except where its header says otherwise.
#pragma once

#include "platform/types.h"

#define NO_ERROR 0u
#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_READ_FAULT 30u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INVALID_NAME 123u
#define ERROR_NEGATIVE_SEEK 131u
#define ERROR_FILENAME_EXCED_RANGE 206u

DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

// The error code that stands for a POSIX errno value.
DWORD ErrorFromErrno(int posixError);

}  // namespace platform
