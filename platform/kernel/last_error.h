// SPDX-License-Identifier: Apache-2.0
// The calling thread's last error code, as the kernel calls of the layer leave it. A call sets it
// only when it fails, except where its header says otherwise.
#pragma once

#include <string>

#include "platform/error_codes.h"
#include "platform/types.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

// The error code that stands for a POSIX errno value; `otherwise` for a value that has no code
// of its own.
DWORD ErrorFromErrno(int posixError, DWORD otherwise = ERROR_READ_FAULT);

// The system's words for a POSIX errno value ("No such file or directory"), always in English:
// the lines they end are English whatever the user's locale.
std::string ErrnoText(int posixError);

}  // namespace platform
