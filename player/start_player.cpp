// SPDX-License-Identifier: Apache-2.0
#include "player/start_player.h"

#include <string>

#include "platform/display/ddraw.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "player/player_window.h"
#include "player/release_player.h"
#include "render/present.h"
#include "resources/caption.h"
#include "sequence/sequence_files.h"

StartFailure startFailure;

namespace {

const char playerClassName[] = "Tovelix";

struct DisplayModeChoice {
    DWORD width;
    DWORD height;
    DWORD bitsPerPixel;
};

// 24 bits first: the conversion writes 3 bytes a pixel there, a quarter less to move per frame.
constexpr DisplayModeChoice displayModes[] = {
    {800, 600, 24},
    {640, 480, 24},
    {800, 600, 32},
    {640, 480, 32},
};

void RegisterPlayerClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PlayerWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // No background brush: the window never paints, the flip chain covers it.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = playerClassName;
    windowClass.lpszClassName = playerClassName;
    // Fails harmlessly when the class is already there.
    RegisterClassA(&windowClass);
}

// Tells the user why the player cannot start, and gives back all it holds. Destroying the
// window runs the teardown once more, which then finds nothing left.
int AbandonStart(HWND window, const char* message) {
    startFailure.cancelled = message == nullptr;
    startFailure.reason = message != nullptr ? message : "";
    if (message != nullptr) {
        MessageBoxA(window, message, programCaption, MB_ICONERROR | MB_OK);
    }
    ReleasePlayer();
    DestroyWindow(window);
    return 0;
}

// CIF and QCIF known by the .cif or .qcif extension or by the user's answer keep the modes they
// were made for. Every size an option or the name gives asks for the screen's own size, CIF and
// QCIF included, at which 1x is one picture pixel per screen pixel; should the display refuse
// it, the usual modes still show the picture.
bool KeepsTheUsualModes() {
    return player.sizeSource == SizeFromExtension || player.sizeSource == SizeFromQuestion;
}

bool TrySetMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    player.use32Bpp = bitsPerPixel == 32 ? TRUE : FALSE;
    return player.directDraw->SetDisplayMode(width, height, bitsPerPixel) == DD_OK;
}

// Sets the first display mode the display accepts; false when it accepts none.
bool SetFirstAcceptedMode() {
    if (!KeepsTheUsualModes()) {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        if (width > 0 && height > 0) {
            for (DWORD bitsPerPixel : {24u, 32u}) {
                if (TrySetMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                               bitsPerPixel)) {
                    return true;
                }
            }
        }
    }
    for (const DisplayModeChoice& mode : displayModes) {
        if (TrySetMode(mode.width, mode.height, mode.bitsPerPixel)) {
            return true;
        }
    }
    return false;
}

// The display objects: exclusive mode, a display mode, the flip chain and the frame surface.
// Returns the message of the step that failed, or nullptr.
const char* SetUpDisplay(HWND window) {
    if (DirectDrawCreate(nullptr, &player.directDraw, nullptr) != DD_OK) {
        player.directDraw = nullptr;
        return "DirectDrawCreate() failed!";
    }
    if (player.directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) !=
        DD_OK) {
        return "SetCooperativeLevel() failed!";
    }
    if (!SetFirstAcceptedMode()) {
        return "SetDisplayMode() failed!";
    }

    DDSURFACEDESC primary{};
    primary.dwSize = sizeof(primary);
    primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    primary.dwBackBufferCount = 1;
    if (player.directDraw->CreateSurface(&primary, &player.primarySurface, nullptr) != DD_OK) {
        player.primarySurface = nullptr;
        return "CreateSurface() failed!";
    }

    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    if (player.primarySurface->GetAttachedSurface(&backCaps, &player.backSurface) != DD_OK) {
        player.backSurface = nullptr;
        return "GetAttachedSurface() failed!";
    }

    // No pixel format given: the surface takes the display mode's, as the conversion expects.
    DDSURFACEDESC frame{};
    frame.dwSize = sizeof(frame);
    frame.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    frame.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    frame.dwWidth = static_cast<DWORD>(PictureWidth());
    frame.dwHeight = player.frameHeight;
    if (player.directDraw->CreateSurface(&frame, &player.frameSurface, nullptr) != DD_OK) {
        player.frameSurface = nullptr;
        return "CreateSurface() failed!";
    }

    void* secondInterface = nullptr;
    if (player.frameSurface->QueryInterface(IID_IDirectDrawSurface2, &secondInterface) != DD_OK ||
        secondInterface == nullptr) {
        player.frameSurface2 = nullptr;
        return "QueryInterface failed!";
    }
    player.frameSurface2 = static_cast<IDirectDrawSurface2*>(secondInterface);
    return nullptr;
}

// Frame 1 on the screen, paused, with the frame after it already in the plane buffers.
void ShowFirstFrame(HWND window) {
    ClearBackBuffer(window);
    player.pageToggle = 0;
    player.nextFrame = 1;
    player.displayScale = Scale1x;
    player.placement = Placement{};
    LoadFrame();
    PresentFrame(window);
    if (player.infoLineOn) {
        DrawInfoLine(TRUE);
    }
    FlipPages();
    ++player.nextFrame;
    LoadFrame();
}

}  // namespace

int StartPlayer(HINSTANCE instance, int showCommand, int32_t count, char** entries) {
    startFailure = StartFailure{};
    RegisterPlayerClass(instance);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, playerClassName, programCaption, WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        // Without a display there is no screen either, and the platform layer has told the
        // user; any other cause is ours to name.
        if (GetSystemMetrics(SM_CXSCREEN) > 0) {
            startFailure.reason = "the player window could not be created";
        }
        return 0;
    }
    // Shown before any file is opened, so that the movie-type question has its owner on screen.
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    SequenceResult result = OpenSequences(count, entries);
    if (result.status != SequenceOk) {
        return AbandonStart(window, result.message.c_str());
    }
    result = DetectMovieType(window);
    if (result.status == SequenceCancelled) {
        return AbandonStart(window, nullptr);
    }
    if (result.status != SequenceOk) {
        return AbandonStart(window, result.message.c_str());
    }
    // A rate in the name is the one the sequence was made for: playback starts there.
    if (player.namedFramesPerSecond != 0) {
        player.framesPerSecond = player.namedFramesPerSecond;
    }
    result = SetGeometry();
    if (result.status != SequenceOk) {
        return AbandonStart(window, result.message.c_str());
    }
    player.viewMode = ModeNormal;
    result = AllocatePlanes();
    if (result.status != SequenceOk) {
        return AbandonStart(window, result.message.c_str());
    }

    player.fittedScaleKeys = KeepsTheUsualModes() ? TRUE : FALSE;
    if (const char* failure = SetUpDisplay(window)) {
        return AbandonStart(window, failure);
    }
    ShowFirstFrame(window);
    // The play timer is not started: the player begins paused on frame 1.
    return 1;
}
