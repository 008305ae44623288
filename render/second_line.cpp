// SPDX-License-Identifier: Apache-2.0
#include "render/second_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dsp/squared_error.h"
#include "platform/display/ddraw.h"
#include "platform/gdi/gdi.h"
#include "render/loaded_frame.h"
#include "render/render_state.h"

using render::player;

namespace {

// The info line's text starts with two blanks; the second line keeps to the same column.
constexpr char kIndent[] = "  ";

// An infinite ratio gets a fixed word instead of going through the number format.
void FormatDecibels(char* text, size_t size, double psnr) {
    if (std::isinf(psnr)) {
        std::snprintf(text, size, "inf");
    } else {
        std::snprintf(text, size, "%.2f", psnr);
    }
}

}  // namespace

// The text is emptied first, so each early return leaves a valid empty string, which
// DrawSecondLine takes to mean that there is nothing to show. `size` must be at least 1.
void FormatPsnrLine(char* text, size_t size) {
    text[0] = '\0';
    if (player.sequenceCount < 2) {
        return;
    }
    const SequenceSlot& a = player.slots[0];
    const SequenceSlot& b = player.slots[1];
    if (a.lumaPlane == nullptr || b.lumaPlane == nullptr || a.chromaPlane1 == nullptr ||
        b.chromaPlane1 == nullptr || a.chromaPlane2 == nullptr || b.chromaPlane2 == nullptr) {
        return;
    }
    // Samples deeper than 8 bits are held as 16-bit words, and measured at their own depth.
    const uint32_t depth = static_cast<uint32_t>(ConvertedSampleDepth());
    // `count` is in samples for both depths; only the pointer type changes for words.
    const auto sum = [depth](const BYTE* x, const BYTE* y, uint32_t count) {
        if (depth > 8) {
            return SquaredErrorSum16(reinterpret_cast<const uint16_t*>(x),
                                     reinterpret_cast<const uint16_t*>(y), count);
        }
        return SquaredErrorSum8(x, y, count);
    };
    const double lumaCount = player.lumaSize;
    const double chromaCount = player.chromaSize;
    // The order Y, U, V has to agree with the values of ComponentY, ComponentU and ComponentV,
    // which index this array and `figures` below.
    const double mse[3] = {
        static_cast<double>(sum(a.lumaPlane, b.lumaPlane, player.lumaSize)) / lumaCount,
        static_cast<double>(sum(a.chromaPlane1, b.chromaPlane1, player.chromaSize)) / chromaCount,
        static_cast<double>(sum(a.chromaPlane2, b.chromaPlane2, player.chromaSize)) / chromaCount,
    };
    // Gray files hold no chroma: the planes' midpoint is no figure of theirs.
    const bool chroma = !StoresNoChroma(a.format.layout);
    // Tested on the means themselves, before any rounding to two decimals. If only some planes
    // match, the line goes on and those show "inf".
    if (mse[ComponentY] == 0 && (!chroma || (mse[ComponentU] == 0 && mse[ComponentV] == 0))) {
        std::snprintf(text, size, "identical");
        return;
    }
    char figures[3][16];
    for (const PlaneComponent plane : {ComponentY, ComponentU, ComponentV}) {
        FormatDecibels(figures[plane], sizeof(figures[plane]),
                       PsnrOf(mse[plane], PeakSampleValue(depth)));
    }
    if (!chroma) {
        std::snprintf(text, size, "PSNR Y %s dB", figures[ComponentY]);
        return;
    }
    std::snprintf(text, size, "PSNR Y %s U %s V %s dB", figures[ComponentY], figures[ComponentU],
                  figures[ComponentV]);
}

// Builds the text from two independent parts, the view and the offset; either may be missing, and
// the comma appears only when both are there.
void FormatViewStatus(char* text, size_t size) {
    text[0] = '\0';
    if (player.sequenceCount < 2) {
        return;
    }
    const char* view = "";
    switch (player.pairView) {
        case PairFirstAlone:
            view = "A alone";
            break;
        case PairSecondAlone:
            view = player.viewMode == ModeLumaDifference ? "B alone (difference)" : "B alone";
            break;
        case PairWipe:
            view = player.viewMode == ModeLumaDifference ? "wipe: A | difference" : "wipe: A | B";
            break;
        default:
            break;
    }
    const int32_t offset = player.frameOffset;
    if (offset == 0) {
        std::snprintf(text, size, "%s", view);
        return;
    }
    // The sign is always written: the wipe with offset 1 gives "wipe: A | B, B +1 frame", and side
    // by side with -2 gives "B -2 frames".
    std::snprintf(text, size, "%s%sB %+d frame%s", view, view[0] != '\0' ? ", " : "",
                  static_cast<int>(offset), offset == 1 || offset == -1 ? "" : "s");
}

// Chooses the text by priority, then leaves the drawing and the record of it to DrawTextRow. That
// is called even with an empty text, since an earlier line on this page may have to be blanked.
void DrawSecondLine(BOOL backPage) {
    IDirectDrawSurface* surface = backPage ? player.backSurface : player.primarySurface;
    if (surface == nullptr) {
        return;
    }
    // The two pages keep separate records because each still holds what was last drawn on it. With
    // pageToggle 0 the visible page has entry 0 and the hidden one entry 1; a flip swaps the
    // roles.
    const int visibleEntry = player.pageToggle != 0 ? 1 : 0;
    char* drawn = player.secondLineText[backPage ? 1 - visibleEntry : visibleEntry];
    char text[sizeof(player.secondLineText[0])];
    // "PSNR Y 38.21 U 41.05 V 40.87 dB" and its longest figures fit well in this.
    char psnr[64] = "";
    if (player.psnrLineOn) {
        FormatPsnrLine(psnr, sizeof(psnr));
    }
    // Room for the longest case: 20 characters of view, the comma and blank, and "B +2147483647
    // frames" make 42.
    char status[48];
    FormatViewStatus(status, sizeof(status));
    const char* joint = status[0] != '\0' ? ", " : "";
    // A part too long for the line is cut at its end, as any text of the line is.
    int written = 0;
    if (player.secondLineMessage[0] != '\0') {
        written = std::snprintf(text, sizeof(text), "%s", player.secondLineMessage);
    } else if (player.timerRunning && player.shownFramesPerSecond != 0) {
        written = std::snprintf(text, sizeof(text), "%s%splaying at %u of %u fps%s%s", status,
                                joint, static_cast<unsigned>(player.shownFramesPerSecond),
                                static_cast<unsigned>(player.framesPerSecond),
                                psnr[0] != '\0' ? ", " : "", psnr);
    } else {
        written =
            std::snprintf(text, sizeof(text), "%s%s%s", status, psnr[0] != '\0' ? joint : "", psnr);
    }
    // Truncation returns a positive length and leaves the text terminated; a negative result is a
    // formatting failure, and the row is then treated as empty.
    if (written < 0) {
        text[0] = '\0';
    }
    DrawTextRow(surface, 1, drawn, text);
}

// `drawn` has to be a terminated string on entry, as its length decides how far the blanks reach.
void DrawTextRow(IDirectDrawSurface* surface, int row, char* drawn, const char* text) {
    const size_t before = std::strlen(drawn);
    // Capped at 127 characters, so that the copy into `drawn` at the end has room for its zero.
    const size_t now = std::min(std::strlen(text), kTextRowLength - 1);
    if (before == 0 && now == 0) {
        return;
    }
    HDC dc = nullptr;
    // On failure `drawn` stays as it was, still describing what is on the page, so a later call
    // covers the right length.
    if (surface->GetDC(&dc) != DD_OK) {
        return;
    }
    // A device context fills the background behind text by default, which is what makes the
    // trailing blanks erase old characters.
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    SIZE cell{0, 0};
    // One blank is measured for its height alone, which sets the distance between rows.
    GetTextExtentPoint32A(dc, kIndent, 1, &cell);
    // Indent and two trailing blanks as on the info line, then blanks up to the length of what
    // this page showed before: a shorter line must not leave the end of a longer one.
    char line[sizeof(kIndent) + 2 * kTextRowLength + 2];
    int length =
        std::snprintf(line, sizeof(line), "%s%.*s  ", kIndent, static_cast<int>(now), text);
    // If the page showed 20 characters and the new text has 5, the line grows from 9 to 2 + 20 + 2
    // = 24 characters.
    const int covered = static_cast<int>(sizeof(kIndent) - 1 + before + 2);
    while (length < covered && length + 1 < static_cast<int>(sizeof(line))) {
        line[length++] = ' ';
    }
    line[length] = '\0';
    TextOutA(dc, 0, row * cell.cy, line, length);
    surface->ReleaseDC(dc);
    // Recorded without indent and blanks, so that the next call's count does not grow by them each
    // time.
    std::memcpy(drawn, text, now);
    drawn[now] = '\0';
}
