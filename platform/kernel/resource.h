// SPDX-License-Identifier: Apache-2.0
// The program's resources: dialog templates and custom data blocks compiled into the binary,
// found by type and identifier as the platform's resource calls find them in a module.
#pragma once

#include <cstddef>

#include "platform/types.h"

// The standard type of dialog templates; the block it names is a DialogTemplate
// (platform/mfc/dialog_template.h).
#define RT_DIALOG MAKEINTRESOURCEA(5)

// The resource of `type` and `name` in `module`, or null when the module holds none. Type
// and name are each a small integer (MAKEINTRESOURCEA) or a text compared without regard to
// case. The only module is the program's own (GetModuleHandleA(nullptr)); null means it too.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// A handle to the resource's data, or null for a null resource. The data live as long as the
// program: there is nothing to free.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The first byte of the data; null only for a null handle. An empty resource gives a valid
// pointer to no bytes.
LPVOID LockResource(HGLOBAL data);
// The size of the data in bytes; 0 for a null resource.
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace platform {

// One entry of the program's resource table. `type` and `name` follow the rules above.
struct ProgramResource {
    LPCSTR type;
    LPCSTR name;
    const void* data;
    DWORD size;
};

// Hands the layer the program's resource table, which the resource calls search from then on:
// `count` entries from `first`, which must live as long as the program. Made once by the
// program's entry point, before anything looks for a resource; until then none is found.
void RegisterProgramResources(const ProgramResource* first, size_t count);

}  // namespace platform
