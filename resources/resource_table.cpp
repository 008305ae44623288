// The program's resource table: what the resource calls of platform/kernel search.
#include "platform/kernel/resource.h"
#include "resources/dialog_templates.h"
#include "resources/key_list.h"
#include "resources/resource_ids.h"

namespace platform {

const ProgramResource programResources[] = {
    {RT_DIALOG, MAKEINTRESOURCEA(IDD_SEQUENCE_DIALOG), &sequenceDialogTemplate,
     sizeof sequenceDialogTemplate},
    {"TEXT", MAKEINTRESOURCEA(IDR_KEY_LIST), keyListText, static_cast<DWORD>(keyListSize)},
    {RT_DIALOG, MAKEINTRESOURCEA(IDD_KEY_INFO_DIALOG), &keyInfoDialogTemplate,
     sizeof keyInfoDialogTemplate},
};

const size_t programResourceCount = sizeof programResources / sizeof programResources[0];

}  // namespace platform
