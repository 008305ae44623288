// SPDX-License-Identifier: Apache-2.0
// How many processors this process may run on: the CPUs of its affinity mask (as `taskset`
// sets it), not the machine's. Work split across threads uses this many at most, so that a
// process pinned to one core does not start fifteen threads that take turns on it.
#pragma once

// At least 1.
unsigned UsableProcessorCount();
