// SPDX-License-Identifier: Apache-2.0
// The program's resource table: the dialog templates and the key list, which the program's
// entry point hands to the platform (platform::RegisterProgramResources).
#pragma once

#include <cstddef>

#include "platform/kernel/resource.h"

// The table's first entry, and in *count the number of entries.
const platform::ProgramResource* ProgramResources(size_t* count);
