// The file dialog's pieces that tests and the seams reach. Internal to platform/.
#pragma once

#include <QStringList>

namespace platform::mfc {

// "Desc|*.a; *.b|Desc2|*.*||" becomes {"Desc (*.[aA] *.[bB])", "Desc2 (*)"}: the masks
// are trimmed, "*.*" becomes "*", and letters match either case. The description keeps its
// own text; Qt reads the masks from the final parentheses. An empty filter gives {"(*)"}.
QStringList ToQtNameFilters(const char* filter);

// Forgets the answers queued through the test seam and what the last dialog was given.
void ClearFileDialogAnswers();

}  // namespace platform::mfc
