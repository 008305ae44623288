// SPDX-License-Identifier: Apache-2.0
// The objects behind the display interfaces, shared by the display's sources and its test
// seam. Internal to platform/.
#pragma once

#include <cstdint>
#include <memory>

#include <QRegion>
#include <QSize>
#include <vector>

#include "platform/display/ddraw.h"

class QPainter;
class QWidget;

namespace platform::display {

class Surface;

// What a display object and the surfaces it made share: the window it owns in exclusive
// mode, the display mode, the visible page. Outlives the display object while a surface
// still refers to it.
struct DisplayCore {
    HWND window = nullptr;
    bool exclusive = false;
    DWORD modeWidth = 0;
    DWORD modeHeight = 0;
    DWORD modeBitsPerPixel = 0;  // 0: no mode set
    Surface* front = nullptr;    // the visible page of the flip chain, while it exists

    // Paints `area` (logical pixels) of the widget: the visible page scaled to fit with its
    // aspect kept, nearest, black around it; black alone while there is no page.
    void PaintScreen(QPainter& painter, const QWidget& widget, const QRegion& area) const;
    // The same into `screen`, plain 32-bit memory of `device` pixels, for the parts of it in
    // `area` (device pixels).
    void PaintScreenMemory(uint8_t* screen, ptrdiff_t pitch, QSize device,
                           const QRegion& area) const;
    // Puts `region` of the visible page (page pixels) on the screen before returning; the rest
    // of the screen is left as it is.
    void ShowRegion(const QRegion& region) const;
    // Draws the whole screen again before returning: after the page's size or its existence
    // changed. Everything else goes through ShowRegion.
    void ShowScreen() const;
};

// Aligned page memory: rows of a surface start on 64-byte boundaries.
struct FreeAligned {
    void operator()(uint8_t* bits) const;
};
using PageMemory = std::unique_ptr<uint8_t, FreeAligned>;

// A colour as the pixels of a page hold it, and as the screen shows it: blue, green, red, 0xFF.
struct PixelBytes {
    uint8_t bytes[4];
};
PixelBytes PixelOf(COLORREF color);

class Surface final : public IDirectDrawSurface2 {
  public:
    enum class Kind { front, back, offscreen };

    // nullptr when memory runs out.
    static Surface* Create(Kind kind, DWORD width, DWORD height, int bytesPerPixel,
                           std::shared_ptr<DisplayCore> core);

    HRESULT QueryInterface(REFIID iid, LPVOID* object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** surface) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
    HRESULT Restore() override;
    HRESULT Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX fx) override;
    HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(LPVOID surface) override;
    HRESULT PageLock(DWORD flags) override;
    HRESULT PageUnlock(DWORD flags) override;

    Kind kind() const { return surfaceKind; }
    DWORD width() const { return surfaceWidth; }
    DWORD height() const { return surfaceHeight; }
    LONG pitch() const { return rowPitch; }
    int bytesPerPixel() const { return pixelBytes; }
    const uint8_t* bits() const { return memory.get(); }
    void MarkLost() { lost = true; }
    // `area` of the memory was drawn on: shown at once on the visible page, remembered for the
    // next flip on the hidden one.
    void Changed(const QRegion& area);

    // A blit onto a page that is not written into the page's memory unless something needs
    // it there: the screen draws it from the copy of its source straight away, in one pass.
    // Only enlarging blits are held (the copy is then smaller than what it stands for).
    struct HeldBlit {
        std::vector<uint8_t> pixels;  // the source rectangle, rows of `width` pixels, no gaps
        LONG width = 0;
        LONG height = 0;
        RECT to{};   // where the whole source rectangle is stretched to
        QRect clip;  // the part of `to` inside the page
        // Where the page's pixels are the held blit's, not its memory's: the clip, less what
        // was drawn over since.
        QRegion valid;
        // Fills of one colour drawn over the held blit since, in order (a line across the
        // picture, say): part of what it stands for, so that they leave `valid` whole.
        struct Fill {
            QRect area;
            COLORREF color;  // 0x00BBGGRR
        };
        std::vector<Fill> fills;
    };
    const HeldBlit& held() const { return heldBlit; }
    // Writes what the held blit stands for into the memory: everything that reads the page's
    // memory or writes it partly comes here first.
    void WriteHeldBlit();

  private:
    Surface(Kind kind, DWORD width, DWORD height, int bytesPerPixel, LONG pitch, PageMemory memory,
            std::shared_ptr<DisplayCore> core);
    ~Surface();
    bool Busy() const { return locked || dc != nullptr; }
    // Takes what `context` drew, when it drew only fills over the held blit, into the held
    // blit's fills, so that the context need not write them; false (nothing taken) otherwise.
    bool TakeFillsOverHeld(HDC__& context);

    const Kind surfaceKind;
    const DWORD surfaceWidth;
    const DWORD surfaceHeight;
    const int pixelBytes;
    const LONG rowPitch;
    PageMemory memory;
    Surface* front = nullptr;  // the back page's front page
    // On the front page: where the two pages may differ. Drawing on either page adds to it; a
    // flip puts on the screen only what may differ, since the screen showed the old page
    // exactly, and then keeps of it what does differ.
    QRegion mayDiffer;
    HeldBlit heldBlit;
    std::shared_ptr<DisplayCore> core;
    Surface* back = nullptr;  // the front page owns the back page
    uint32_t references = 1;
    uint32_t pageLocks = 0;
    bool locked = false;
    QRect lockedArea;
    bool lost = false;
    HDC dc = nullptr;
};

// Keeps what ShowRegion last handed to the window system (device pixels), for the seam.
void RecordShown(const QRegion& device);
// Counts the call and answers with the failure a test asked for, or DD_OK.
HRESULT InjectedResult(const char* call);
bool ModeAccepted(DWORD width, DWORD height, DWORD bitsPerPixel);
// Every surface alive, for the seam that loses them all.
void RegisterSurface(Surface* surface);
void UnregisterSurface(Surface* surface);
// Every display object alive, for the seam that counts them.
void RegisterDisplayObject();
void UnregisterDisplayObject();
// The display object that holds exclusive mode, or nullptr.
DisplayCore*& ExclusiveOwner();

}  // namespace platform::display
