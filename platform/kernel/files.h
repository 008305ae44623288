// SPDX-License-Identifier: Apache-2.0
// Reading files: open, move the file pointer, read, close. Offsets are 64-bit throughout, so a
// file of any size is reachable when the caller passes the high part of a distance.
#pragma once

#include <string>

#include "platform/types.h"

#define GENERIC_READ 0x80000000u
#define FILE_SHARE_READ 0x00000001u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

// Opens an existing regular file for reading. Only GENERIC_READ with OPEN_EXISTING is offered;
// the sharing mode is accepted and has no effect (nothing here locks a file), security
// attributes and template must be null. A directory, a FIFO, a device or a socket is refused
// (ERROR_ACCESS_DENIED): only a regular file has a length and never blocks a read, and opening
// never waits for a writer. Returns INVALID_HANDLE_VALUE on failure, with GetLastError set.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPVOID security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Moves the file pointer by a distance from FILE_BEGIN, FILE_CURRENT or FILE_END. Without
// `distanceHigh` the distance is the signed 32-bit `distance`; with it, the distance is the
// signed 64-bit value (*distanceHigh << 32) | (DWORD)distance, and *distanceHigh receives the high
// 32 bits of the new position. Returns the low 32 bits of the new position; on failure
// INVALID_SET_FILE_POINTER with GetLastError set (a position before the start is
// ERROR_NEGATIVE_SEEK) and the pointer unmoved. Since a real position may have the low part
// 0xFFFFFFFF, a caller passing `distanceHigh` tells the two apart by GetLastError, which a
// successful call sets to NO_ERROR.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);

// Reads up to `bytesToRead` bytes at the file pointer into `buffer` and advances the pointer.
// Fewer bytes arrive only at the end of the file; the rest of the buffer is left untouched.
// *bytesRead (which may be null) receives the count. `overlapped` must be null. FALSE on a read
// error, with GetLastError set and *bytesRead holding what did arrive.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped);

namespace platform {

// Why the calling thread's last CreateFileA failed, as the system words it: "No such file or
// directory", "Is a directory", "Permission denied", "Not a regular file" (a FIFO, a device),
// always in English, since it stands below an English message. The error code tells a folder
// from a file that may not be read no better than the platform's own does, so the text is kept
// apart. Empty when the last open succeeded or none was tried.
std::string LastOpenFailureText();

}  // namespace platform

// Closes a handle from CreateFileA. FALSE (ERROR_INVALID_HANDLE) for null or
// INVALID_HANDLE_VALUE.
BOOL CloseHandle(HANDLE object);

// The attributes of what `fileName` names, following links: FILE_ATTRIBUTE_DIRECTORY for a
// directory, FILE_ATTRIBUTE_NORMAL for anything else. INVALID_FILE_ATTRIBUTES when nothing is
// there (or it cannot be looked at), with GetLastError set. Opens nothing, so it never blocks.
DWORD GetFileAttributesA(LPCSTR fileName);
