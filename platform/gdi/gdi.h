// SPDX-License-Identifier: Apache-2.0
// Device contexts on display surfaces: filling, colours and text.
#pragma once

#include "platform/types.h"

#define RGB(r, g, b)                                                            \
    (static_cast<COLORREF>(static_cast<BYTE>(r) |                               \
                           (static_cast<COLORREF>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<COLORREF>(static_cast<BYTE>(b)) << 16)))

#define WHITE_BRUSH 0
#define BLACK_BRUSH 4

#define CLR_INVALID 0xFFFFFFFFu

struct SIZE {
    LONG cx;
    LONG cy;
};

HGDIOBJ GetStockObject(int object);
// Fills the rectangle (right and bottom exclusive) with the brush; 0 on failure.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Return the previous colour, CLR_INVALID on failure.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
// Draws `length` bytes of text with its top-left corner at (x, y) in the context's default
// font, a fixed-width font about 16 pixels high, on an opaque background of the background
// colour.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
// The width and height `length` bytes of text take in the context's font (the height is the
// font's line height, whatever the text); FALSE on failure.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
