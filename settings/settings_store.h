// SPDX-License-Identifier: Apache-2.0
// The program's settings in the current user's registry, Software\Marendt\Tovelix. Nothing
// here shows a message: a failure only means a value is not read or not written.
#pragma once

#include "platform/registry/registry.h"

// Opens the key, creating it (and the maker's key) when missing. ERROR_SUCCESS and a handle
// the caller closes with RegCloseKey, or the registry's error code and no handle.
LONG OpenSettingsKey(HKEY* key);
// The highest intensity the keys reach (keypad plus stops there).
constexpr uint16_t maxStoredIntensity = 7;

// Always writes *intensityShift: the low 16 bits of the stored value, clamped to 0 ..
// maxStoredIntensity (a value above it, written by hand, would make keypad plus do nothing
// until it had come down), or 0 when it cannot be read.
LONG LoadIntensity(HKEY key, uint16_t* intensityShift);
LONG SaveIntensity(HKEY key, uint16_t intensityShift);
