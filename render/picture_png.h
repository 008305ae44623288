// SPDX-License-Identifier: Apache-2.0
// Saving a converted picture as a PNG file.
#pragma once

#include <string>

#include "platform/types.h"

// Writes `height` rows of `width` pixels, 4 bytes each (byte 0 blue, 1 green, 2 red, 3
// unused; rows `pitch` bytes apart), as an 8-bit RGB PNG named `path` (which ends in ".png"),
// and never over a file that is there: when `path` is taken, the picture gets the first free
// name of "<stem>-1.png", "<stem>-2.png" and so on. A name longer than its folder allows has its
// stem cut (at a character boundary) so that it fits, with its number; the cut takes the bytes
// before the stem's last `keptEnd`, which say what the picture is. The file is written
// beside it under a short temporary name (".tovelix-XXXXXX", which fits wherever the picture's
// name does) and given its name only when complete, so a failure leaves neither a partial
// picture nor a stray file behind. True with `written` holding the path used; false with
// `error` saying why (the system's reason, or the PNG library's).
bool WritePicturePng(const std::string& path, size_t keptEnd, const BYTE* pixels, LONG pitch,
                     int width, int height, std::string* written, std::string* error);
