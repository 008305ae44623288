// Internal to platform/: how a message box finds the Qt widget of its owner window. The window
// layer installs the resolver once it exists; until then, and for a null owner or a window the
// resolver does not know, a box has no parent and is centred on the screen.
#pragma once

#include "platform/types.h"

class QWidget;

namespace platform {

typedef QWidget* (*OwnerWidgetResolver)(HWND window);

// Replaces the resolver (nullptr: none). Called on the GUI thread, before any box is shown.
void SetMessageBoxOwnerResolver(OwnerWidgetResolver resolver);

}  // namespace platform
