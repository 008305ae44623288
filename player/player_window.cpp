// SPDX-License-Identifier: Apache-2.0
#include "player/player_window.h"

#include <algorithm>
#include <cstdio>

#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "player/release_player.h"
#include "player/save_picture.h"
#include "player/view_input.h"
#include "render/inspector_line.h"
#include "render/present.h"
#include "render/second_line.h"
#include "resources/caption.h"
#include "sequence/colour_choice.h"
#include "sequence/frame_offset.h"
#include "sequence/read_ahead.h"
#include "sequence/sequence_files.h"

namespace {

constexpr UINT_PTR playTimerId = 1;
constexpr UINT_PTR secondLineTimerId = 2;
constexpr uint32_t maxFramesPerSecond = 100;
constexpr uint16_t maxIntensityShift = 7;

// Puts the frame already in the plane buffers on the screen.
void ShowLoadedFrame(HWND window) {
    PresentFrame(window);
    if (player.infoLineOn) {
        DrawInfoLine(TRUE);
    }
    DrawSecondLine(TRUE);
    DrawInspectorLine(TRUE);
    FlipPages();
}

// The rate and the play state are on the info line; it is rewritten on the visible page so that
// the change shows at once, without a flip.
void RefreshInfoLine() {
    if (player.infoLineOn) {
        DrawInfoLine(FALSE);
    }
}

// Stops playback, shows `frame` and reads ahead the frame after it (frame 1 after the last).
// `afterShown` picks the frame to read ahead from the frame just loaded.
void StepTo(HWND window, uint32_t frame, uint32_t (*afterShown)(uint32_t loaded)) {
    StopPlayTimer(window);
    player.nextFrame = frame;
    LoadFrame();
    BeginReadAhead(afterShown(player.nextFrame));
    ShowLoadedFrame(window);
    player.nextFrame = afterShown(player.nextFrame);
    LoadFrame();
}

uint32_t FollowingFrame(uint32_t frame) {
    return frame + 1;
}

uint32_t FirstFrame(uint32_t) {
    return 1;
}

uint32_t FollowingFrameWrapping(uint32_t frame) {
    return frame == player.frameCount ? 1 : frame + 1;
}

// Sets the play timer for the next frame's time. A failure is that of StartPlayTimer.
void ArmPlayTimer(HWND window, UINT delayMs) {
    if (SetTimer(window, playTimerId, delayMs, nullptr) == 0) {
        KillTimer(window, playTimerId);
        player.timerRunning = FALSE;
        MessageBoxA(window, "SetTimer() failed!", programCaption, MB_ICONERROR | MB_OK);
    }
}

void PlayTick(HWND window) {
    // An inactive application keeps its timer but shows nothing; playback resumes where it was,
    // on a schedule that starts again then.
    if (!player.appActive) {
        player.pacing = StartPacing(player.framesPerSecond, GetTickCount64());
        return;
    }
    // A rate change takes effect here, one tick late, so that a key never interrupts a period.
    if (player.periodChangePending) {
        StartPlayTimer(window, player.timerPeriod);
        player.periodChangePending = FALSE;
    }
    // The timer is set from the tick's start, so that the time the frame takes is not added.
    if (player.timerRunning) {
        const uint64_t now = GetTickCount64();
        const uint64_t delay = PaceTick(&player.pacing, now);
        if (!PeriodIsWhole(player.pacing)) {
            ArmPlayTimer(window, static_cast<UINT>(delay));
        }
        player.shownFramesPerSecond =
            FallsBehind(player.pacing, now) ? ShownRate(player.pacing) : 0;
    }
    // The frame after this one is read while this one is shown; LoadFrame takes it after the
    // flip, so the disk stays out of the time between tick and picture.
    BeginReadAhead(player.nextFrame + 1);
    ShowLoadedFrame(window);
    ++player.nextFrame;
    LoadFrame();
    if (player.nextFrame == 1) {
        StopPlayTimer(window);
        // The line on the screen was drawn while playing; left alone it would still say so.
        RefreshInfoLine();
    }
}

void TogglePlayback(HWND window) {
    if (player.timerRunning) {
        StopPlayTimer(window);
    } else if (player.framesPerSecond > 0) {
        player.timerPeriod = 1000 / player.framesPerSecond;
        StartPlayTimer(window, player.timerPeriod);
    }
    RefreshInfoLine();
}

void RaiseRate(HWND window) {
    player.periodChangePending = TRUE;
    if (player.framesPerSecond < maxFramesPerSecond) {
        ++player.framesPerSecond;
    }
    player.timerPeriod = 1000 / player.framesPerSecond;
    // Leaving rate 0 means the user wants to see it move again.
    if (player.framesPerSecond == 1) {
        StartPlayTimer(window, player.timerPeriod);
    }
    RefreshInfoLine();
}

void LowerRate(HWND window) {
    player.periodChangePending = TRUE;
    if (player.framesPerSecond == 0) {
        StopPlayTimer(window);
    } else {
        --player.framesPerSecond;
        // At rate 0 the period is kept: there is nothing to divide by.
        if (player.framesPerSecond == 0) {
            StopPlayTimer(window);
        } else {
            player.timerPeriod = 1000 / player.framesPerSecond;
        }
    }
    RefreshInfoLine();
}

ViewMode FollowingView(ViewMode view) {
    switch (view) {
        case ModeLumaDifference:
            return ModeNormal;
        case ModeNormal:
            return ModeLuma;
        case ModeLuma:
            return ModeChroma;
        default:
            return ModeLumaDifference;
    }
}

// The message's time is up. While playing, the next frames cover it on each page; a still
// picture is drawn again, so that the message does not stay until the next key.
void ExpireSecondLine(HWND window) {
    KillTimer(window, secondLineTimerId);
    player.secondLineMessage[0] = '\0';
    if (!player.timerRunning) {
        RedrawShownFrame(window);
    }
}

void TogglePsnrLine(HWND window) {
    // With one sequence there is nothing to measure against: the key does nothing.
    if (player.sequenceCount < 2) {
        return;
    }
    player.psnrLineOn = !player.psnrLineOn;
    RedrawShownFrame(window);
}

// How long the second line names the colour equations after M or R.
constexpr UINT colourLineMs = 3000;

// M steps the colour equations to the next matrix, R to the other range; both sequences are
// shown with them, and the line under the info line names them. Classic takes no range: R then
// leaves the range as it is and only says so.
void ChangeColour(HWND window, bool nextMatrix) {
    if (nextMatrix) {
        player.colourMatrix = FollowingMatrix(player.colourMatrix);
    } else if (player.colourMatrix != ColourMatrix::Classic) {
        player.colourRange = OtherRange(player.colourRange);
    }
    char text[kTextRowLength];
    FormatColourChoice(player.colourMatrix, player.colourRange, text, sizeof(text));
    ShowSecondLine(window, text, colourLineMs);
}

// A scale key starts from its own size, centred: the zoom and pan of before are dropped.
void RescaleTo(HWND window, DisplayScale scale) {
    player.displayScale = scale;
    player.placement = Placement{};
    RedrawShownFrame(window);
}

constexpr int64_t kShortJump = 10;
constexpr int64_t kLongJump = 100;

// PageDown and PageUp: 10 frames on or back, 100 with Ctrl; never past either end.
void JumpBy(HWND window, int64_t direction) {
    const int64_t frames = (GetKeyState(VK_CONTROL) & 0x8000) != 0 ? kLongJump : kShortJump;
    StepTo(window, JumpedFrame(player.shownFrame, direction * frames, player.frameCount),
           FollowingFrame);
}

void ShowFrameEntry(HWND window) {
    char text[kTextRowLength];
    FormatFrameEntry(player.frameEntry, text, sizeof(text));
    ShowSecondLine(window, text, 0);
}

// A key while a frame number is typed: nothing but the entry's own keys and F12 acts. Returns
// false when the window is gone.
bool HandleFrameEntryKey(HWND window, WPARAM key) {
    switch (TypeFrameEntryKey(&player.frameEntry, key)) {
        case FrameEntryTyped:
            ShowFrameEntry(window);
            break;
        case FrameEntryIgnored:
            break;
        case FrameEntryGo:
            // The line goes with the step's own drawing.
            KillTimer(window, secondLineTimerId);
            player.secondLineMessage[0] = '\0';
            StepTo(window,
                   FrameEntryTarget(player.frameEntry, player.shownFrame, player.frameCount),
                   FollowingFrame);
            break;
        case FrameEntryCancelled:
            ShowSecondLine(window, "", 0);
            break;
        case FrameEntryClose:
            DestroyWindow(window);
            return false;
    }
    return true;
}

// [ and ]: sequence 2 one frame back or on against sequence 1. The frame of sequence 1 on the
// screen stays, as far as the pairs the new offset leaves allow.
void ShiftSecondSequence(HWND window, int32_t by) {
    const int32_t before = player.frameOffset;
    if (!SetFrameOffset(before + by)) {
        return;
    }
    const uint64_t first = FrameOfPair(0, player.shownFrame, before);
    const uint64_t skipped = FrameOfPair(0, 0, player.frameOffset);
    player.shownFrame = static_cast<uint32_t>(
        std::clamp<uint64_t>(first > skipped ? first - skipped : 1, 1, player.frameCount));
    RedrawShownFrame(window);
}

// A and B show that sequence alone, W the wipe; the key of the view on the screen goes back to
// side by side. The zoom and the pan stay, so that A and B blink the same samples in place.
void ShowPairAs(HWND window, PairView view) {
    if (player.sequenceCount < 2) {
        return;
    }
    player.pairView = player.pairView == view ? PairSideBySide : view;
    RedrawShownFrame(window);
}

// < and >: the wipe's line a sixteenth of the page left or right.
void MoveWipeLine(HWND window, LONG direction) {
    if (player.sequenceCount < 2 || player.pairView != PairWipe) {
        return;
    }
    const PlacementSizes sizes = CurrentPlacementSizes();
    const LONG now = player.wipeX < 0 ? sizes.pageWidth / 2 : player.wipeX;
    player.wipeX = std::clamp<LONG>(now + direction * (sizes.pageWidth / 16), 0, sizes.pageWidth);
    RedrawShownFrame(window);
}

// The keys of the running player. Returns false for Esc and F12, whose window is gone.
bool HandleKey(HWND window, WPARAM key) {
    if (player.frameEntry.active) {
        return HandleFrameEntryKey(window, key);
    }
    // With Shift the arrows move the picture; without it they step frames and change the rate.
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (arrow && (GetKeyState(VK_SHIFT) & 0x8000) != 0) {
        PanByKey(window, key);
        return true;
    }
    switch (key) {
        case VK_ESCAPE:
        case VK_F12:
            DestroyWindow(window);
            return false;
        case VK_SPACE:
            TogglePlayback(window);
            break;
        case VK_HOME:
            StepTo(window, 1, FollowingFrame);
            break;
        case VK_END:
            StepTo(window, player.frameCount, FirstFrame);
            break;
        case VK_LEFT:
            StepTo(window, player.shownFrame < 2 ? player.frameCount : player.shownFrame - 1,
                   FollowingFrameWrapping);
            break;
        case VK_RIGHT:
            StepTo(window, player.shownFrame + 1, FollowingFrame);
            break;
        case VK_NEXT:
            JumpBy(window, 1);
            break;
        case VK_PRIOR:
            JumpBy(window, -1);
            break;
        case 'A':
            ShowPairAs(window, PairFirstAlone);
            break;
        case 'B':
            ShowPairAs(window, PairSecondAlone);
            break;
        case 'W':
            ShowPairAs(window, PairWipe);
            break;
        case VK_OEM_COMMA:
            MoveWipeLine(window, -1);
            break;
        case VK_OEM_PERIOD:
            MoveWipeLine(window, 1);
            break;
        case VK_OEM_4:
            ShiftSecondSequence(window, -1);
            break;
        case VK_OEM_6:
            ShiftSecondSequence(window, 1);
            break;
        case 'G':
            StartFrameEntry(&player.frameEntry);
            ShowFrameEntry(window);
            break;
        case VK_UP:
            RaiseRate(window);
            break;
        case VK_DOWN:
            LowerRate(window);
            break;
        case 'T':
            player.infoLineOn = !player.infoLineOn;
            RedrawShownFrame(window);
            break;
        case 'P':
            TogglePsnrLine(window);
            break;
        case 'I':
            player.inspectorLineOn = !player.inspectorLineOn;
            RedrawShownFrame(window);
            break;
        case VK_ADD:
            // A larger value from the settings is left alone rather than clamped.
            if (player.intensityShift < maxIntensityShift) {
                ++player.intensityShift;
            }
            RedrawShownFrame(window);
            break;
        case VK_SUBTRACT:
            if (player.intensityShift > 0) {
                --player.intensityShift;
            }
            RedrawShownFrame(window);
            break;
        case VK_OEM_PLUS:
            ZoomAboutCentre(window, 1);
            break;
        case VK_OEM_MINUS:
            ZoomAboutCentre(window, -1);
            break;
        case VK_F1:
            RescaleTo(window, Scale1x);
            break;
        case VK_F2:
            RescaleTo(window, Scale2x);
            break;
        case VK_F3:
            RescaleTo(window, Scale3x);
            break;
        case VK_F4:
            RescaleTo(window, Scale4x);
            break;
        case VK_F5:
            RescaleTo(window, ScaleFit);
            break;
        case VK_F6:
            player.viewMode = FollowingView(player.viewMode);
            RedrawShownFrame(window);
            break;
        case 'S':
            SaveShownPicture(window);
            break;
        case 'M':
            ChangeColour(window, true);
            break;
        case 'R':
            ChangeColour(window, false);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

// Both pages are blackened once, since a smaller picture or a hidden info line must not leave
// old pixels around it on either page. With nextFrame left on the shown frame, a running
// playback shows it once more and goes on from there.
void RedrawShownFrame(HWND window) {
    player.nextFrame = player.shownFrame;
    LoadFrame();
    ClearBackBuffer(window);
    ShowLoadedFrame(window);
    ClearBackBuffer(window);
}

int StartPlayTimer(HWND window, UINT periodMs) {
    if (player.timerRunning) {
        KillTimer(window, playTimerId);
        player.timerRunning = FALSE;
    }
    if (SetTimer(window, playTimerId, periodMs, nullptr) == 0) {
        MessageBoxA(window, "SetTimer() failed!", programCaption, MB_ICONERROR | MB_OK);
        return 0;
    }
    player.timerRunning = TRUE;
    player.pacing = StartPacing(player.framesPerSecond, GetTickCount64());
    return 1;
}

void ShowSecondLine(HWND window, const char* text, UINT durationMs) {
    std::snprintf(player.secondLineMessage, sizeof(player.secondLineMessage), "%s",
                  text != nullptr ? text : "");
    KillTimer(window, secondLineTimerId);
    if (durationMs > 0 && player.secondLineMessage[0] != '\0') {
        SetTimer(window, secondLineTimerId, durationMs, nullptr);
    }
    RedrawShownFrame(window);
}

void StopPlayTimer(HWND window) {
    if (player.timerRunning) {
        KillTimer(window, playTimerId);
        player.timerRunning = FALSE;
    }
    // A stopped player is behind nothing: the line that said so goes at once.
    if (player.shownFramesPerSecond != 0) {
        player.shownFramesPerSecond = 0;
        DrawSecondLine(FALSE);
    }
}

LRESULT PlayerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            ReleasePlayer();
            PostQuitMessage(0);
            break;
        case WM_ACTIVATEAPP:
            player.appActive = wParam != 0 ? TRUE : FALSE;
            break;
        case WM_SETCURSOR:
            SetPlayerCursor();
            return TRUE;
        case WM_TIMER:
            if (wParam == secondLineTimerId) {
                ExpireSecondLine(window);
            } else if (wParam == pointerTimerId) {
                HidePointer(window);
            } else {
                PlayTick(window);
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_MOUSEWHEEL:
            HandleMouse(window, message, wParam, lParam);
            break;
        case WM_KEYDOWN:
            // Auto-repeats arrive as fresh presses: lParam's repeat count is not looked at.
            if (!HandleKey(window, wParam)) {
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
