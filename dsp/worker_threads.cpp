// SPDX-License-Identifier: Apache-2.0
#include "dsp/worker_threads.h"

#include <mutex>
#include <system_error>
#include <utility>

namespace {

// Starts threads, turning a system refusal into false, after checking two counters, guarded by
// this mutex, that can force a failure.
std::mutex seamMutex;
unsigned startsLetThrough = 0;
unsigned failuresAsked = 0;

// Whether this start is one a test asked to fail.
bool TakeFailure() {
    std::lock_guard<std::mutex> lock(seamMutex);
    if (failuresAsked == 0) {
        return false;
    }
    // Passes are used up before failures: count 2, after 1 gives false, true, true, then false.
    if (startsLetThrough > 0) {
        --startsLetThrough;
        return false;
    }
    --failuresAsked;
    return true;
}

}  // namespace

bool StartThread(std::thread* thread, std::function<void()> work) {
    if (TakeFailure()) {
        return false;
    }
    try {
        *thread = std::thread(std::move(work));
    } catch (const std::system_error&) {
        // The constructor threw before the assignment, so *thread is untouched.
        return false;
    }
    return true;
}

void FailThreadStarts(unsigned count, unsigned after) {
    std::lock_guard<std::mutex> lock(seamMutex);
    failuresAsked = count;
    startsLetThrough = after;
}
