// SPDX-License-Identifier: Apache-2.0
// A player set up by hand the way the start-up sets it up: the full-screen window, the
// display in exclusive mode, the flip chain, the frame surface and the plane buffers.
#pragma once

#include <gtest/gtest.h>

#include "platform/display/ddraw.h"
#include "platform/testing/display_seam.h"
#include "platform/testing/message_box_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "player/release_player.h"
#include "sequence/sequence_files.h"

// None of the player's display objects or plane buffers is held any more.
inline void ExpectNoPlayerObjectsHeld() {
    EXPECT_EQ(player.directDraw, nullptr);
    EXPECT_EQ(player.primarySurface, nullptr);
    EXPECT_EQ(player.backSurface, nullptr);
    EXPECT_EQ(player.frameSurface, nullptr);
    EXPECT_EQ(player.frameSurface2, nullptr);
    // Every slot is looked at, also those beyond `sequenceCount`, so a plane left in an unused
    // slot is reported too.
    for (const SequenceSlot& slot : player.slots) {
        EXPECT_EQ(slot.lumaPlane, nullptr);
        EXPECT_EQ(slot.chromaPlane1, nullptr);
        EXPECT_EQ(slot.chromaPlane2, nullptr);
    }
}

// SetUp leaves a clean player and a window but no display objects. A test then calls StartDisplay,
// or its steps one at a time; each step writes into the global `player`, through which TearDown
// releases what was made.
class PlayerDisplayFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::testing::OpenApplication());
        player = PlayerState{};
        platform::testing::ResetDisplaySeam();
        platform::testing::ResetMessageBoxSeam();
        // A window class name can be registered only once in a process, so the static keeps the
        // first outcome for the later tests.
        static const bool registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.lpszClassName = "PlayerDisplayFixture";
            return RegisterClassA(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // The failure tests in present_test.cpp expect this title as the caption of the message
        // boxes.
        window = CreateWindowExA(WS_EX_TOPMOST, "PlayerDisplayFixture", "Windows Tovelix", WS_POPUP,
                                 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
    }

    void TearDown() override {
        // Released while `player` still holds the pointers: resetting it first would lose the
        // fixture's hold on the surfaces and planes.
        ReleasePlayer();
        DestroyWindow(window);
        player = PlayerState{};
        platform::testing::ResetDisplaySeam();
        platform::testing::ResetMessageBoxSeam();
    }

    // One or two sequences of `movie`, frame 1 of 300 loaded, 1x, 10 fps, paused.
    void OpenPlanes(MovieType movie, int32_t sequences) {
        player.movieType = movie;
        player.sequenceCount = sequences;
        SetGeometry();
        ASSERT_EQ(AllocatePlanes().status, SequenceOk);
        player.frameCount = 300;
        // `shownFrame` keeps its reset value, 0, until a flip goes through. The 10 fps and the
        // pause are likewise left to PlayerState's defaults.
        player.nextFrame = player.loadedFrame = 1;
        player.viewMode = ModeNormal;
        player.displayScale = Scale1x;
        player.infoLineOn = TRUE;
    }

    void TakeDisplay(DWORD width = 800, DWORD height = 600, DWORD bits = 32) {
        ASSERT_EQ(DirectDrawCreate(nullptr, &player.directDraw, nullptr), DD_OK);
        // A flip chain needs the exclusive level, so this comes before MakePrimary.
        ASSERT_EQ(
            player.directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DD_OK);
        ASSERT_EQ(player.directDraw->SetDisplayMode(width, height, bits), DD_OK);
        player.use32Bpp = bits == 32;
    }

    void MakePrimary() {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(player.directDraw->CreateSurface(&desc, &player.primarySurface, nullptr), DD_OK);
    }

    void AttachBack() {
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        // The back buffer was created with the primary surface, so it is fetched here. A flip
        // swaps the memory beneath the two, and this pointer goes on meaning the hidden page.
        ASSERT_EQ(player.primarySurface->GetAttachedSurface(&caps, &player.backSurface), DD_OK);
    }

    void MakeFrameSurface() {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        // No pixel format is given, so the surface takes that of the display mode TakeDisplay has
        // set.
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        // A pair lies side by side: two CIF sequences need 2 * 352 = 704 pixels.
        desc.dwWidth = player.sequenceCount > 1 ? 2u * player.frameWidth : player.frameWidth;
        desc.dwHeight = player.frameHeight;
        ASSERT_EQ(player.directDraw->CreateSurface(&desc, &player.frameSurface, nullptr), DD_OK);
    }

    void QuerySecondInterface() {
        // PageLock and PageUnlock came with IDirectDrawSurface2. Both pointers lead to one
        // surface, each with a reference of its own.
        ASSERT_EQ(player.frameSurface->QueryInterface(
                      IID_IDirectDrawSurface2, reinterpret_cast<void**>(&player.frameSurface2)),
                  DD_OK);
    }

    void StartDisplay(MovieType movie, int32_t sequences, DWORD width = 800, DWORD height = 600,
                      DWORD bits = 32) {
        // The order matters: the surface calls need the DirectDraw object and its mode, the back
        // buffer needs the primary, and the frame surface needs the frame size set up with the
        // planes.
        OpenPlanes(movie, sequences);
        TakeDisplay(width, height, bits);
        MakePrimary();
        AttachBack();
        MakeFrameSurface();
        QuerySecondInterface();
    }

    HWND window = nullptr;
};
