// Saving a converted picture as a PNG file.
#pragma once

#include <string>

#include "platform/types.h"

// Writes `height` rows of `width` pixels, 4 bytes each (byte 0 blue, 1 green, 2 red, 3
// unused; rows `pitch` bytes apart), as an 8-bit RGB PNG at `path`. The file is written beside
// it under a temporary name and renamed over `path` only when complete, so a failure leaves
// neither a partial picture nor a stray file behind. False on failure, with `error` saying why
// (the system's reason, or the PNG library's).
bool WritePicturePng(const std::string& path, const BYTE* pixels, LONG pitch, int width, int height,
                     std::string* error);
