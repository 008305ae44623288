// SPDX-License-Identifier: Apache-2.0
#include "dsp/usable_processors.h"

#include <sched.h>

#include <thread>

unsigned UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    // A mask larger than cpu_set_t holds (over 1024 processors) or no answer: the machine's.
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}
