// SPDX-License-Identifier: Apache-2.0
#include "render/present.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/display/ddraw.h"
#include "platform/gdi/gdi.h"
#include "platform/user/message_box.h"
#include "render/loaded_frame.h"
#include "render/render_state.h"
#include "render/sample_values.h"
#include "render/shown_samples.h"
#include "resources/caption.h"

using render::player;

namespace {

void ShowFailure(HWND window, const char* text) {
    MessageBoxA(window, text, programCaption, MB_ICONERROR | MB_OK);
}

}  // namespace

LONG PictureWidth() {
    return player.sequenceCount > 1 ? 2 * LONG{player.frameWidth} : LONG{player.frameWidth};
}

namespace {

bool OnePictureView() {
    return player.sequenceCount > 1 && player.pairView != PairSideBySide;
}

}  // namespace

namespace {

// Copies sequence 1's columns left of wipeColumn over sequence 2's in the converted pair, so
// that sequence 2's half of the surface is the wiped picture, blitted as one; only within
// `visible`, the samples that reach the page. Returns whether the pictures along the seam are
// light, for a line that stands out from them.
bool ComposeWipe(BYTE* bits, LONG pitch, int bytesPerPixel, const RECT& visible) {
    const LONG width = LONG{player.frameWidth};
    const LONG column = std::clamp<LONG>(player.wipeColumn, 0, width);
    const LONG left = std::clamp<LONG>(visible.left, 0, column);
    const size_t bytes = static_cast<size_t>(column - left) * bytesPerPixel;
    int64_t luminance = 0;
    int64_t counted = 0;
    const LONG top = std::max<LONG>(visible.top, 0);
    const LONG bottom = std::min<LONG>(visible.bottom, LONG{player.frameHeight});
    for (LONG row = top; row < bottom; ++row) {
        BYTE* first = bits + row * int64_t{pitch};
        BYTE* second = first + int64_t{width} * bytesPerPixel;
        std::memcpy(second + int64_t{left} * bytesPerPixel, first + int64_t{left} * bytesPerPixel,
                    bytes);
        for (const LONG seam : {column - 1, column}) {
            if (seam >= 0 && seam < width) {
                const BYTE* pixel = second + int64_t{seam} * bytesPerPixel;
                luminance += (114 * pixel[0] + 587 * pixel[1] + 299 * pixel[2]) / 1000;
                ++counted;
            }
        }
    }
    return counted > 0 && luminance / counted >= 128;
}

// The wipe's line: one page pixel wide at the seam, over the picture's height on the page,
// black on a light seam and white on a dark one. Drawn through a context, which writes only
// the pixels it covers: an enlarged picture stays held by the display.
void DrawWipeLine(const PictureOnPage& placed, const PlacementSizes& sizes, const VisiblePart& part,
                  bool lightSeam) {
    const LONG x = std::clamp<LONG>(ColumnEdgeOnPage(placed, sizes, player.wipeColumn), 0,
                                    sizes.pageWidth - 1);
    const RECT line{x, std::max<LONG>(part.destination.top, 0), x + 1,
                    std::min<LONG>(part.destination.bottom, sizes.pageHeight)};
    HDC dc = nullptr;
    if (line.top >= line.bottom || player.backSurface->GetDC(&dc) != DD_OK) {
        return;
    }
    FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(lightSeam ? BLACK_BRUSH : WHITE_BRUSH)));
    player.backSurface->ReleaseDC(dc);
}

}  // namespace

LONG ShownPictureWidth() {
    return OnePictureView() ? LONG{player.frameWidth} : PictureWidth();
}

LONG ShownSurfaceColumn() {
    const bool second = player.pairView == PairSecondAlone || player.pairView == PairWipe;
    return OnePictureView() && second ? LONG{player.frameWidth} : 0;
}

void ConvertLoadedFrame(BYTE* destination, LONG pitch, BOOL fourBytes) {
    const SequenceSlot& first = player.slots[0];
    const SequenceSlot* second = player.sequenceCount > 1 ? &player.slots[1] : nullptr;
    const auto convert = fourBytes ? ConvertFrame32 : ConvertFrame24;
    convert(first.lumaPlane, first.chromaPlane2, first.chromaPlane1,
            second != nullptr ? second->lumaPlane : nullptr,
            second != nullptr ? second->chromaPlane2 : nullptr,
            second != nullptr ? second->chromaPlane1 : nullptr, destination, pitch);
}

namespace {

PlacementSizes SizesOnPage(const DDSURFACEDESC& page) {
    return PlacementSizes{ShownPictureWidth(), LONG{player.frameHeight},
                          static_cast<LONG>(page.dwWidth), static_cast<LONG>(page.dwHeight)};
}

}  // namespace

PlacementSizes CurrentPlacementSizes() {
    DDSURFACEDESC page{};
    page.dwSize = sizeof(page);
    page.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    if (player.backSurface == nullptr || player.backSurface->GetSurfaceDesc(&page) != DD_OK) {
        page.dwWidth = page.dwHeight = 0;
    }
    return SizesOnPage(page);
}

PictureOnPage PlacementOnPage() {
    return PlacePicture(player.placement, player.displayScale, player.fittedScaleKeys != FALSE,
                        CurrentPlacementSizes());
}

void ClearBackBuffer(HWND window) {
    IDirectDrawSurface* back = player.backSurface;
    if (back == nullptr) {
        return;
    }
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    // When the page will not tell its size, the fill covers any size: the context clips it.
    RECT page{0, 0, INT32_MAX, INT32_MAX};
    if (back->GetSurfaceDesc(&desc) != DD_OK) {
        ShowFailure(window, "GetSurfaceDesc() failed!");
    } else {
        page.right = static_cast<LONG>(desc.dwWidth);
        page.bottom = static_cast<LONG>(desc.dwHeight);
    }
    HDC dc = nullptr;
    if (back->GetDC(&dc) != DD_OK) {
        return;
    }
    FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    back->ReleaseDC(dc);
    // Nothing of the line under the info line is left on this page to cover.
    player.secondLineText[player.pageToggle != 0 ? 0 : 1][0] = '\0';
    player.inspectorText[player.pageToggle != 0 ? 0 : 1][0] = '\0';
}

namespace {

// Where the converted picture lies in the frame surface and where it goes on the page, for the
// blit.
struct BlitRects {
    RECT source{0, 0, 0, 0};
    RECT destination{0, 0, 0, 0};
    bool whole = false;  // the whole surface: no source rectangle, as it always went
};

// The whole converted picture blitted as placed: the visible part of it, of the other
// sequence's or the wipe's half for one shown alone or wiped.
BlitRects WholePictureRects(const VisiblePart& part, const PlacementSizes& sizes) {
    const LONG surfaceColumn = ShownSurfaceColumn();
    BlitRects rects;
    rects.whole = surfaceColumn == 0 && part.source.left == 0 && part.source.top == 0 &&
                  part.source.right == PictureWidth() && part.source.bottom == sizes.pictureHeight;
    rects.destination = part.destination;
    rects.source = part.source;
    rects.source.left += surfaceColumn;
    rects.source.right += surfaceColumn;
    return rects;
}

// The shown samples alone, converted into the frame surface: at the place the whole picture
// would have them when they are a part of it as it is (a picture larger than the page), so that
// what reads the surface by the picture's columns finds them there.
BlitRects ShownSamplesRects(const ShownSamples& shown) {
    const LONG width = static_cast<LONG>(shown.columns.size());
    const LONG height = static_cast<LONG>(shown.rows.size());
    const LONG left =
        std::min(std::max(ShownSurfaceColumn() + shown.columns.front(), LeftRoom(shown)),
                 PictureWidth() - width);
    const LONG top = shown.rows.front();
    BlitRects rects;
    rects.source = RECT{left, top, left + width, top + height};
    rects.destination = shown.destination;
    rects.whole =
        left == 0 && top == 0 && width == PictureWidth() && height == LONG{player.frameHeight};
    return rects;
}

void Present(HWND window, bool shownOnly) {
    IDirectDrawSurface2* frame = player.frameSurface2;
    IDirectDrawSurface* back = player.backSurface;
    if (frame == nullptr || player.frameSurface == nullptr || back == nullptr) {
        return;
    }
    // An unlock is owed only for a lock that was granted: a refused page lock must not be
    // followed by a second box about its unlock.
    const bool pageLocked = frame->PageLock(0) == DD_OK;
    if (!pageLocked) {
        ShowFailure(window, "PageLock() failed!");
    }
    // What reaches the page is known before the conversion: the page's size asked for quietly
    // here (a page that will not tell it is converted for whole, and told about below).
    const PlacementSizes early = CurrentPlacementSizes();
    const PictureOnPage earlyPlaced =
        PlacePicture(player.placement, player.displayScale, player.fittedScaleKeys != FALSE, early);
    const bool wipe = OnePictureView() && player.pairView == PairWipe;
    RECT wiped{0, 0, 0, 0};
    if (wipe) {
        player.wipeColumn =
            WipeColumnAt(earlyPlaced, early, player.wipeX < 0 ? early.pageWidth / 2 : player.wipeX);
        wiped = VisiblePartOf(earlyPlaced, early).source;
    }
    const ShownSamples shown = shownOnly && early.pageWidth > 0 && early.pageHeight > 0
                                   ? ShownSamplesOf(earlyPlaced, early)
                                   : ShownSamples{};
    // Nothing left out (an enlarged or one-to-one pair or single): the whole conversion, which
    // takes both sequences in one call.
    const bool all = static_cast<LONG>(shown.columns.size()) == PictureWidth() &&
                     static_cast<LONG>(shown.rows.size()) == LONG{player.frameHeight};
    const bool partly = !shown.empty() && !all;
    bool lightSeam = false;
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof(locked);
    if (frame->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK) {
        // Without the address and pitch nothing can be converted; the surface keeps the frame
        // converted last, and that is what the blit below shows, where it showed it.
        ShowFailure(window, "Lock() failed!");
    } else {
        auto* bits = static_cast<BYTE*>(locked.lpSurface);
        const int bytesPerPixel = player.use32Bpp ? 4 : 3;
        if (partly) {
            const BlitRects rects = ShownSamplesRects(shown);
            BYTE* converted = bits + rects.source.top * int64_t{locked.lPitch} +
                              rects.source.left * int64_t{bytesPerPixel};
            ConvertShownSamples(shown, converted, locked.lPitch, player.use32Bpp);
            player.frameSurfacePart = rects.source;
            player.frameSurfaceDestination = rects.destination;
            if (wipe) {
                lightSeam =
                    WipeSeamIsLight(wiped, player.use32Bpp, shown, converted, locked.lPitch);
            }
        } else {
            ConvertLoadedFrame(bits, locked.lPitch, player.use32Bpp);
            player.frameSurfacePart = RECT{0, 0, 0, 0};
            player.frameSurfaceDestination = RECT{0, 0, 0, 0};
            if (wipe) {
                lightSeam = ComposeWipe(bits, locked.lPitch, bytesPerPixel, wiped);
            }
        }
        if (frame->Unlock(locked.lpSurface) != DD_OK) {
            ShowFailure(window, "Unlock() failed!");
        }
    }
    if (pageLocked && frame->PageUnlock(0) != DD_OK) {
        ShowFailure(window, "PageUnlock() failed!");
    }

    back->Restore();
    DDSURFACEDESC page{};
    page.dwSize = sizeof(page);
    page.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    if (back->GetSurfaceDesc(&page) != DD_OK) {
        // No size, nothing to centre on: the hidden page keeps what it holds.
        ShowFailure(window, "GetSurfaceDesc() failed!");
        return;
    }
    const PlacementSizes sizes = SizesOnPage(page);
    // Only the samples that reach the page are blitted: a picture many times the page's size,
    // panned or zoomed, costs no more to draw than the page holds.
    const PictureOnPage placed =
        PlacePicture(player.placement, player.displayScale, player.fittedScaleKeys != FALSE, sizes);
    const VisiblePart part = VisiblePartOf(placed, sizes);
    if (part.source.right <= part.source.left || part.source.bottom <= part.source.top) {
        return;
    }
    const RECT& held = player.frameSurfacePart;
    BlitRects rects = WholePictureRects(part, sizes);
    if (held.right > held.left && held.bottom > held.top) {
        rects = BlitRects{held, player.frameSurfaceDestination,
                          held.left == 0 && held.top == 0 && held.right == PictureWidth() &&
                              held.bottom == sizes.pictureHeight};
    }
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    const HRESULT blitted = back->Blt(&rects.destination, player.frameSurface,
                                      rects.whole ? nullptr : &rects.source, DDBLT_WAIT, &effects);
    if (blitted != DD_OK) {
        // The low word of the code, in decimal (DDERR_SURFACELOST shows as 00000450), as the
        // viewer has always written it; ddraw.h here lists the whole codes in hex.
        char text[96];
        std::snprintf(text, sizeof(text), "Blit() failed!\r\nDDERR code: %08u (see ddraw.h)",
                      static_cast<unsigned>(blitted) & 0xFFFFu);
        ShowFailure(window, text);
    }
    DrawSampleValues(placed, sizes);
    if (wipe) {
        DrawWipeLine(placed, sizes, part, lightSeam);
    }
}

}  // namespace

void PresentFrame(HWND window) {
    Present(window, true);
}

void PresentFrameWhole(HWND window) {
    Present(window, false);
}

void DrawInfoLine(BOOL backPage) {
    IDirectDrawSurface* surface = backPage ? player.backSurface : player.primarySurface;
    if (surface == nullptr) {
        return;
    }
    HDC dc = nullptr;
    if (surface->GetDC(&dc) != DD_OK) {
        return;
    }
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    // Each physical page keeps its own entry: the toggle flips with the pages.
    const int visibleEntry = player.pageToggle != 0 ? 1 : 0;
    char* text = player.infoText[backPage ? 1 - visibleEntry : visibleEntry];
    const uint32_t frame = backPage ? player.loadedFrame : player.shownFrame;
    std::snprintf(text, sizeof(player.infoText[0]), "  Frame #%4u of %4u, %2u fps%s", frame,
                  player.frameCount, player.framesPerSecond,
                  player.timerRunning ? " (playing)  " : " (stopped)  ");
    TextOutA(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
    surface->ReleaseDC(dc);
}

void FlipPages() {
    IDirectDrawSurface* primary = player.primarySurface;
    if (primary == nullptr) {
        return;
    }
    for (;;) {
        const HRESULT flipped = primary->Flip(nullptr, 0);
        if (flipped == DD_OK) {
            player.shownFrame = player.loadedFrame;
            player.pageToggle = player.pageToggle == 1 ? 0 : 1;
            return;
        }
        if (flipped == DDERR_SURFACELOST) {
            // The pages stay as they are; the next flip finds the surface back.
            primary->Restore();
            return;
        }
        if (flipped != DDERR_WASSTILLDRAWING) {
            return;
        }
    }
}
