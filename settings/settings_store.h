// The program's settings in the current user's registry, Software\Marendt\Tovelix. Nothing
// here shows a message: a failure only means a value is not read or not written.
#pragma once

#include "platform/registry/registry.h"

// Opens the key, creating it (and the maker's key) when missing. ERROR_SUCCESS and a handle
// the caller closes with RegCloseKey, or the registry's error code and no handle.
LONG OpenSettingsKey(HKEY* key);
// Always writes *intensityShift: the stored value, or 0 when it cannot be read.
LONG LoadIntensity(HKEY key, uint16_t* intensityShift);
LONG SaveIntensity(HKEY key, uint16_t intensityShift);
