// SPDX-License-Identifier: Apache-2.0
#include "player/view_input.h"

#include "platform/user/window.h"
#include "player/player_state.h"
#include "player/player_window.h"
#include "render/inspector_line.h"
#include "render/placement.h"
#include "render/present.h"
#include "sequence/sequence_files.h"

namespace {

// Shows the picture at `moved` when that changes anything; whether it did.
bool PlaceAt(HWND window, const Placement& moved) {
    const Placement& now = player.placement;
    if (moved.zoom == now.zoom && moved.panX == now.panX && moved.panY == now.panY) {
        return false;
    }
    player.placement = moved;
    // While playing, the next frame shows the new placement: drawing the shown frame again
    // would show it once more for every move of a drag, and hold playback up.
    if (!player.timerRunning) {
        RedrawShownFrame(window);
    }
    return true;
}

// The page point under screen point `screen`: the same on a page of the screen's size; the
// usual modes' pages are shown fitted on the screen.
POINT PagePoint(POINT screen, const PlacementSizes& sizes) {
    return PagePointOf(screen.x, screen.y, GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN), sizes.pageWidth, sizes.pageHeight);
}

void Zoom(HWND window, int steps, POINT about, const PlacementSizes& sizes) {
    PlaceAt(window, Zoomed(player.placement, player.displayScale, player.fittedScaleKeys != FALSE,
                           sizes, steps, about.x, about.y));
}

// The inspector line follows the pointer at once, on the page on the screen. While playing the
// next frame draws it soon enough; a still picture has the frame after it read ahead into the
// planes, so the shown frame is read back first (once: later moves find it there), and the one
// after it is read again when it is stepped to.
void RefreshInspectorLine() {
    if (!player.inspectorLineOn || player.timerRunning) {
        return;
    }
    if (player.loadedFrame != player.shownFrame) {
        player.nextFrame = player.shownFrame;
        LoadFrame();
    }
    DrawInspectorLine(FALSE);
}

// The wipe's line goes where the pointer goes: at once on a still picture, with the next frame
// while playing, and during a drag with the picture the drag moves (the caller draws it there).
// Whether the line moved.
bool FollowWithWipeLine(HWND window) {
    if (player.sequenceCount < 2 || player.pairView != PairWipe ||
        player.wipeX == player.inspectedPoint.x) {
        return false;
    }
    player.wipeX = player.inspectedPoint.x;
    if (!player.timerRunning && !player.dragging) {
        RedrawShownFrame(window);
    }
    return true;
}

// The picture moved by the drag so far, as far as it can go; whether it moved. From where the
// drag began, so that page pixels narrower than screen pixels never lose a part of the way.
bool Drag(HWND window, POINT at) {
    const PlacementSizes sizes = CurrentPlacementSizes();
    const POINT from = PagePoint(player.dragStart, sizes);
    const POINT to = PagePoint(at, sizes);
    return PlaceAt(window,
                   Panned(player.dragStartPlacement, player.displayScale,
                          player.fittedScaleKeys != FALSE, sizes, to.x - from.x, to.y - from.y));
}

void ShowPointer(HWND window) {
    player.pointerShown = TRUE;
    SetPlayerCursor();
    // Each move starts the wait afresh: the pointer hides once the mouse has stopped.
    SetTimer(window, pointerTimerId, pointerHideMs, nullptr);
}

}  // namespace

void SetPlayerCursor() {
    SetCursor(player.pointerShown ? LoadCursor(nullptr, IDC_CROSS) : nullptr);
}

void HidePointer(HWND window) {
    KillTimer(window, pointerTimerId);
    player.pointerShown = FALSE;
    SetPlayerCursor();
    // With no pointer to follow the inspector names the sample at the centre.
    player.inspectedPoint = POINT{-1, -1};
    RefreshInspectorLine();
}

void PanByKey(HWND window, WPARAM key) {
    const PlacementSizes sizes = CurrentPlacementSizes();
    LONG dx = 0;
    LONG dy = 0;
    switch (key) {
        case VK_LEFT:
            dx = -sizes.pageWidth / 8;
            break;
        case VK_RIGHT:
            dx = sizes.pageWidth / 8;
            break;
        case VK_UP:
            dy = -sizes.pageHeight / 8;
            break;
        case VK_DOWN:
            dy = sizes.pageHeight / 8;
            break;
        default:
            return;
    }
    PlaceAt(window, Panned(player.placement, player.displayScale, player.fittedScaleKeys != FALSE,
                           sizes, dx, dy));
}

void ZoomAboutCentre(HWND window, int steps) {
    const PlacementSizes sizes = CurrentPlacementSizes();
    Zoom(window, steps, POINT{sizes.pageWidth / 2, sizes.pageHeight / 2}, sizes);
}

void HandleMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_LBUTTONDOWN:
            player.dragging = TRUE;
            player.dragStart = at;
            player.dragStartPlacement = player.placement;
            break;
        case WM_LBUTTONUP:
            player.dragging = FALSE;
            break;
        case WM_MOUSEMOVE:
            // Window systems repeat a move where the pointer stands (after a cursor change,
            // say): only a real move shows it.
            if (at.x == player.pointer.x && at.y == player.pointer.y) {
                break;
            }
            player.pointer = at;
            ShowPointer(window);
            player.inspectedPoint = PagePoint(at, CurrentPlacementSizes());
            // A button let go outside the window never said so: the move tells.
            if (player.dragging && (wParam & MK_LBUTTON) == 0) {
                player.dragging = FALSE;
            }
            {
                const bool lineMoved = FollowWithWipeLine(window);
                // A picture that a drag cannot move (at its edge, or fitted) still shows the
                // line where the pointer took it.
                if (player.dragging && !Drag(window, at) && lineMoved && !player.timerRunning) {
                    RedrawShownFrame(window);
                }
            }
            RefreshInspectorLine();
            break;
        case WM_MOUSEWHEEL: {
            // A fine wheel turns by less than a notch at a time: the steps are whole notches.
            player.wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
            const int steps = player.wheelRemainder / WHEEL_DELTA;
            player.wheelRemainder -= steps * WHEEL_DELTA;
            if (steps != 0) {
                const PlacementSizes sizes = CurrentPlacementSizes();
                Zoom(window, steps, PagePoint(at, sizes), sizes);
            }
            break;
        }
        default:
            break;
    }
}
