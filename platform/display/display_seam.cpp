// SPDX-License-Identifier: Apache-2.0
// The display's test seam and the state it steers.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <map>
#include <optional>

#include "platform/display/display_internal.h"
#include "platform/testing/display_seam.h"
#include "platform/user/window_internal.h"

namespace platform::display {
namespace {

// A scripted outcome for one call name: the first `after` calls still succeed, the next `times`
// calls return `code`, then the entry is dropped. With times 2 and after 1, call one gives DD_OK,
// calls two and three fail, and call four moves on to the next entry.
struct Failure {
    HRESULT code;
    int times;
    int after;
};

std::map<std::string, std::deque<Failure>> failures;
std::map<std::string, int> callCounts;
// Unset means the default rule of ModeAccepted. An empty list is different: it refuses every mode.
std::optional<std::vector<platform::testing::DisplayMode>> acceptedModes;
// Plain pointers that own nothing, in order of registration. A surface has to be unregistered
// before it is destroyed, since the seam dereferences these.
std::vector<Surface*> liveSurfaces;
long liveDisplayObjects = 0;

Surface* VisibleFront() {
    for (Surface* surface : liveSurfaces) {
        if (surface->kind() == Surface::Kind::front) {
            return surface;
        }
    }
    return nullptr;
}

QRegion lastShown;

}  // namespace

void RecordShown(const QRegion& device) {
    lastShown = device;
}

HRESULT InjectedResult(const char* call) {
    // Counted before any failure is looked up, so successful calls count too.
    ++callCounts[call];
    const auto found = failures.find(call);
    // A used-up queue stays in the map, so a found name can still have nothing left to fail.
    if (found == failures.end() || found->second.empty()) {
        return DD_OK;
    }
    Failure& next = found->second.front();
    // Only the front entry counts down; the `after` of a later entry starts once the earlier ones
    // are used up.
    if (next.after > 0) {
        --next.after;
        return DD_OK;
    }
    // Copied out first, because pop_front destroys the entry that `next` refers to.
    const HRESULT code = next.code;
    if (--next.times <= 0) {
        found->second.pop_front();
    }
    return code;
}

bool ModeAccepted(DWORD width, DWORD height, DWORD bitsPerPixel) {
    if (!acceptedModes) {
        return bitsPerPixel == 32;
    }
    return std::any_of(acceptedModes->begin(), acceptedModes->end(), [&](const auto& mode) {
        return mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel;
    });
}

void RegisterSurface(Surface* surface) {
    liveSurfaces.push_back(surface);
}

void UnregisterSurface(Surface* surface) {
    liveSurfaces.erase(std::remove(liveSurfaces.begin(), liveSurfaces.end(), surface),
                       liveSurfaces.end());
}

void RegisterDisplayObject() {
    ++liveDisplayObjects;
}

void UnregisterDisplayObject() {
    --liveDisplayObjects;
}

}  // namespace platform::display

namespace platform::testing {

using platform::display::Surface;

void AcceptDisplayModes(const std::vector<DisplayMode>& modes) {
    platform::display::acceptedModes = modes;
}

void FailDisplayCall(const std::string& call, HRESULT code, int times, int after) {
    // A count of zero or less queues nothing, so every queued entry fails at least once.
    if (times > 0) {
        platform::display::failures[call].push_back({code, times, std::max(after, 0)});
    }
}

int DisplayCallCount(const std::string& call) {
    // A lookup with find leaves the map unchanged for a name that was never called.
    const auto found = platform::display::callCounts.find(call);
    return found != platform::display::callCounts.end() ? found->second : 0;
}

long LiveDisplayObjects() {
    return platform::display::liveDisplayObjects;
}

long LiveSurfaces() {
    return static_cast<long>(platform::display::liveSurfaces.size());
}

void LoseSurfaces() {
    for (Surface* surface : platform::display::liveSurfaces) {
        surface->MarkLost();
    }
}

namespace {

Pixels PixelsOf(const QImage& image) {
    Pixels pixels;
    if (image.isNull()) {
        return pixels;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    pixels.width = rgb.width();
    pixels.height = rgb.height();
    pixels.rgb.reserve(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Drops the fourth byte, leaving 0xRRGGBB, so opaque and undefined alpha compare
            // equal.
            pixels.rgb.push_back(row[x] & 0xFFFFFFu);
        }
    }
    return pixels;
}

}  // namespace

Pixels VisiblePage() {
    Surface* front = platform::display::VisibleFront();
    if (front == nullptr) {
        return Pixels();
    }
    // A held blit is not in the page's memory yet; without this the image below would show the old
    // pixels under it.
    front->WriteHeldBlit();
    // Wraps the page's memory without copying it. The pitch is passed because rows may be padded;
    // PixelsOf makes the copy that outlives this call.
    const QImage page(front->bits(), static_cast<int>(front->width()),
                      static_cast<int>(front->height()), front->pitch(),
                      front->bytesPerPixel() == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
    return PixelsOf(page);
}

Pixels ScreenImage() {
    platform::display::DisplayCore* owner = platform::display::ExclusiveOwner();
    QWidget* widget = owner != nullptr ? platform::WidgetOfWindow(owner->window) : nullptr;
    if (widget == nullptr) {
        return Pixels();
    }
    // What the window system holds for the window, not a fresh rendering of the widget.
    return PixelsOf(widget->screen()->grabWindow(widget->winId()).toImage());
}

Pixels PaintedScreen(int width, int height) {
    const platform::display::DisplayCore* owner = platform::display::ExclusiveOwner();
    if (owner == nullptr || width <= 0 || height <= 0) {
        return Pixels();
    }
    QImage screen(width, height, QImage::Format_RGB32);
    // Runs the real painting code into memory of the requested size, so no window or screen is
    // needed, only an exclusive owner.
    owner->PaintScreenMemory(screen.bits(), screen.bytesPerLine(), screen.size(),
                             QRegion(screen.rect()));
    return PixelsOf(screen);
}

std::vector<ScreenRect> LastShownRegion() {
    std::vector<ScreenRect> rects;
    for (const QRect& part : platform::display::lastShown) {
        // QRect's right() and bottom() are inclusive, ScreenRect gets exclusive edges: left 10 and
        // width 5 give right() 14, stored as 15.
        rects.push_back({part.left(), part.top(), part.right() + 1, part.bottom() + 1});
    }
    return rects;
}

void ResetDisplaySeam() {
    // The live surfaces and the display object count are left alone: they follow objects that
    // still exist and will unregister later.
    platform::display::lastShown = QRegion();
    platform::display::failures.clear();
    platform::display::callCounts.clear();
    platform::display::acceptedModes.reset();
}

}  // namespace platform::testing
