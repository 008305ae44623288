// SPDX-License-Identifier: Apache-2.0
// The basic types, handles and constants shared by every service of the platform layer.
// They keep the widths the viewer's code was written for: DWORD and LONG are 32 bits even
// though a Linux long is 64.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef int16_t SHORT;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int INT;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef int32_t HRESULT;

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

// Handles are distinct pointer types so that one kind cannot be passed for another.
#define TOVELIX_DECLARE_HANDLE(name) \
    struct name##__;                 \
    typedef name##__* name
TOVELIX_DECLARE_HANDLE(HWND);
TOVELIX_DECLARE_HANDLE(HINSTANCE);
TOVELIX_DECLARE_HANDLE(HICON);
TOVELIX_DECLARE_HANDLE(HCURSOR);
TOVELIX_DECLARE_HANDLE(HBRUSH);
TOVELIX_DECLARE_HANDLE(HDC);
TOVELIX_DECLARE_HANDLE(HMENU);
TOVELIX_DECLARE_HANDLE(HKEY);
TOVELIX_DECLARE_HANDLE(HRSRC);
TOVELIX_DECLARE_HANDLE(HGLOBAL);
typedef void* HANDLE;
typedef HINSTANCE HMODULE;
typedef void* HGDIOBJ;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef WORD ATOM;
typedef DWORD COLORREF;

struct POINT {
    LONG x;
    LONG y;
};

// Right and bottom lie one past the last pixel covered.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

#define TRUE 1
#define FALSE 0
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define MAX_PATH 260

// Text resources and classes are sometimes named by a small integer in place of a string.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)
