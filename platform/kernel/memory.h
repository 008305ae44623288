// SPDX-License-Identifier: Apache-2.0
// The allocation call the viewer uses for every block it owns (plane buffers, argument texts,
// scratch buffers). Routed through the layer so that tests can make any one of them fail.
#pragma once

#include "platform/types.h"

typedef void* HLOCAL;

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// A block of `bytes` bytes, zero-filled when LMEM_ZEROINIT is given; nullptr when memory runs
// out (or the allocation seam says so). A request of 0 bytes gives a valid, distinct block. A
// block of a page or more starts on a page boundary, so that files read into it copy at full
// speed: every frame, plane and comparison block is one of these.
HLOCAL LocalAlloc(UINT flags, size_t bytes);

// Frees a block from LocalAlloc; nullptr is ignored. Returns nullptr.
HLOCAL LocalFree(HLOCAL memory);
