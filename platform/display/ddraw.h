// SPDX-License-Identifier: Apache-2.0
// The exclusive full-screen display: a display object owning the screen and its mode, a
// two-page flip chain and off-screen surfaces in system memory. A display mode is a virtual
// screen of that size and depth, shown scaled to fit the real screen (see design notes in
// display.cpp).
#pragma once

#include "platform/types.h"

struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
typedef const GUID& REFIID;

extern const GUID IID_IDirectDrawSurface2;

#define DD_OK 0
#define DDERR_GENERIC static_cast<HRESULT>(0x80004005u)
#define DDERR_INVALIDPARAMS static_cast<HRESULT>(0x80070057u)
#define DDERR_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define DDERR_NOINTERFACE static_cast<HRESULT>(0x80004002u)
#define DDERR_SURFACELOST static_cast<HRESULT>(0x887601C2u)
#define DDERR_WASSTILLDRAWING static_cast<HRESULT>(0x8876021Cu)
#define DDERR_INVALIDCAPS static_cast<HRESULT>(0x88760064u)
#define DDERR_INVALIDMODE static_cast<HRESULT>(0x88760078u)
#define DDERR_INVALIDPIXELFORMAT static_cast<HRESULT>(0x88760091u)
#define DDERR_INVALIDRECT static_cast<HRESULT>(0x88760096u)
#define DDERR_NOEXCLUSIVEMODE static_cast<HRESULT>(0x887600E1u)
#define DDERR_NOTFOUND static_cast<HRESULT>(0x887600FFu)
#define DDERR_SURFACEBUSY static_cast<HRESULT>(0x887601AEu)
#define DDERR_PRIMARYSURFACEALREADYEXISTS static_cast<HRESULT>(0x88760234u)
#define DDERR_NODIRECTDRAWHW static_cast<HRESULT>(0x88760235u)
#define DDERR_EXCLUSIVEMODEALREADYSET static_cast<HRESULT>(0x88760245u)
#define DDERR_NOTFLIPPABLE static_cast<HRESULT>(0x88760246u)
#define DDERR_NOTLOCKED static_cast<HRESULT>(0x88760248u)
#define DDERR_NOTPAGELOCKED static_cast<HRESULT>(0x88760260u)
#define DDERR_DCALREADYCREATED static_cast<HRESULT>(0x8876026Cu)

#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_NORMAL 0x00000008u
#define DDSCL_EXCLUSIVE 0x00000010u

#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_LPSURFACE 0x00000800u

#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_FRONTBUFFER 0x00000020u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u

#define DDLOCK_WAIT 0x00000001u
#define DDBLT_WAIT 0x01000000u

struct DDSCAPS {
    DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    LPVOID lpSurface;
    DDSCAPS ddsCaps;
    DWORD dwRGBBitCount;  // filled by GetSurfaceDesc and Lock: 24 or 32
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;

struct DDBLTFX {
    DWORD dwSize;
};
typedef DDBLTFX* LPDDBLTFX;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* object) = 0;
    virtual uint32_t AddRef() = 0;
    // Frees the object when the last reference goes; returns the references left.
    virtual uint32_t Release() = 0;

  protected:
    ~IUnknown() = default;
};

struct IDirectDrawSurface : IUnknown {
    // On the primary surface with DDSCAPS_BACKBUFFER: the hidden page. It belongs to the
    // primary surface, counts no references of its own (AddRef and Release do nothing) and goes
    // with it. DDERR_NOTFOUND on any other surface.
    virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** surface) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
    // Gives a lost surface its memory back (on the primary surface: both pages); the
    // contents are kept.
    virtual HRESULT Restore() = 0;
    // Stretches the whole source (or sourceRect) nearest-neighbour into destRect (the whole
    // surface when null).
    virtual HRESULT Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
                        LPDDBLTFX fx) = 0;
    // Swaps the pages of the flip chain; the new visible page is on the screen on return.
    virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
    // A device context drawing straight into the surface; one at a time, not while locked.
    // What is drawn on the visible page is on the screen once ReleaseDC returns.
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // Fills desc with the size, pitch (a multiple of 4, possibly more than a row) and the
    // address of the first byte of the top row (of `rect` when given). DDERR_SURFACEBUSY when
    // already locked or a device context is out. Nothing here ever waits: DDLOCK_WAIT is implied.
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
    // Ends the lock, even when it reports a failure.
    virtual HRESULT Unlock(LPVOID surface) = 0;

  protected:
    ~IDirectDrawSurface() = default;
};

struct IDirectDrawSurface2 : IDirectDrawSurface {
    // Counted; PageUnlock without a page lock answers DDERR_NOTPAGELOCKED.
    virtual HRESULT PageLock(DWORD flags) = 0;
    virtual HRESULT PageUnlock(DWORD flags) = 0;

  protected:
    ~IDirectDrawSurface2() = default;
};

struct IDirectDraw : IUnknown {
    // DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN: the window takes the whole screen and shows this
    // display until the object is released (or DDSCL_NORMAL is set). One owner at a time.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Needs exclusive mode. Every size at 32 bits per pixel is accepted (no 24-bit mode, as on
    // present-day displays) unless a test chooses otherwise; DDERR_INVALIDMODE for the rest.
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
    // The primary surface (exclusive mode and a display mode needed, only the two-page flip
    // chain: DDSCAPS_FLIP | DDSCAPS_COMPLEX with dwBackBufferCount 1; pages up to 16384 a side)
    // or an off-screen surface of dwWidth x dwHeight (up to 32768 x 16384: two pictures of the
    // largest side beside each other); both in the mode's depth. DDERR_OUTOFMEMORY for a larger
    // one or when memory runs out. dwSize is not checked.
    virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** surface,
                                  IUnknown* outer) = 0;

  protected:
    ~IDirectDraw() = default;
};

// Creates the display object of the primary display. `driver` and `outer` must be null.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);
