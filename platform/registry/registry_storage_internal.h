// SPDX-License-Identifier: Apache-2.0
// Where the registry file lives and how it is read and replaced. Used by the registry calls;
// tests use it to find the file.
#pragma once

#include <functional>
#include <string>

#include "platform/registry/registry_file_internal.h"
#include "platform/types.h"

namespace platform::registry {

// $XDG_CONFIG_HOME/tovelix, or ~/.config/tovelix when the variable is unset, empty or not an
// absolute path (as the XDG rules ask). Worked out anew on every call, so that a test can
// point it elsewhere at any time.
std::string RegistryDirectory();
std::string RegistryFilePath();

// The file's current content; an absent file (or folder) is an empty registry. A damaged file
// gives what can be read. Something other than a regular file (or a link to one) in its place
// is never waited on: it reads as an empty registry, and one line on standard error, once per
// path, says that it is neither read nor replaced. Reads take no lock: the file is only ever
// replaced whole.
// ERROR_SUCCESS, or the error code when the file exists but cannot be read.
LONG ReadRegistry(ParsedRegistry* registry);

// Changes the file: under an exclusive lock on "user.reg.lock" beside it, re-reads the current
// content, lets `change` edit the keys, and when the text differs writes it to "user.reg.new",
// flushes it to the disk and renames it over the old file. A crash at any moment leaves the
// old file or the new one, never a mixture. Creates the folder when missing.
// When user.reg is a symbolic link, its final target is read and replaced instead (the new file
// is written beside the target, "<target>.new"), and the link stays as it is; a link that leads
// nowhere gives ERROR_FILE_NOT_FOUND, one into a folder that cannot be written
// ERROR_ACCESS_DENIED.
// The lock is waited for a bounded time (SetLockWait); when another holder keeps it longer,
// nothing is written, one line on standard error says so, and the result is
// ERROR_LOCK_VIOLATION. Every other failure to save (a full disk, a link that loops or leads
// nowhere, a folder that cannot be made or written) is one line on standard error too, naming
// the file and the reason.
// Where the file, its target or "user.reg.new" is no regular file (a FIFO, a device, a folder),
// nothing is replaced, the same line says so, and the result is ERROR_ACCESS_DENIED.
// ERROR_SUCCESS, or an error code with the file as it was (a file that exists but cannot be
// read is never overwritten: its values would be lost).
LONG UpdateRegistry(const std::function<void(KeyMap&)>& change);

// How long UpdateRegistry waits for the lock: kLockWaitMilliseconds unless a test sets another
// bound.
constexpr int kLockWaitMilliseconds = 3000;
void SetLockWait(int milliseconds);

}  // namespace platform::registry
