// SPDX-License-Identifier: Apache-2.0
// Surfaces: pages of the flip chain and off-screen surfaces, all in system memory.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/display/blit_mapping.h"
#include "platform/display/display_internal.h"
#include "platform/display/scaler.h"
#include "platform/gdi/device_context_internal.h"

// Keeps pages and off-screen surfaces in zeroed, row-aligned memory and carries out the drawing,
// locking and flipping calls on them. A front page owns one back page, and a flip swaps their
// memory, not the objects, so callers' surface pointers keep their roles. An enlarging blit onto a
// page is held as a copy of its source pixels plus the region it still stands for; the memory
// under that region is stale until WriteHeldBlit fills it in. Blits, unlocks and released contexts
// report their area to Changed, which gathers it in the front page's mayDiffer, and Flip compares
// and redraws within that region alone.
const GUID IID_IDirectDrawSurface2 = {
    0x57805885, 0x6eec, 0x11cf, {0x94, 0x41, 0xa8, 0x23, 0x03, 0xc1, 0x0e, 0x27}};

namespace platform::display {
namespace {

constexpr LONG rowAlignment = 64;
// The largest side of a page; an off-screen surface may be twice as wide, so that two pictures
// of the largest side fit beside each other in one.
constexpr DWORD largestSide = 16384;
constexpr DWORD largestOffscreenWidth = 2 * largestSide;

bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// The pointer stays null and DDSD_LPSURFACE unset here, because the memory is open to the caller
// only under a lock; Lock adds both afterwards.
void Describe(const Surface& surface, LPDDSURFACEDESC desc) {
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH;
    desc->dwWidth = surface.width();
    desc->dwHeight = surface.height();
    desc->lPitch = surface.pitch();
    desc->dwRGBBitCount = static_cast<DWORD>(surface.bytesPerPixel() * 8);
    desc->lpSurface = nullptr;
    switch (surface.kind()) {
        case Surface::Kind::front:
            desc->ddsCaps.dwCaps =
                DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            break;
        case Surface::Kind::back:
            desc->ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            break;
        case Surface::Kind::offscreen:
            desc->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
            break;
    }
}

// Whether `rect` lies inside a surface of the given size and covers something.
bool Inside(const RECT& rect, DWORD width, DWORD height) {
    // The signed tests come first: with left >= 0 and right > left, right is positive, so the cast
    // to DWORD cannot turn a negative edge into a huge width.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<DWORD>(rect.right) <= width && static_cast<DWORD>(rect.bottom) <= height;
}

// One axis of a blit: source [sourceBegin, sourceEnd) onto destination [destinationBegin,
// destinationEnd).
Stretch BltStretch(LONG sourceBegin, LONG sourceEnd, LONG destinationBegin, LONG destinationEnd) {
    return Stretch{Sampling::edge, destinationBegin, sourceBegin, int64_t{sourceEnd} - sourceBegin,
                   int64_t{destinationEnd} - destinationBegin};
}

// Nearest-neighbour stretch of `from` (a rectangle of the source, whose rows hold
// `sourceWidth` pixels) onto `to` (a rectangle of the destination, possibly reaching outside
// it), drawing only `clip` (a part of it inside the destination).
void StretchNearest(const uint8_t* source, LONG sourcePitch, LONG sourceWidth, const RECT& from,
                    uint8_t* dest, LONG destPitch, const RECT& to, const QRect& clip, int bytes) {
    if (from.right - from.left == to.right - to.left &&
        from.bottom - from.top == to.bottom - to.top) {
        // One to one: each pixel is the one at the same place, a row a plain copy (the tables
        // would copy it twice, into a row of their own and from there).
        const size_t rowBytes = static_cast<size_t>(clip.width()) * static_cast<size_t>(bytes);
        for (int y = clip.top(); y <= clip.bottom(); ++y) {
            std::memcpy(dest + static_cast<ptrdiff_t>(y) * destPitch +
                            static_cast<ptrdiff_t>(clip.left()) * bytes,
                        source + static_cast<ptrdiff_t>(from.top + y - to.top) * sourcePitch +
                            static_cast<ptrdiff_t>(from.left + clip.left() - to.left) * bytes,
                        rowBytes);
        }
        return;
    }
    const Stretch columns = BltStretch(from.left, from.right, to.left, to.right);
    const Stretch rows = BltStretch(from.top, from.bottom, to.top, to.bottom);
    const ColumnTable& table = CachedColumns(
        ColumnSpec{Mapping{columns, Stretch{}, clip.left(), clip.width()},
                   static_cast<int32_t>(sourceWidth) * bytes, PixelFormat{bytes, bytes, false}});
    const std::vector<int32_t> sourceRows =
        MapIndices(Mapping{rows, Stretch{}, clip.top(), clip.height()});
    ScaleRows(source, sourcePitch, sourceRows.data(), clip.height(), table, 0, clip.width(),
              dest + static_cast<ptrdiff_t>(clip.top()) * destPitch +
                  static_cast<ptrdiff_t>(clip.left()) * bytes,
              destPitch, false);
}

// Whether `a` leaves anything of `b` uncovered.
bool Uncovered(const QRegion& b, const QRect& a) {
    return !b.subtracted(QRegion(a)).isEmpty();
}

// Pixels [first, last] of a row; empty when last < first.
struct PixelSpan {
    int first;
    int last;
};

// The pixels of two rows `a` and `b` of `Bytes`-byte pixels from the first to the last that
// differ, within [first, last]. Rows where the picture did not change, or changed only in a
// part (a bar, a line of text), are passed over a run of pixels at a time, not pixel by pixel.
template <int Bytes>
PixelSpan DifferingSpan(const uint8_t* a, const uint8_t* b, int first, int last) {
    constexpr int run = 32;
    constexpr size_t runBytes = size_t{run} * Bytes;
    const auto same = [&](int pixel, size_t bytes) {
        return std::memcmp(a + static_cast<ptrdiff_t>(pixel) * Bytes,
                           b + static_cast<ptrdiff_t>(pixel) * Bytes, bytes) == 0;
    };
    if (same(first, static_cast<size_t>(last - first + 1) * Bytes)) {
        return {first, first - 1};  // the whole span is the same
    }
    // Some pixel differs: neither scan passes it, nor reads outside the span.
    while (last - first + 1 >= run && same(first, runBytes)) {
        first += run;
    }
    while (same(first, Bytes)) {
        ++first;
    }
    while (last - first + 1 >= run && same(last - run + 1, runBytes)) {
        last -= run;
    }
    while (same(last, Bytes)) {
        --last;
    }
    return {first, last};
}

// How many fills a held blit takes before it is written out instead.
constexpr size_t maxHeldFills = 8;

}  // namespace

PixelBytes PixelOf(COLORREF color) {
    // As a context fills a page: blue, green, red, and an opaque fourth byte.
    return PixelBytes{{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                       static_cast<uint8_t>(color), 0xFF}};
}

std::vector<int32_t> BltSourceIndices(LONG sourceBegin, LONG sourceEnd, LONG destinationBegin,
                                      LONG destinationEnd, LONG first, LONG count) {
    if (count <= 0) {
        return {};
    }
    return MapIndices(Mapping{BltStretch(sourceBegin, sourceEnd, destinationBegin, destinationEnd),
                              Stretch{}, first, static_cast<int>(count)});
}

// Memory from std::aligned_alloc has to go back through std::free, not delete.
void FreeAligned::operator()(uint8_t* bits) const {
    std::free(bits);
}

Surface* Surface::Create(Kind kind, DWORD width, DWORD height, int bytesPerPixel,
                         std::shared_ptr<DisplayCore> core) {
    const DWORD widest = kind == Kind::offscreen ? largestOffscreenWidth : largestSide;
    if (width == 0 || height == 0 || width > widest || height > largestSide) {
        return nullptr;
    }
    const LONG row = static_cast<LONG>(width) * bytesPerPixel;
    const LONG pitch = (row + rowAlignment - 1) / rowAlignment * rowAlignment;
    const size_t bytes = static_cast<size_t>(pitch) * height;
    auto* bits = static_cast<uint8_t*>(std::aligned_alloc(rowAlignment, bytes));
    if (bits == nullptr) {
        return nullptr;
    }
    std::memset(bits, 0, bytes);
    auto* surface = new Surface(kind, width, height, bytesPerPixel, pitch, PageMemory(bits), core);
    if (kind == Kind::front) {
        surface->back = Create(Kind::back, width, height, bytesPerPixel, core);
        if (surface->back == nullptr) {
            surface->Release();
            return nullptr;
        }
        surface->back->front = surface;
    }
    return surface;
}

Surface::Surface(Kind kind, DWORD width, DWORD height, int bytesPerPixel, LONG pitch,
                 PageMemory memory, std::shared_ptr<DisplayCore> core)
    : surfaceKind(kind),
      surfaceWidth(width),
      surfaceHeight(height),
      pixelBytes(bytesPerPixel),
      rowPitch(pitch),
      memory(std::move(memory)),
      core(std::move(core)) {
    RegisterSurface(this);
}

// The context draws straight into this surface's memory, so it goes here in the body, before the
// members are destroyed. A front page takes its back page along; elsewhere `back` is null and the
// delete does nothing.
Surface::~Surface() {
    UnregisterSurface(this);
    platform::DeleteSurfaceDC(dc);
    delete back;
}

HRESULT Surface::QueryInterface(REFIID iid, LPVOID* object) {
    if (object == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *object = nullptr;
    if (const HRESULT injected = InjectedResult("QueryInterface"); injected != DD_OK) {
        return injected;
    }
    if (!SameGuid(iid, IID_IDirectDrawSurface2)) {
        return DDERR_NOINTERFACE;
    }
    // The reference belongs to the caller, who gives it up with Release.
    AddRef();
    *object = static_cast<IDirectDrawSurface2*>(this);
    return DD_OK;
}

// The back page lives exactly as long as its front page and counts no references of its own.
uint32_t Surface::AddRef() {
    return surfaceKind == Kind::back ? 1 : ++references;
}

uint32_t Surface::Release() {
    if (surfaceKind == Kind::back) {
        return 1;
    }
    if (--references > 0) {
        return references;
    }
    // The core must let go of the page before the screen is redrawn and the page deleted, or it
    // would keep a dangling pointer.
    if (surfaceKind == Kind::front && core->front == this) {
        core->front = nullptr;
        core->ShowScreen();
    }
    delete this;
    return 0;
}

// The back page is handed out without a reference, and releasing it has no effect; the pointer is
// good for as long as the front page lives.
HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** surface) {
    if (caps == nullptr || surface == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *surface = nullptr;
    if (const HRESULT injected = InjectedResult("GetAttachedSurface"); injected != DD_OK) {
        return injected;
    }
    if (surfaceKind != Kind::front || (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0) {
        return DDERR_NOTFOUND;
    }
    *surface = back;
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
    if (desc == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT injected = InjectedResult("GetSurfaceDesc"); injected != DD_OK) {
        return injected;
    }
    Describe(*this, desc);
    return DD_OK;
}

// Clears the flags alone: the memory and any held blit stay as they were.
HRESULT Surface::Restore() {
    if (const HRESULT injected = InjectedResult("Restore"); injected != DD_OK) {
        return injected;
    }
    // Restoring the front page restores the whole chain.
    lost = false;
    if (back != nullptr) {
        back->lost = false;
    }
    return DD_OK;
}

HRESULT Surface::Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD,
                     LPDDBLTFX) {
    if (const HRESULT injected = InjectedResult("Blt"); injected != DD_OK) {
        return injected;
    }
    // Every surface there is is one of ours.
    auto* from = static_cast<Surface*>(source);
    if (from == nullptr || from == this) {
        return DDERR_INVALIDPARAMS;
    }
    if (lost || from->lost) {
        return DDERR_SURFACELOST;
    }
    if (Busy() || from->Busy()) {
        return DDERR_SURFACEBUSY;
    }
    if (from->pixelBytes != pixelBytes) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    const RECT whole{0, 0, static_cast<LONG>(surfaceWidth), static_cast<LONG>(surfaceHeight)};
    const RECT to = destRect != nullptr ? *destRect : whole;
    const RECT sourceWhole{0, 0, static_cast<LONG>(from->surfaceWidth),
                           static_cast<LONG>(from->surfaceHeight)};
    const RECT fromRect = sourceRect != nullptr ? *sourceRect : sourceWhole;
    if (to.left >= to.right || to.top >= to.bottom ||
        !Inside(fromRect, from->surfaceWidth, from->surfaceHeight)) {
        return DDERR_INVALIDRECT;
    }
    const QRect clip = QRect(QPoint(to.left, to.top), QPoint(to.right - 1, to.bottom - 1))
                           .intersected(QRect(0, 0, whole.right, whole.bottom));
    if (clip.isEmpty()) {
        return DD_OK;
    }
    // A page as the source must have its own held blit in its memory first.
    from->WriteHeldBlit();
    const LONG fromWidth = fromRect.right - fromRect.left;
    const LONG fromHeight = fromRect.bottom - fromRect.top;
    const bool hold = surfaceKind != Kind::offscreen &&
                      int64_t{clip.width()} * clip.height() > int64_t{fromWidth} * fromHeight;
    if (hold) {
        // What the blit held before keeps its pixels where this one does not cover it.
        if (Uncovered(heldBlit.valid, clip)) {
            heldBlit.valid -= QRegion(clip);
            WriteHeldBlit();
        }
        const size_t rowBytes = static_cast<size_t>(fromWidth) * pixelBytes;
        heldBlit.pixels.resize(rowBytes * static_cast<size_t>(fromHeight));
        for (LONG y = 0; y < fromHeight; ++y) {
            std::memcpy(heldBlit.pixels.data() + static_cast<size_t>(y) * rowBytes,
                        from->memory.get() +
                            static_cast<ptrdiff_t>(fromRect.top + y) * from->rowPitch +
                            static_cast<ptrdiff_t>(fromRect.left) * pixelBytes,
                        rowBytes);
        }
        heldBlit.width = fromWidth;
        heldBlit.height = fromHeight;
        heldBlit.to = to;
        heldBlit.clip = clip;
        heldBlit.valid = QRegion(clip);
        heldBlit.fills.clear();
    } else {
        heldBlit.valid -= QRegion(clip);
        StretchNearest(from->memory.get(), from->rowPitch, static_cast<LONG>(from->surfaceWidth),
                       fromRect, memory.get(), rowPitch, to, clip, pixelBytes);
    }
    Changed(QRegion(clip));
    return DD_OK;
}

void Surface::WriteHeldBlit() {
    if (heldBlit.valid.isEmpty()) {
        return;
    }
    const RECT source{0, 0, heldBlit.width, heldBlit.height};
    for (const QRect& part : heldBlit.valid) {
        StretchNearest(heldBlit.pixels.data(), heldBlit.width * pixelBytes, heldBlit.width, source,
                       memory.get(), rowPitch, heldBlit.to, part, pixelBytes);
        for (const HeldBlit::Fill& fill : heldBlit.fills) {
            const QRect area = fill.area.intersected(part);
            if (area.isEmpty()) {
                continue;
            }
            const PixelBytes pixel = PixelOf(fill.color);
            for (int y = area.top(); y <= area.bottom(); ++y) {
                uint8_t* row = memory.get() + static_cast<ptrdiff_t>(y) * rowPitch;
                for (int x = area.left(); x <= area.right(); ++x) {
                    std::memcpy(row + static_cast<ptrdiff_t>(x) * pixelBytes, pixel.bytes,
                                static_cast<size_t>(pixelBytes));
                }
            }
        }
    }
    heldBlit.valid = QRegion();
    heldBlit.fills.clear();
}

bool Surface::TakeFillsOverHeld(HDC__& context) {
    // Only a context that did nothing but fill, each fill inside what the held blit still
    // covers and none covering all of it (that leaves nothing to hold); and not without end: a
    // page filled over again and again has its held blit written out in the end.
    if (!context.solidOnly || context.fills.empty() || heldBlit.valid.isEmpty() ||
        heldBlit.fills.size() + context.fills.size() > maxHeldFills) {
        return false;
    }
    for (const HDC__::SolidFill& fill : context.fills) {
        if (!QRegion(fill.area).subtracted(heldBlit.valid).isEmpty() ||
            !Uncovered(heldBlit.valid, fill.area)) {
            return false;
        }
    }
    for (const HDC__::SolidFill& fill : context.fills) {
        heldBlit.fills.push_back({fill.area, fill.color});
    }
    // Under the held blit the memory does not count: the fills need not be written there.
    context.fills.clear();
    return true;
}

HRESULT Surface::Flip(IDirectDrawSurface* target, DWORD) {
    if (const HRESULT injected = InjectedResult("Flip"); injected != DD_OK) {
        return injected;
    }
    if (surfaceKind != Kind::front) {
        return DDERR_NOTFLIPPABLE;
    }
    if (target != nullptr && target != back) {
        return DDERR_INVALIDPARAMS;
    }
    if (lost || back->lost) {
        return DDERR_SURFACELOST;
    }
    if (Busy() || back->Busy()) {
        return DDERR_SURFACEBUSY;
    }
    std::swap(memory, back->memory);
    std::swap(heldBlit, back->heldBlit);
    // Where either page holds a blit they are taken to differ: the blit was just drawn.
    // Elsewhere the pages are compared, and only what differs is kept, with its x extent.
    const QRegion held = heldBlit.valid.united(back->heldBlit.valid);
    QRegion differ = mayDiffer.intersected(held);
    const QRegion compared = mayDiffer.subtracted(held);
    for (const QRect& part : compared) {
        QRect run;  // rows in a row that differ over the same columns
        for (int y = part.top(); y <= part.bottom() + 1; ++y) {
            QRect row;
            if (y <= part.bottom()) {
                const ptrdiff_t offset = static_cast<ptrdiff_t>(y) * rowPitch;
                const uint8_t* a = memory.get() + offset;
                const uint8_t* b = back->memory.get() + offset;
                const PixelSpan span = pixelBytes == 4
                                           ? DifferingSpan<4>(a, b, part.left(), part.right())
                                           : DifferingSpan<3>(a, b, part.left(), part.right());
                const int first = span.first;
                const int last = span.last;
                if (first <= last) {
                    row = QRect(first, y, last - first + 1, 1);
                }
            }
            if (!run.isEmpty() && !row.isEmpty() && row.left() == run.left() &&
                row.right() == run.right()) {
                run.setBottom(y);
                continue;
            }
            if (!run.isEmpty()) {
                differ += run;
            }
            run = row;
        }
    }
    mayDiffer = differ;
    core->ShowRegion(mayDiffer);
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* context) {
    if (context == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *context = nullptr;
    if (const HRESULT injected = InjectedResult("GetDC"); injected != DD_OK) {
        return injected;
    }
    if (lost) {
        return DDERR_SURFACELOST;
    }
    // One context at a time, and none while the surface is locked.
    if (dc != nullptr) {
        return DDERR_DCALREADYCREATED;
    }
    if (locked) {
        return DDERR_SURFACEBUSY;
    }
    dc = platform::CreateSurfaceDC(memory.get(), static_cast<int>(surfaceWidth),
                                   static_cast<int>(surfaceHeight), rowPitch, pixelBytes);
    if (dc == nullptr) {
        return DDERR_GENERIC;
    }
    // The held blit is not written when the context is made, since drawing may cover it anyway;
    // the context asks for it when needed. Capturing `this` holds because ReleaseDC and the
    // destructor delete the context before the surface is gone.
    dc->beforeUnreportedDrawing = [this] { WriteHeldBlit(); };
    *context = dc;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC context) {
    if (const HRESULT injected = InjectedResult("ReleaseDC"); injected != DD_OK) {
        return injected;
    }
    if (context == nullptr || context != dc) {
        return DDERR_INVALIDPARAMS;
    }
    const QRegion drawn = dc->drawn;
    // Fills within the held blit join it; anything else the context wrote into every pixel it
    // drew on, where the held blit is then not needed.
    if (!drawn.isEmpty() && !TakeFillsOverHeld(*dc)) {
        heldBlit.valid -= drawn;
    }
    platform::DeleteSurfaceDC(dc);
    dc = nullptr;
    if (!drawn.isEmpty()) {
        Changed(drawn);
    }
    return DD_OK;
}

// One lock at a time. The pointer given out is the rectangle's top left pixel, while the pitch
// stays that of the whole surface.
HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD, HANDLE) {
    if (desc == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT injected = InjectedResult("Lock"); injected != DD_OK) {
        return injected;
    }
    if (lost) {
        return DDERR_SURFACELOST;
    }
    if (Busy()) {
        return DDERR_SURFACEBUSY;
    }
    if (rect != nullptr && !Inside(*rect, surfaceWidth, surfaceHeight)) {
        return DDERR_INVALIDRECT;
    }
    // Whoever locks may read any of it.
    WriteHeldBlit();
    Describe(*this, desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    uint8_t* first = memory.get();
    if (rect != nullptr) {
        first += static_cast<ptrdiff_t>(rect->top) * rowPitch +
                 static_cast<ptrdiff_t>(rect->left) * pixelBytes;
    }
    desc->lpSurface = first;
    locked = true;
    // Kept for Unlock, which cannot see what was written and so reports the whole area as changed.
    // A rect with left 10 and right 30 gives columns 10..29.
    lockedArea =
        rect != nullptr
            ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
            : QRect(0, 0, static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight));
    return DD_OK;
}

HRESULT Surface::Unlock(LPVOID) {
    if (!locked) {
        // The result is dropped here: the caller gets DDERR_NOTLOCKED whatever it is.
        InjectedResult("Unlock");
        return DDERR_NOTLOCKED;
    }
    // Even an unlock that reports a failure gives the lock up: a surface locked for good
    // would refuse every later frame.
    locked = false;
    Changed(QRegion(lockedArea));
    return InjectedResult("Unlock");
}

// All memory here is ordinary process memory; the count only keeps the calls balanced.
HRESULT Surface::PageLock(DWORD) {
    if (const HRESULT injected = InjectedResult("PageLock"); injected != DD_OK) {
        return injected;
    }
    ++pageLocks;
    return DD_OK;
}

HRESULT Surface::PageUnlock(DWORD) {
    if (const HRESULT injected = InjectedResult("PageUnlock"); injected != DD_OK) {
        return injected;
    }
    // The count never goes below zero; an unlock without a matching lock is refused.
    if (pageLocks == 0) {
        return DDERR_NOTPAGELOCKED;
    }
    --pageLocks;
    return DD_OK;
}

// To be called after the page's pixels or its held blit have been altered, as it may draw them on
// the screen right away. Off-screen surfaces are never shown, so nothing is recorded for them.
void Surface::Changed(const QRegion& area) {
    if (surfaceKind == Kind::offscreen) {
        return;
    }
    const QRegion inside = area.intersected(
        QRect(0, 0, static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight)));
    if (inside.isEmpty()) {
        return;
    }
    // The region is kept once for the chain, on the front page: a change to either page makes the
    // two differ.
    Surface* chain = surfaceKind == Kind::back ? front : this;
    chain->mayDiffer += inside;
    // A change to the back page waits for the next flip to be seen, and so does nothing more here.
    if (surfaceKind == Kind::front && core->front == this) {
        core->ShowRegion(inside);
    }
}

}  // namespace platform::display
