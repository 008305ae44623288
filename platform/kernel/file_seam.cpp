// SPDX-License-Identifier: Apache-2.0
// The file seam: counts kept by the file calls.
#include "platform/testing/file_seam.h"

#include "platform/kernel/kernel_seam_internal.h"

namespace platform {

FileCounts& FileCalls() {
    static FileCounts counts;
    return counts;
}

}  // namespace platform

namespace platform::testing {

long FileReadCalls() {
    return platform::FileCalls().reads;
}

long FileSeekCalls() {
    return platform::FileCalls().seeks;
}

long OpenFileHandles() {
    return platform::FileCalls().openHandles;
}

}  // namespace platform::testing
