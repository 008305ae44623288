// SPDX-License-Identifier: Apache-2.0
#include "startup/standard_output.h"

#include <cerrno>
#include <cstring>

bool CloseStandardOutput(std::FILE* err, bool tell, int writeError) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    int reason = writeError != 0 ? writeError : flushed ? 0 : errno;
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    const bool closed = std::fclose(stdout) == 0;
    if (reason == 0 && !closed) {
        reason = errno;
    }
    if (flushed && closed && !failedBefore && writeError == 0) {
        return true;
    }
    if (tell) {
        // The reason of a write that failed unseen is gone by now; the flag alone says it did.
        if (reason != 0) {
            std::fprintf(err, "tovelix: cannot write to standard output: %s\n",
                         std::strerror(reason));
        } else {
            std::fprintf(err, "tovelix: cannot write to standard output\n");
        }
    }
    return false;
}
