// SPDX-License-Identifier: Apache-2.0
// Which source pixels a Blt takes: a call of our own beside the display's, so that code above
// the platform can take from its own data exactly the pixels a stretched blit would, and blit
// only those.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform::display {

// Along one axis of a Blt of source pixels [sourceBegin, sourceEnd) onto destination pixels
// [destinationBegin, destinationEnd): the source index of each destination index in
// [first, first + count), as Blt maps it (nearest; every pixel of the destination rectangle
// has one, also where the page clips it away). Needs both ranges non-empty; empty for a count
// of 0 or less.
std::vector<int32_t> BltSourceIndices(LONG sourceBegin, LONG sourceEnd, LONG destinationBegin,
                                      LONG destinationEnd, LONG first, LONG count);

}  // namespace platform::display
