// The program's resource table: what the resource calls of platform/kernel search.
#include "platform/kernel/resource.h"
#include "resources/dialog_templates.h"
#include "resources/key_list.h"
#include "resources/resource_ids.h"

namespace platform {

const ProgramResource* ProgramResources(size_t* count) {
    static const ProgramResource resources[] = {
        {RT_DIALOG, MAKEINTRESOURCEA(IDD_SEQUENCE_DIALOG), &sequenceDialogTemplate,
         sizeof sequenceDialogTemplate},
        {"TEXT", MAKEINTRESOURCEA(IDR_KEY_LIST), keyListText, static_cast<DWORD>(keyListSize)},
        {RT_DIALOG, MAKEINTRESOURCEA(IDD_KEY_INFO_DIALOG), &keyInfoDialogTemplate,
         sizeof keyInfoDialogTemplate},
    };

    *count = sizeof resources / sizeof resources[0];
    return resources;
}

}  // namespace platform
