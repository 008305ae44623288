// SPDX-License-Identifier: Apache-2.0
// The file dialog's pieces that tests and the seams reach. Internal to platform/.
#pragma once

#include <QStringList>
#include <deque>
#include <optional>
#include <string>

namespace platform::mfc {

// "Desc|*.a; *.b|Desc2|*.*||" becomes {"Desc (*.[aA] *.[bB])", "Desc2 (*)"}: the masks
// are trimmed, "*.*" becomes "*", and letters match either case. The description keeps its
// own text; Qt reads the masks from the final parentheses. An empty filter gives {"(*)"}.
QStringList ToQtNameFilters(const char* filter);

// What the dialog shares with its test seam: the answers queued for the next dialogs (a path,
// or nullopt for a cancel), oldest first, and what the last dialog was given.
struct FileDialogSeamState {
    std::deque<std::optional<std::string>> answers;
    std::string lastName;
    std::string lastFilters;
};
FileDialogSeamState& FileDialogSeam();

}  // namespace platform::mfc
