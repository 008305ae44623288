// SPDX-License-Identifier: Apache-2.0
#include "resources/resource_table.h"

#include "resources/dialog_templates.h"
#include "resources/key_list.h"
#include "resources/resource_ids.h"

// Hands out one static table that pairs each resource's type and id with its data and size. The
// table lives as long as the program, so the caller keeps the pointer without freeing it.
const platform::ProgramResource* ProgramResources(size_t* count) {
    // The key list's size comes from keyListSize, since its array is declared without a length and
    // sizeof cannot measure it here.
    static const platform::ProgramResource resources[] = {
        {RT_DIALOG, MAKEINTRESOURCEA(IDD_SEQUENCE_DIALOG), &sequenceDialogTemplate,
         sizeof sequenceDialogTemplate},
        {"TEXT", MAKEINTRESOURCEA(IDR_KEY_LIST), keyListText, static_cast<DWORD>(keyListSize)},
        {RT_DIALOG, MAKEINTRESOURCEA(IDD_KEY_INFO_DIALOG), &keyInfoDialogTemplate,
         sizeof keyInfoDialogTemplate},
    };

    *count = sizeof resources / sizeof resources[0];
    return resources;
}
