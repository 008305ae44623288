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

// Nearest scaling of rows [firstRow, endRow) of the fitted page `target` straight into 32-bit
// screen memory, each screen pixel taking the page pixel under its centre.
void ScalePage(const Surface& page, uchar* screen, qsizetype screenPitch, const QRect& target,
               int firstRow, int endRow) {
    const int bytes = page.bytesPerPixel();
    const ColumnTable& columns = CachedColumns(
        ColumnSpec{Sampling::centre, 0, page.width(), target.width(), 0, target.width(),
                   static_cast<int32_t>(page.width()) * bytes, PixelFormat{bytes, 4, true}});
    const RowSpec rows{Sampling::centre, 0, page.height(), target.height()};
    ScaleRows(page.bits(), page.pitch(), rows, firstRow, endRow, columns, 0, target.width(),
              screen + (target.top() + firstRow) * screenPitch + target.left() * 4, screenPitch,
              true);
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

void DisplayCore::PaintScreen(QPainter& painter, const QWidget& widget, const QRegion& area) const {
    const qreal ratio = widget.devicePixelRatioF();
    const QSize device = DeviceSize(widget);
    QImage* direct = DirectScreen(painter, device);
    // Device pixels throughout: one unit of the painter is one pixel of the screen.
    painter.resetTransform();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    const QRect page =
        front != nullptr ? FittedPage(device, front->width(), front->height()) : QRect();
    bool pageDirty = false;
    for (const QRect& logical : area) {
        const QRect dirty = DeviceRect(logical, ratio);
        if (page.isEmpty()) {
            painter.fillRect(dirty, Qt::black);
            continue;
        }
        // Only the borders are blackened: the page itself is drawn over once.
        const QRect borders[] = {
            QRect(0, 0, device.width(), page.top()),
            QRect(0, page.bottom() + 1, device.width(), device.height() - page.bottom() - 1),
            QRect(0, page.top(), page.left(), page.height()),
            QRect(page.right() + 1, page.top(), device.width() - page.right() - 1, page.height())};
        for (const QRect& border : borders) {
            const QRect black = border.intersected(dirty);
            if (!black.isEmpty()) {
                painter.fillRect(black, Qt::black);
            }
        }
        const QRect rows = page.intersected(dirty);
        if (rows.isEmpty()) {
            continue;
        }
        pageDirty = true;
        if (direct != nullptr) {
            ScalePage(*front, direct->bits(), direct->bytesPerLine(), page, rows.top() - page.top(),
                      rows.bottom() + 1 - page.top());
        }
    }
    if (!pageDirty || direct != nullptr) {
        return;
    }
    // Not plain screen memory (a grab, say): the page is scaled as for the screen into an
    // image of its own, which the painter copies 1:1; its clip keeps the copy to `area`.
    QImage scaled(page.size(), QImage::Format_RGB32);
    if (scaled.isNull()) {
        return;
    }
    ScalePage(*front, scaled.bits(), scaled.bytesPerLine(), QRect(QPoint(0, 0), page.size()), 0,
              page.height());
    painter.drawImage(page.topLeft(), scaled);
}

void DisplayCore::ShowScreen() const {
    if (WindowWidget* widget = WidgetOfWindow(window); widget != nullptr && widget->isVisible()) {
        widget->repaint();
    }
}

void DisplayCore::ShowRows(const std::vector<uint8_t>& rows) const {
    WindowWidget* widget = WidgetOfWindow(window);
    if (widget == nullptr || !widget->isVisible() || front == nullptr) {
        return;
    }
    const qreal ratio = widget->devicePixelRatioF();
    const QRect page = FittedPage(DeviceSize(*widget), front->width(), front->height());
    const int64_t sourceHeight = front->height();
    // The screen rows each take the page row under their centre, as ScalePage draws them.
    QRegion region;
    int spanStart = -1;
    for (int y = 0; y <= page.height(); ++y) {
        bool wanted = false;
        if (y < page.height()) {
            const int64_t row = (2 * y + 1) * sourceHeight / (2 * int64_t{page.height()});
            wanted = rows[static_cast<size_t>(row)] != 0;
        }
        if (wanted && spanStart < 0) {
            spanStart = y;
        } else if (!wanted && spanStart >= 0) {
            region += LogicalRect(
                QRect(page.left(), page.top() + spanStart, page.width(), y - spanStart), ratio);
            spanStart = -1;
        }
    }
    if (!region.isEmpty()) {
        widget->repaint(region);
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
