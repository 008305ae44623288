// SPDX-License-Identifier: Apache-2.0
// The display object and the screen.
//
// A display mode is a virtual screen of that size and depth: the pages of the flip chain have
// the mode's size, and the visible page is shown on the player window, which covers the real
// screen, scaled to fit with its aspect kept and black around it. Scaling is nearest so that
// no pixel is blurred, and it is worked out in device pixels, so a high-DPI setting changes
// nothing; on a screen of exactly the mode's size the page appears 1:1. One scaled draw of
// the visible page per flip is the whole cost of the screen.
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/display/display_internal.h"
#include "platform/display/scaler.h"
#include "platform/user/device_pixels_internal.h"
#include "platform/user/gui_application_internal.h"
#include "platform/user/window_internal.h"

namespace platform::display {

// The visible page's position on a widget of `device` pixels: fitted, centred.
QRect FittedPage(QSize device, DWORD pageWidth, DWORD pageHeight) {
    const int64_t width = device.width();
    const int64_t height = device.height();
    int64_t fittedWidth = width;
    int64_t fittedHeight = height;
    if (width * pageHeight <= height * pageWidth) {
        fittedHeight = int64_t{pageHeight} * width / pageWidth;
    } else {
        fittedWidth = int64_t{pageWidth} * height / pageHeight;
    }
    return QRect(static_cast<int>((width - fittedWidth) / 2),
                 static_cast<int>((height - fittedHeight) / 2), static_cast<int>(fittedWidth),
                 static_cast<int>(fittedHeight));
}

namespace {

// How the fitted page `fitted` (screen pixels) takes the page's pixels: each screen pixel the
// one under its centre.
struct PageOnScreen {
    const Surface& page;
    QRect fitted;
    Stretch columns;
    Stretch rows;

    // Where the held blit's picture and fills land on the screen, worked out once for every
    // part drawn.
    QRect heldPicture;
    std::vector<QRect> fillsOnScreen;

    PageOnScreen(const Surface& page, QRect fitted)
        : page(page),
          fitted(fitted),
          columns{Sampling::centre, fitted.left(), 0, page.width(), fitted.width()},
          rows{Sampling::centre, fitted.top(), 0, page.height(), fitted.height()} {
        if (!page.held().valid.isEmpty()) {
            heldPicture = ScreenRect(page.held().clip);
            for (const Surface::HeldBlit::Fill& fill : page.held().fills) {
                fillsOnScreen.push_back(ScreenRect(fill.area));
            }
        }
    }

    // The screen pixels that take their pixel from `part` of the page.
    QRect ScreenRect(const QRect& part) const {
        const int64_t left = FirstMappedTo(columns, part.left());
        const int64_t right = FirstMappedTo(columns, int64_t{part.right()} + 1);
        const int64_t top = FirstMappedTo(rows, part.top());
        const int64_t bottom = FirstMappedTo(rows, int64_t{part.bottom()} + 1);
        return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top));
    }

    // `part` of the screen (inside the fitted page) from the page's memory.
    void DrawFromMemory(uint8_t* screen, ptrdiff_t pitch, const QRect& part) const {
        const int bytes = page.bytesPerPixel();
        const ColumnTable& table = CachedColumns(
            ColumnSpec{Mapping{columns, Stretch{}, fitted.left(), fitted.width()},
                       static_cast<int32_t>(page.width()) * bytes, PixelFormat{bytes, 4, true}});
        const std::vector<int32_t> sourceRows =
            MapIndices(Mapping{rows, Stretch{}, part.top(), part.height()});
        ScaleRows(page.bits(), page.pitch(), sourceRows.data(), part.height(), table,
                  part.left() - fitted.left(), part.right() + 1 - fitted.left(),
                  screen + part.top() * pitch + fitted.left() * 4, pitch, true);
    }

    // `part` of the screen (taking its pixels from where the page holds a blit) straight from
    // the blit's source: the blit's stretch and the page's composed into one table each for
    // the columns and the rows, so each screen pixel is written once, as the two stretches one
    // after the other would have written it.
    void DrawHeld(uint8_t* screen, ptrdiff_t pitch, const QRect& part) const {
        const Surface::HeldBlit& held = page.held();
        const int bytes = page.bytesPerPixel();
        const Stretch heldColumns{Sampling::edge, held.to.left, 0, held.width,
                                  int64_t{held.to.right} - held.to.left};
        const Stretch heldRows{Sampling::edge, held.to.top, 0, held.height,
                               int64_t{held.to.bottom} - held.to.top};
        const QRect& picture = heldPicture;
        const ColumnTable& table = CachedColumns(
            ColumnSpec{Mapping{columns, heldColumns, picture.left(), picture.width()},
                       static_cast<int32_t>(held.width) * bytes, PixelFormat{bytes, 4, true}});
        const std::vector<int32_t> sourceRows =
            MapIndices(Mapping{rows, heldRows, part.top(), part.height()});
        // The fills drawn over the blit go onto the same rows as they are written.
        std::vector<Overlay> overlays;
        for (size_t f = 0; f < held.fills.size(); ++f) {
            const Surface::HeldBlit::Fill& fill = held.fills[f];
            const QRect filled = fillsOnScreen[f].intersected(part);
            if (filled.isEmpty()) {
                continue;
            }
            Overlay overlay{filled.left() - picture.left(),
                            filled.right() + 1 - picture.left(),
                            filled.top() - part.top(),
                            filled.bottom() + 1 - part.top(),
                            {}};
            std::memcpy(overlay.pixel, PixelOf(fill.color).bytes, sizeof(overlay.pixel));
            overlays.push_back(overlay);
        }
        ScaleRows(held.pixels.data(), static_cast<ptrdiff_t>(held.width) * bytes, sourceRows.data(),
                  part.height(), table, part.left() - picture.left(),
                  part.right() + 1 - picture.left(),
                  screen + part.top() * pitch + picture.left() * 4, pitch, true, overlays);
    }

    // `part` of the screen, inside the fitted page.
    void Draw(uint8_t* screen, ptrdiff_t pitch, const QRect& part) const {
        QRegion fromMemory(part);
        for (const QRect& held : page.held().valid) {
            const QRect drawn = ScreenRect(held).intersected(part);
            if (!drawn.isEmpty()) {
                DrawHeld(screen, pitch, drawn);
                fromMemory -= drawn;
            }
        }
        for (const QRect& rest : fromMemory) {
            DrawFromMemory(screen, pitch, rest);
        }
    }
};

void FillBlack(uint8_t* screen, ptrdiff_t pitch, const QRect& part) {
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(screen + y * pitch) + part.left();
        std::fill(row, row + part.width(), 0xFF000000u);
    }
}

// The screen memory the painter draws into, when it is plain 32-bit memory covering the
// widget one to one; nullptr otherwise (a grab into a pixmap, a printer).
QImage* DirectScreen(QPainter& painter, QSize device) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* target = engine != nullptr ? engine->paintDevice() : nullptr;
    if (target == nullptr || target->devType() != QInternal::Image) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(target);
    const QImage::Format format = image->format();
    const bool thirtyTwoBits = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                               format == QImage::Format_ARGB32_Premultiplied;
    if (!thirtyTwoBits || image->size() != device || !painter.transform().isIdentity() ||
        painter.hasClipping()) {
        return nullptr;
    }
    return image;
}

QSize DeviceSize(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    return QSize(qRound(widget.width() * ratio), qRound(widget.height() * ratio));
}

}  // namespace

void DisplayCore::PaintScreenMemory(uint8_t* screen, ptrdiff_t pitch, QSize device,
                                    const QRegion& area) const {
    const QRect whole(QPoint(0, 0), device);
    if (front == nullptr) {
        for (const QRect& dirty : area) {
            FillBlack(screen, pitch, dirty.intersected(whole));
        }
        return;
    }
    const PageOnScreen shown(*front, FittedPage(device, front->width(), front->height()));
    const QRect& page = shown.fitted;
    for (const QRect& asked : area) {
        const QRect dirty = asked.intersected(whole);
        // Only the borders are blackened: the page itself is drawn over once.
        const QRect borders[] = {
            QRect(0, 0, device.width(), page.top()),
            QRect(0, page.bottom() + 1, device.width(), device.height() - page.bottom() - 1),
            QRect(0, page.top(), page.left(), page.height()),
            QRect(page.right() + 1, page.top(), device.width() - page.right() - 1, page.height())};
        for (const QRect& border : borders) {
            const QRect black = border.intersected(dirty);
            if (!black.isEmpty()) {
                FillBlack(screen, pitch, black);
            }
        }
        const QRect inside = page.intersected(dirty);
        if (!inside.isEmpty()) {
            shown.Draw(screen, pitch, inside);
        }
    }
}

void DisplayCore::PaintScreen(QPainter& painter, const QWidget& widget, const QRegion& area) const {
    const qreal ratio = widget.devicePixelRatioF();
    const QSize device = DeviceSize(widget);
    QRegion dirty;
    for (const QRect& logical : area) {
        dirty += DeviceRect(logical, ratio);
    }
    if (QImage* direct = DirectScreen(painter, device)) {
        PaintScreenMemory(direct->bits(), direct->bytesPerLine(), device, dirty);
        return;
    }
    // Not plain screen memory (a grab, say): the screen is drawn as it would be into an image
    // of its own, which the painter copies 1:1, in device pixels.
    QImage image(device, QImage::Format_RGB32);
    if (image.isNull()) {
        return;
    }
    PaintScreenMemory(image.bits(), image.bytesPerLine(), device, dirty);
    painter.resetTransform();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    for (const QRect& part : dirty) {
        painter.drawImage(part, image, part);
    }
}

void DisplayCore::ShowScreen() const {
    if (WindowWidget* widget = WidgetOfWindow(window); widget != nullptr && widget->isVisible()) {
        widget->repaint();
    }
}

void DisplayCore::ShowRegion(const QRegion& region) const {
    WindowWidget* widget = WidgetOfWindow(window);
    if (widget == nullptr || !widget->isVisible() || front == nullptr || region.isEmpty()) {
        return;
    }
    const qreal ratio = widget->devicePixelRatioF();
    const PageOnScreen shown(*front,
                             FittedPage(DeviceSize(*widget), front->width(), front->height()));
    QRegion device;
    QRegion logical;
    for (const QRect& part : region) {
        const QRect screen = shown.ScreenRect(part);
        if (!screen.isEmpty()) {
            device += screen;
            logical += LogicalRect(screen, ratio);
        }
    }
    RecordShown(device);
    // repaint() paints and hands the region to the window system before it returns, which is
    // what a flip promises. On X11 that costs one round trip a frame, and it is Qt's: before
    // painting again into memory it shares with the X server, its backing store waits until the
    // server has read the last picture out of it. Nothing here waits for the server otherwise.
    if (!logical.isEmpty()) {
        widget->repaint(logical);
    }
}

namespace {

class DisplayObject final : public IDirectDraw {
  public:
    DisplayObject() : core(std::make_shared<DisplayCore>()) { RegisterDisplayObject(); }

    HRESULT QueryInterface(REFIID, LPVOID* object) override {
        if (object != nullptr) {
            *object = nullptr;
        }
        return DDERR_NOINTERFACE;
    }

    uint32_t AddRef() override { return ++references; }

    uint32_t Release() override {
        if (--references > 0) {
            return references;
        }
        EndExclusiveMode();
        delete this;
        return 0;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        if (const HRESULT injected = InjectedResult("SetCooperativeLevel"); injected != DD_OK) {
            return injected;
        }
        if (flags == DDSCL_NORMAL) {
            EndExclusiveMode();
            return DD_OK;
        }
        if (flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) || WidgetOfWindow(window) == nullptr) {
            return DDERR_INVALIDPARAMS;
        }
        DisplayCore*& owner = ExclusiveOwner();
        if (owner != nullptr && owner != core.get()) {
            return DDERR_EXCLUSIVEMODEALREADYSET;
        }
        owner = core.get();
        core->exclusive = true;
        core->window = window;
        CoverScreen(window);
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
        if (const HRESULT injected = InjectedResult("SetDisplayMode"); injected != DD_OK) {
            return injected;
        }
        if (!core->exclusive) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || height == 0 ||
            !ModeAccepted(width, height, bitsPerPixel)) {
            return DDERR_INVALIDMODE;
        }
        // Pages made for the old mode no longer match the screen.
        if (core->front != nullptr) {
            core->front->MarkLost();
            DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
            IDirectDrawSurface* back = nullptr;
            if (core->front->GetAttachedSurface(&backCaps, &back) == DD_OK) {
                static_cast<Surface*>(back)->MarkLost();
            }
        }
        core->modeWidth = width;
        core->modeHeight = height;
        core->modeBitsPerPixel = bitsPerPixel;
        // From the mode change on, the window shows the display: black until a page is flipped.
        std::weak_ptr<DisplayCore> shown = core;
        if (WindowWidget* widget = WidgetOfWindow(core->window)) {
            widget->paintContent = [shown, widget](QPainter& painter, const QRegion& area) {
                if (const auto alive = shown.lock()) {
                    alive->PaintScreen(painter, *widget, area);
                }
            };
        }
        core->ShowScreen();
        return DD_OK;
    }

    HRESULT CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** surface,
                          IUnknown* outer) override {
        if (surface == nullptr) {
            return DDERR_INVALIDPARAMS;
        }
        *surface = nullptr;
        if (desc == nullptr || outer != nullptr) {
            return DDERR_INVALIDPARAMS;
        }
        if (const HRESULT injected = InjectedResult("CreateSurface"); injected != DD_OK) {
            return injected;
        }
        const DWORD caps = (desc->dwFlags & DDSD_CAPS) != 0 ? desc->ddsCaps.dwCaps : 0;
        Surface* created = nullptr;
        if ((caps & DDSCAPS_PRIMARYSURFACE) != 0) {
            if (!core->exclusive || core->modeBitsPerPixel == 0) {
                return DDERR_NOEXCLUSIVEMODE;
            }
            // Only the two-page flip chain exists.
            const DWORD chain = DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            if ((caps & chain) != chain || (desc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 ||
                desc->dwBackBufferCount != 1) {
                return DDERR_INVALIDCAPS;
            }
            if (core->front != nullptr) {
                return DDERR_PRIMARYSURFACEALREADYEXISTS;
            }
            created = Surface::Create(Surface::Kind::front, core->modeWidth, core->modeHeight,
                                      BytesPerPixel(), core);
            if (created == nullptr) {
                return DDERR_OUTOFMEMORY;
            }
            core->front = created;
            core->ShowScreen();
        } else {
            const DWORD size = DDSD_WIDTH | DDSD_HEIGHT;
            if ((desc->dwFlags & size) != size || desc->dwWidth == 0 || desc->dwHeight == 0) {
                return DDERR_INVALIDPARAMS;
            }
            created = Surface::Create(Surface::Kind::offscreen, desc->dwWidth, desc->dwHeight,
                                      BytesPerPixel(), core);
            if (created == nullptr) {
                return DDERR_OUTOFMEMORY;
            }
        }
        *surface = created;
        return DD_OK;
    }

  private:
    ~DisplayObject() { UnregisterDisplayObject(); }

    // Surfaces made without a mode have the desktop's depth, 32 bits.
    int BytesPerPixel() const { return core->modeBitsPerPixel == 24 ? 3 : 4; }

    // The desktop comes back: the window no longer shows the display's pages.
    void EndExclusiveMode() {
        if (ExclusiveOwner() == core.get()) {
            ExclusiveOwner() = nullptr;
        }
        if (WindowWidget* widget = WidgetOfWindow(core->window)) {
            widget->paintContent = nullptr;
        }
        core->exclusive = false;
        core->window = nullptr;
        core->modeWidth = core->modeHeight = core->modeBitsPerPixel = 0;
    }

    std::shared_ptr<DisplayCore> core;
    uint32_t references = 1;
};

}  // namespace

DisplayCore*& ExclusiveOwner() {
    static DisplayCore* owner = nullptr;
    return owner;
}

}  // namespace platform::display

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer) {
    if (directDraw == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *directDraw = nullptr;
    if (driver != nullptr || outer != nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (const HRESULT injected = platform::display::InjectedResult("DirectDrawCreate");
        injected != DD_OK) {
        return injected;
    }
    if (platform::GuiApplication() == nullptr) {
        return DDERR_NODIRECTDRAWHW;
    }
    *directDraw = new platform::display::DisplayObject;
    return DD_OK;
}
