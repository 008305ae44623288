// Surfaces: pages of the flip chain and off-screen surfaces, all in system memory.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/display/display_internal.h"
#include "platform/display/scaler.h"
#include "platform/gdi/device_context.h"

const GUID IID_IDirectDrawSurface2 = {
    0x57805885, 0x6eec, 0x11cf, {0x94, 0x41, 0xa8, 0x23, 0x03, 0xc1, 0x0e, 0x27}};

namespace platform::display {
namespace {

constexpr LONG rowAlignment = 64;
constexpr DWORD largestSide = 16384;

bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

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
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<DWORD>(rect.right) <= width && static_cast<DWORD>(rect.bottom) <= height;
}

// Nearest-neighbour stretch of `from` (a rectangle of the source, whose rows hold
// `sourceWidth` pixels) onto `to` (a rectangle of the destination, possibly reaching outside
// it), drawing only `clip` (its part inside).
void StretchNearest(const uint8_t* source, LONG sourcePitch, DWORD sourceWidth, const RECT& from,
                    uint8_t* dest, LONG destPitch, const RECT& to, const RECT& clip, int bytes) {
    const int columns = clip.right - clip.left;
    const ColumnTable& table = CachedColumns(
        ColumnSpec{Sampling::edge, from.left, from.right - from.left, int64_t{to.right} - to.left,
                   int64_t{clip.left} - to.left, columns, static_cast<int32_t>(sourceWidth) * bytes,
                   PixelFormat{bytes, bytes, false}});
    const RowSpec rows{Sampling::edge, from.top, from.bottom - from.top,
                       int64_t{to.bottom} - to.top};
    ScaleRows(source, sourcePitch, rows, int64_t{clip.top} - to.top, int64_t{clip.bottom} - to.top,
              table, 0, columns,
              dest + static_cast<ptrdiff_t>(clip.top) * destPitch +
                  static_cast<ptrdiff_t>(clip.left) * bytes,
              destPitch, false);
}

}  // namespace

void FreeAligned::operator()(uint8_t* bits) const {
    std::free(bits);
}

Surface* Surface::Create(Kind kind, DWORD width, DWORD height, int bytesPerPixel,
                         std::shared_ptr<DisplayCore> core) {
    if (width == 0 || height == 0 || width > largestSide || height > largestSide) {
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
      mayDiffer(kind == Kind::front ? height : 0, 0),
      core(std::move(core)) {
    RegisterSurface(this);
}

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
    if (surfaceKind == Kind::front && core->front == this) {
        core->front = nullptr;
        core->ShowScreen();
    }
    delete this;
    return 0;
}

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
    const RECT clip{std::max(to.left, whole.left), std::max(to.top, whole.top),
                    std::min(to.right, whole.right), std::min(to.bottom, whole.bottom)};
    if (clip.left < clip.right && clip.top < clip.bottom) {
        StretchNearest(from->memory.get(), from->rowPitch, from->surfaceWidth, fromRect,
                       memory.get(), rowPitch, to, clip, pixelBytes);
        Changed(clip.top, clip.bottom);
    }
    return DD_OK;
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
    const size_t rowBytes = static_cast<size_t>(surfaceWidth) * pixelBytes;
    for (size_t row = 0; row < mayDiffer.size(); ++row) {
        if (mayDiffer[row] != 0) {
            const ptrdiff_t offset = static_cast<ptrdiff_t>(row) * rowPitch;
            mayDiffer[row] =
                std::memcmp(memory.get() + offset, back->memory.get() + offset, rowBytes) != 0;
        }
    }
    core->ShowRows(mayDiffer);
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
    const QRect drawn = dc->drawn;
    platform::DeleteSurfaceDC(dc);
    dc = nullptr;
    if (!drawn.isEmpty()) {
        Changed(drawn.top(), drawn.bottom() + 1);
    }
    return DD_OK;
}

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
    Describe(*this, desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    uint8_t* first = memory.get();
    if (rect != nullptr) {
        first += static_cast<ptrdiff_t>(rect->top) * rowPitch +
                 static_cast<ptrdiff_t>(rect->left) * pixelBytes;
    }
    desc->lpSurface = first;
    locked = true;
    lockedTop = rect != nullptr ? rect->top : 0;
    lockedBottom = rect != nullptr ? rect->bottom : static_cast<LONG>(surfaceHeight);
    return DD_OK;
}

HRESULT Surface::Unlock(LPVOID) {
    if (!locked) {
        InjectedResult("Unlock");
        return DDERR_NOTLOCKED;
    }
    // Even an unlock that reports a failure gives the lock up: a surface locked for good
    // would refuse every later frame.
    locked = false;
    Changed(lockedTop, lockedBottom);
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
    if (pageLocks == 0) {
        return DDERR_NOTPAGELOCKED;
    }
    --pageLocks;
    return DD_OK;
}

void Surface::Changed(LONG top, LONG bottom) {
    top = std::max<LONG>(top, 0);
    bottom = std::min<LONG>(bottom, static_cast<LONG>(surfaceHeight));
    if (top >= bottom || surfaceKind == Kind::offscreen) {
        return;
    }
    Surface* chain = surfaceKind == Kind::back ? front : this;
    std::fill(chain->mayDiffer.begin() + top, chain->mayDiffer.begin() + bottom, 1);
    if (surfaceKind == Kind::front && core->front == this) {
        std::vector<uint8_t> rows(surfaceHeight, 0);
        std::fill(rows.begin() + top, rows.begin() + bottom, 1);
        core->ShowRows(rows);
    }
}

}  // namespace platform::display
