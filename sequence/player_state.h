// The one record of the player, shared by every operation of the viewer. Operations take no
// state argument: they read and write the fields of `player`.
#pragma once

#include "platform/types.h"

struct IDirectDraw;
struct IDirectDrawSurface;
struct IDirectDrawSurface2;

enum MovieType : int32_t {
    MovieUnsettled = 0,
    MovieCif = 1,
    MovieQcif = 2,
};

// A fixed underlying type, so that any 32-bit value (not only the four views) can be held and
// the conversion can ignore the ones it does not know.
enum ViewMode : int32_t {
    ModeLumaDifference = 0,
    ModeNormal = 1,
    ModeLuma = 2,
    ModeChroma = 3,
};

// The on-screen size, stored as the character of its key: the digits 1 to 4, or f for fit.
enum DisplayScale : char {
    ScaleUnset = 0,
    Scale1x = '1',
    Scale2x = '2',
    Scale3x = '3',
    Scale4x = '4',
    ScaleFit = 'f',
};

struct SequenceSlot {
    char path[256] = {};
    HANDLE file = nullptr;  // none until OpenSequences opens it
    BYTE* lumaPlane = nullptr;
    BYTE* chromaPlane1 = nullptr;
    BYTE* chromaPlane2 = nullptr;
};

struct PlayerState {
    // Sequence input.
    int32_t sequenceCount = 0;
    SequenceSlot slots[2];
    // File lengths are 64-bit so that frames beyond 2 GiB and 4 GiB stay reachable.
    uint64_t playSize = 0;
    uint64_t secondFileSize = 0;
    MovieType movieType = MovieUnsettled;
    uint16_t frameWidth = 0;
    uint16_t frameHeight = 0;
    uint32_t lumaSize = 0;
    uint32_t chromaSize = 0;
    uint32_t frameSize = 0;
    uint32_t frameCount = 0;
    uint32_t nextFrame = 0;
    uint32_t loadedFrame = 0;  // 0: nothing loaded yet
    uint32_t shownFrame = 0;

    // View settings.
    ViewMode viewMode = ModeLumaDifference;
    uint16_t intensityShift = 0;
    DisplayScale displayScale = ScaleUnset;
    BOOL infoLineOn = FALSE;

    // Playback.
    uint32_t framesPerSecond = 10;
    uint32_t timerPeriod = 0;
    BOOL periodChangePending = FALSE;
    BOOL timerRunning = FALSE;
    BOOL appActive = FALSE;
    uint8_t pageToggle = 0;
    char infoText[2][128] = {};

    // Display.
    BOOL use32Bpp = FALSE;
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primarySurface = nullptr;
    IDirectDrawSurface* backSurface = nullptr;
    IDirectDrawSurface* frameSurface = nullptr;
    IDirectDrawSurface2* frameSurface2 = nullptr;
};

extern PlayerState player;
