// SPDX-License-Identifier: Apache-2.0
// The key list shown by the key information dialog: the bytes of resources/key_list.txt,
// CRLF line ends and all, embedded at build time (cmake/resources.cmake). No NUL follows.
#pragma once

#include <cstddef>

extern const unsigned char keyListText[];
extern const size_t keyListSize;
