// SPDX-License-Identifier: Apache-2.0
// Whether what the program wrote to standard output arrived. A write to a full disk, a closed
// pipe or /dev/full may fail only when the buffer goes out, long after the printf that filled it,
// so the stream's error flag and its closing are what tell.
#pragma once

#include <cstdio>

// Flushes and closes standard output. False when a write failed on the way or the closing did;
// then, when `tell` holds, one line on `err` says so (the caller passes false when it has already
// said it). `writeError` is the errno of a write the caller saw fail, 0 for none: the stream keeps
// only the fact, and the line gives the reason when one is known.
bool CloseStandardOutput(std::FILE* err, bool tell = true, int writeError = 0);
