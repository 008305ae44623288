// SPDX-License-Identifier: Apache-2.0
#include "render/sample_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/display/ddraw.h"
#include "render/loaded_frame.h"
#include "render/present.h"
#include "render/render_state.h"
#include "render/sample_digits.h"

using render::player;

namespace {

// `index` counts samples, not bytes. Words are put together low byte first: the bytes 0xFF, 0x03
// give 0x03FF = 1023.
int32_t SampleOf(const BYTE* plane, int64_t index, bool words) {
    if (words) {
        return plane[2 * index] | (int32_t{plane[2 * index + 1]} << 8);
    }
    return plane[index];
}

}  // namespace

// The place is not checked here, nor are the plane pointers; a column past the width would read
// from the next row.
SampleTriple SamplesAt(int sequence, LONG column, LONG row) {
    const SequenceSlot& slot = player.slots[sequence];
    const bool words = ConvertedSampleDepth() > 8;
    const int64_t width = player.frameWidth;
    // Sequence 1's layout serves both sequences, so their planes are addressed with the same
    // chroma geometry.
    const PixelFormatRow& layout = LayoutRow(player.slots[0].format.layout);
    const int64_t across = layout.chromaSubsamplingX;
    const int64_t down = layout.chromaSubsamplingY;
    // Rounded up, so that an odd last column has its chroma sample too. Width 5 with `across` 2
    // gives 3 samples a row; column 3 of row 3 with `down` 2 is then at 1 * 3 + 1 = 4.
    const int64_t chromaWidth = (width + across - 1) / across;
    const int64_t chroma = (row / down) * chromaWidth + column / across;
    SampleTriple samples;
    samples.y = SampleOf(slot.lumaPlane, row * width + column, words);
    samples.u = SampleOf(slot.chromaPlane1, chroma, words);
    samples.v = SampleOf(slot.chromaPlane2, chroma, words);
    return samples;
}

// When one sequence is alone or wiped, both share the same place, so the column passes through
// unchanged and only the sequence is chosen. Side by side, the second picture's columns are
// counted from its own left edge: with a frame width of 352, column 400 is column 48 of sequence
// 2.
PictureColumn PictureColumnOf(LONG pictureColumn) {
    const LONG width = LONG{player.frameWidth};
    if (player.sequenceCount > 1) {
        switch (player.pairView) {
            case PairFirstAlone:
                return {0, pictureColumn};
            case PairSecondAlone:
                return {1, pictureColumn};
            case PairWipe:
                return {pictureColumn < player.wipeColumn ? 0 : 1, pictureColumn};
            default:
                break;
        }
    }
    if (player.sequenceCount > 1 && width > 0 && pictureColumn >= width) {
        return {1, pictureColumn - width};
    }
    return {0, pictureColumn};
}

namespace {

// Holds a surface's lock for its own lifetime. `bits` stays null when there is no surface or the
// lock fails, which callers must test before they use the other fields.
struct LockedSurface {
    IDirectDrawSurface* surface = nullptr;
    BYTE* bits = nullptr;
    LONG pitch = 0;
    int bytesPerPixel = 0;

    explicit LockedSurface(IDirectDrawSurface* locked) {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        // DDLOCK_WAIT keeps trying while the surface is busy with a blit, instead of failing at
        // once.
        if (locked != nullptr && locked->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) == DD_OK) {
            surface = locked;
            bits = static_cast<BYTE*>(desc.lpSurface);
            pitch = desc.lPitch;
            bytesPerPixel = desc.dwRGBBitCount == 24 ? 3 : 4;
        }
    }
    ~LockedSurface() {
        // Only a lock that was obtained is given back.
        if (surface != nullptr) {
            surface->Unlock(bits);
        }
    }
    // A copy would unlock the same surface a second time.
    LockedSurface(const LockedSurface&) = delete;
    LockedSurface& operator=(const LockedSurface&) = delete;
};

// The lines a sample's square shows, its luma first.
int ValueLines(const SampleTriple& values, bool withChroma, char lines[3][16]) {
    // 16 characters hold any 32-bit value, sign and terminating zero included.
    std::snprintf(lines[0], sizeof(lines[0]), "%d", values.y);
    if (!withChroma) {
        return 1;
    }
    std::snprintf(lines[1], sizeof(lines[1]), "%d", values.u);
    std::snprintf(lines[2], sizeof(lines[2]), "%d", values.v);
    return 3;
}

}  // namespace

// Must run after the conversion and the blit: the digit colour is taken from the converted pixels
// in the frame surface, and the digits go over what the page already shows. Both locks are held to
// the end and released by the destructors on every way out. The loops cover the visible samples
// alone, so the work follows the page's size and not the picture's.
void DrawSampleValues(const PictureOnPage& placed, const PlacementSizes& sizes) {
    const int32_t zoom = placed.zoom;
    if (zoom < kLumaValuesZoom || player.slots[0].lumaPlane == nullptr) {
        return;
    }
    const VisiblePart part = VisiblePartOf(placed, sizes);
    if (part.source.right <= part.source.left || part.source.bottom <= part.source.top) {
        return;
    }
    const LockedSurface frame(player.frameSurface2);
    if (frame.bits == nullptr) {
        return;
    }
    // Locking the page brings what it shows into its memory, where the digits go over it.
    const LockedSurface page(player.backSurface);
    if (page.bits == nullptr) {
        return;
    }
    // Without sequence 2's luma plane the subtraction below is not attempted.
    const bool pair = player.sequenceCount > 1 && player.slots[1].lumaPlane != nullptr;
    const bool difference = pair && player.viewMode == ModeLumaDifference;
    // Whole steps: zoom 32 to 63 gives scale 1, 64 to 95 gives 2.
    const int scale = zoom / kLumaValuesZoom;
    const RECT whole{0, 0, sizes.pageWidth, sizes.pageHeight};
    for (LONG row = part.source.top; row < part.source.bottom; ++row) {
        for (LONG pictureColumn = part.source.left; pictureColumn < part.source.right;
             ++pictureColumn) {
            const PictureColumn place = PictureColumnOf(pictureColumn);
            SampleTriple values = SamplesAt(place.sequence, place.column, row);
            // B - A can be negative, hence the font's minus sign. Sequence 1's own samples keep
            // their plain values in this view.
            if (difference && place.sequence == 1) {
                const SampleTriple a = SamplesAt(0, place.column, row);
                values = SampleTriple{values.y - a.y, values.u - a.u, values.v - a.v};
            }
            char lines[3][16];
            // The column tested is the one in the sequence's own picture. In a pair with an odd
            // frame width the second picture starts at an odd picture column, yet its first sample
            // still counts as even.
            const bool chroma = zoom >= kChromaValuesZoom && place.column % 2 == 0 && row % 2 == 0;
            const int count = ValueLines(values, chroma, lines);
            // Dark digits on a light square, light ones on a dark square, as it is shown.
            const BYTE* shown =
                frame.bits + row * int64_t{frame.pitch} +
                (pictureColumn + ShownSurfaceColumn()) * int64_t{frame.bytesPerPixel};
            // The weights are for blue, green and red in byte order and add up to 1000, so the
            // result stays within 0 to 255.
            const int luminance = (114 * shown[0] + 587 * shown[1] + 299 * shown[2]) / 1000;
            const BYTE dark[3] = {0, 0, 0};
            const BYTE light[3] = {255, 255, 255};
            const LONG left = placed.picture.left + pictureColumn * zoom;
            const LONG top = placed.picture.top + row * zoom;
            // The sample's square cut to the page. At the page's edges `left` or `top` may be
            // negative; the text is still centred in the full square, and the clip removes what
            // falls outside.
            const RECT square{std::max(left, whole.left), std::max(top, whole.top),
                              std::min(left + zoom, whole.right),
                              std::min(top + zoom, whole.bottom)};
            // The gap below the last line is taken off, so that the block centres by its visible
            // height. Three lines at scale 2 are 3 * 8 * 2 - 2 = 46 pixels, leaving 9 above them
            // at zoom 64.
            const LONG height = LONG{count * kDigitLine * scale - scale};
            for (int line = 0; line < count; ++line) {
                const LONG width =
                    DigitTextWidth(static_cast<int>(std::strlen(lines[line])), scale);
                DrawDigitText(page.bits, page.pitch, page.bytesPerPixel, square,
                              left + (zoom - width) / 2,
                              top + (zoom - height) / 2 + line * kDigitLine * scale, lines[line],
                              scale, luminance >= 128 ? dark : light);
            }
        }
    }
}
