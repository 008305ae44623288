// SPDX-License-Identifier: Apache-2.0
#include "render/shown_samples.h"

#include <algorithm>
#include <numeric>

#include "dsp/gather_samples.h"
#include "platform/display/blit_mapping.h"
#include "render/convert_split.h"
#include "render/loaded_frame.h"
#include "render/render_state.h"
#include "render/sample_values.h"

using render::player;

namespace {

// One axis of the blit of source [sourceBegin, sourceEnd) onto destination [destinationBegin,
// destinationEnd), of which the page holds [clipBegin, clipEnd): the source indices kept, and
// where the picture of them goes.
void ShownAxis(LONG sourceBegin, LONG sourceEnd, LONG destinationBegin, LONG destinationEnd,
               LONG clipBegin, LONG clipEnd, std::vector<int32_t>* indices, LONG* begin,
               LONG* end) {
    if (destinationEnd - destinationBegin < sourceEnd - sourceBegin) {
        // Shrinking: the blit keeps one source index per page pixel, and no two alike.
        *indices =
            platform::display::BltSourceIndices(sourceBegin, sourceEnd, destinationBegin,
                                                destinationEnd, clipBegin, clipEnd - clipBegin);
        *begin = clipBegin;
        *end = clipEnd;
        return;
    }
    indices->resize(static_cast<size_t>(sourceEnd - sourceBegin));
    std::iota(indices->begin(), indices->end(), int32_t{sourceBegin});
    *begin = destinationBegin;
    *end = destinationEnd;
}

}  // namespace

ShownSamples ShownSamplesOf(const PictureOnPage& placed, const PlacementSizes& sizes) {
    const VisiblePart part = VisiblePartOf(placed, sizes);
    const RECT& source = part.source;
    const RECT& to = part.destination;
    const LONG clipLeft = std::max<LONG>(to.left, 0);
    const LONG clipRight = std::min<LONG>(to.right, sizes.pageWidth);
    const LONG clipTop = std::max<LONG>(to.top, 0);
    const LONG clipBottom = std::min<LONG>(to.bottom, sizes.pageHeight);
    ShownSamples shown;
    if (source.right <= source.left || source.bottom <= source.top || clipLeft >= clipRight ||
        clipTop >= clipBottom) {
        return shown;
    }
    ShownAxis(source.left, source.right, to.left, to.right, clipLeft, clipRight, &shown.columns,
              &shown.destination.left, &shown.destination.right);
    ShownAxis(source.top, source.bottom, to.top, to.bottom, clipTop, clipBottom, &shown.rows,
              &shown.destination.top, &shown.destination.bottom);
    return shown;
}

size_t FirstHalfColumns(const ShownSamples& shown) {
    return static_cast<size_t>(
        std::partition_point(shown.columns.begin(), shown.columns.end(),
                             [](int32_t column) { return PictureColumnOf(column).sequence == 0; }) -
        shown.columns.begin());
}

namespace {

// The samples of one half of the converted pair at chosen columns and rows, gathered into
// planes of 4:4:4 shape: luma, U and V of the half's sequence, and for the difference view
// sequence 1's luma beside sequence 2's.
struct GatheredHalf {
    std::vector<BYTE> luma;
    std::vector<BYTE> u;
    std::vector<BYTE> v;
    std::vector<BYTE> firstLuma;
};

struct Gather {
    const int32_t* columns;  // of the half's sequence's own picture
    size_t count;
    const int32_t* rows;
    size_t rowCount;
};

// The positions a half's columns take in a plane: its luma, or its chroma `across` times
// narrower, `samples` to a row, `down` luma rows to a chroma row.
struct PlaneTable {
    std::vector<int32_t> positions;
    int32_t step;
    size_t samples;
    uint32_t down;
};

PlaneTable TableOf(const Gather& gather, bool chroma, const ConvertParameters& parameters) {
    const uint32_t across = chroma ? parameters.chromaSubsamplingX : 1;
    PlaneTable table{std::vector<int32_t>(gather.columns, gather.columns + gather.count), 0,
                     (parameters.width + across - 1) / across,
                     chroma ? parameters.chromaSubsamplingY : 1};
    for (int32_t& position : table.positions) {
        position /= static_cast<int32_t>(across);
    }
    table.step = EvenStepOf(table.positions.data(), table.positions.size());
    return table;
}

// Where a band's samples of one plane are read from: the plane itself, or the samples gathered;
// `step` samples from one column to the next.
struct PlaneRead {
    const BYTE* samples;
    ptrdiff_t stride;
    uint32_t step;
};

// `gather`'s rows of `plane` through `table`, samples of `bytes` bytes. Columns side by side, or
// with `everySecond` every second sample, on evenly spaced plane rows are read where they lie,
// the rows' step apart; any other table is gathered into `out`, rows of gather.count samples.
PlaneRead ReadPlane(const BYTE* plane, const PlaneTable& table, const Gather& gather, size_t bytes,
                    bool everySecond, std::vector<BYTE>* out) {
    const size_t planeStride = table.samples * bytes;
    const int32_t rowStep = EvenRowStepOf(gather.rows, gather.rowCount, table.down);
    if ((table.step == 1 || (everySecond && table.step == 2)) && rowStep > 0) {
        return PlaneRead{plane + static_cast<size_t>(gather.rows[0]) / table.down * planeStride +
                             static_cast<size_t>(table.positions[0]) * bytes,
                         static_cast<ptrdiff_t>(planeStride) * rowStep,
                         static_cast<uint32_t>(table.step)};
    }
    out->resize(gather.count * gather.rowCount * bytes);
    for (size_t j = 0; j < gather.rowCount; ++j) {
        const BYTE* row = plane + static_cast<size_t>(gather.rows[j]) / table.down * planeStride;
        BYTE* target = out->data() + j * gather.count * bytes;
        if (bytes == 2) {
            GatherWords(row, table.samples, table.positions.data(), gather.count, table.step,
                        target);
        } else {
            GatherBytes(row, table.samples, table.positions.data(), gather.count, table.step,
                        target);
        }
    }
    return PlaneRead{out->data(), static_cast<ptrdiff_t>(gather.count * bytes), 1};
}

// The shown samples' conversion is split across every core the process may use once it comes to
// more than about 2 ms.
ConversionTiming shownSamplesTiming;

// Whether `values` (increasing) are count values side by side.
bool SideBySide(const int32_t* values, size_t count) {
    return count > 0 && static_cast<size_t>(values[count - 1] - values[0]) == count - 1;
}

// The planes of sequence `sequence`'s loaded frame, moved to column `left` (a multiple of the
// chroma's subsampling across).
FramePlanes PlanesFrom(int sequence, uint32_t left, const ConvertParameters& parameters) {
    const SequenceSlot& slot = player.slots[sequence];
    FramePlanes planes =
        PackedFramePlanes(slot.lumaPlane, slot.chromaPlane1, slot.chromaPlane2, parameters);
    const ptrdiff_t bytes = parameters.bitDepth > 8 ? 2 : 1;
    planes.lumaPlane += bytes * left;
    planes.uPlane += bytes * (left / parameters.chromaSubsamplingX);
    planes.vPlane += bytes * (left / parameters.chromaSubsamplingX);
    return planes;
}

// What converts one half: the planes it reads (sequence 1's luma first, for the difference
// view's second half), and the parameters.
struct HalfJob {
    FramePlanes planes[2];
    ConvertParameters parameters;
    BYTE* destination;
};

// Converts the job's picture, its rows split across `workers`.
void Run(const HalfJob& job, LONG pitch, BOOL fourBytes, unsigned workers) {
    ConvertPictureSplit(fourBytes ? ConvertPicture32 : ConvertPicture24, job.planes, job.parameters,
                        job.destination, pitch, workers);
}

// The columns side by side, [first, first + count) of the half's sequence, straight from the
// planes with the conversion's own kernels, a run of columns being what they take. From the
// column and row of the chroma block the first sample is in: the pixels left of the first column
// and above the first row in that block are written too, into the destination's memory.
void ConvertAdjacentColumns(HalfJob job, int sequence, bool difference, const Gather& gather,
                            LONG pitch, BOOL fourBytes, unsigned workers) {
    ConvertParameters& parameters = job.parameters;
    const uint32_t across = parameters.chromaSubsamplingX;
    const uint32_t down = parameters.chromaSubsamplingY;
    const auto first = static_cast<uint32_t>(gather.columns[0]);
    const uint32_t left = first - first % across;
    const int bytesPerPixel = fourBytes ? 4 : 3;
    job.destination -= static_cast<ptrdiff_t>(first - left) * bytesPerPixel;
    for (int s = 0; s < 2; ++s) {
        job.planes[s] = PlanesFrom(difference ? s : sequence, left, parameters);
    }
    parameters.width = first + static_cast<uint32_t>(gather.count) - left;
    if (difference) {
        job.destination -= static_cast<ptrdiff_t>(parameters.width) * bytesPerPixel;
    }
    // From the top row of the first row's chroma block.
    const auto row = static_cast<uint32_t>(gather.rows[0]);
    const uint32_t top = row / down * down;
    for (FramePlanes& planes : job.planes) {
        planes.lumaPlane += static_cast<ptrdiff_t>(top) * planes.lumaStride;
        planes.uPlane += static_cast<ptrdiff_t>(top / down) * planes.uStride;
        planes.vPlane += static_cast<ptrdiff_t>(top / down) * planes.vStride;
    }
    job.destination -= static_cast<ptrdiff_t>(row - top) * pitch;
    parameters.height = row + static_cast<uint32_t>(gather.rowCount) - top;
    Run(job, pitch, fourBytes, workers);
}

// Converts one half: `gather` of sequence `sequence` (0 or 1) in the current view, into the
// picture at `destination`. The difference view's second half is written from as many pixels
// left of it on as it has, sequence 1's luma, which the first half then covers. `aroundAllowed`:
// the destination's memory reaches around the picture, so that columns side by side may go
// straight from the planes (ConvertAdjacentColumns); otherwise every sample is gathered.
void ConvertHalf(int sequence, const Gather& gather, BYTE* destination, LONG pitch, BOOL fourBytes,
                 unsigned workers, bool aroundAllowed) {
    if (gather.count == 0 || gather.rowCount == 0) {
        return;
    }
    HalfJob job{{}, ConvertParametersOfPlayer(), destination};
    ConvertParameters& parameters = job.parameters;
    const SequenceSlot& slot = player.slots[sequence];
    const bool pair = parameters.sequences == 2;
    const bool difference = pair && parameters.view == ModeLumaDifference && sequence == 1;
    const bool colour = parameters.view == ModeNormal || parameters.view == ModeChroma;
    const bool luma = parameters.view == ModeNormal || parameters.view == ModeLuma ||
                      parameters.view == ModeLumaDifference;
    if (!colour && !luma) {
        return;  // a view the conversion does not know writes nothing
    }
    parameters.sequences = difference ? 2 : 1;
    if (aroundAllowed && SideBySide(gather.columns, gather.count) &&
        SideBySide(gather.rows, gather.rowCount)) {
        ConvertAdjacentColumns(job, sequence, difference, gather, pitch, fourBytes, workers);
        return;
    }
    const PlaneTable lumaTable = TableOf(gather, false, parameters);
    const PlaneTable chromaTable = TableOf(gather, true, parameters);
    const size_t bytes = parameters.bitDepth > 8 ? 2 : 1;
    const int bytesPerPixel = fourBytes ? 4 : 3;
    // The standard matrices' colour view reads luma at every second sample where it lies
    // (FramePlanes::lumaStep); the classic arithmetic and the grey views take it gathered.
    const bool lumaEverySecond =
        parameters.view == ModeNormal && parameters.matrix != ColourMatrix::Classic;
    parameters.width = static_cast<uint32_t>(gather.count);
    parameters.chromaSubsamplingX = 1;
    parameters.chromaSubsamplingY = 1;
    // A band of rows gathered and converted on one thread, while its planes are in its caches.
    const auto band = [&](size_t begin, size_t end, GatheredHalf* planes) {
        const Gather rows{gather.columns, gather.count, gather.rows + begin, end - begin};
        PlaneRead y{}, u{}, v{}, firstY{};
        if (luma) {
            y = ReadPlane(slot.lumaPlane, lumaTable, rows, bytes, lumaEverySecond, &planes->luma);
        }
        if (colour) {
            u = ReadPlane(slot.chromaPlane1, chromaTable, rows, bytes, false, &planes->u);
            v = ReadPlane(slot.chromaPlane2, chromaTable, rows, bytes, false, &planes->v);
        }
        if (difference) {
            firstY = ReadPlane(player.slots[0].lumaPlane, lumaTable, rows, bytes, false,
                               &planes->firstLuma);
        }
        // The chroma view reads no luma: its plane stands in for one.
        if (!luma) {
            y = u;
        }
        HalfJob part = job;
        part.planes[0] =
            FramePlanes{y.samples, u.samples, v.samples, y.stride, u.stride, v.stride, y.step};
        part.parameters.height = static_cast<uint32_t>(end - begin);
        part.destination += static_cast<ptrdiff_t>(begin) * pitch;
        if (difference) {
            part.planes[1] = part.planes[0];
            part.planes[0].lumaPlane = firstY.samples;
            part.planes[0].lumaStride = firstY.stride;
            part.destination -= static_cast<ptrdiff_t>(gather.count) * bytesPerPixel;
        }
        Run(part, pitch, fourBytes, 1);
    };
    const size_t bands =
        std::max<size_t>(1, std::min<size_t>(workers, gather.rowCount / kMinimumBandRows));
    static std::vector<GatheredHalf> kept;
    kept.resize(std::max(kept.size(), bands));
    const size_t bandRows = (gather.rowCount + bands - 1) / bands;
    if (bands == 1) {
        band(0, gather.rowCount, &kept[0]);
        return;
    }
    const auto count = static_cast<uint32_t>((gather.rowCount + bandRows - 1) / bandRows);
    RunConversionTasks(count, [&](uint32_t index) {
        const size_t begin = index * bandRows;
        band(begin, std::min(gather.rowCount, begin + bandRows), &kept[index]);
    });
}

// Converts the columns [0, firstHalf) of `columns` from sequence 1's half and the rest from
// sequence 2's, all of them as columns of their sequence's own picture.
void ConvertColumns(const std::vector<int32_t>& columns, size_t firstHalf,
                    const std::vector<int32_t>& rows, BYTE* destination, LONG pitch, BOOL fourBytes,
                    unsigned workers, bool aroundAllowed) {
    const int bytesPerPixel = fourBytes ? 4 : 3;
    const Gather second{columns.data() + firstHalf, columns.size() - firstHalf, rows.data(),
                        rows.size()};
    // Sequence 2's half first: what it writes left of itself is sequence 1's half's place.
    ConvertHalf(1, second, destination + static_cast<ptrdiff_t>(firstHalf) * bytesPerPixel, pitch,
                fourBytes, workers, aroundAllowed);
    ConvertHalf(0, Gather{columns.data(), firstHalf, rows.data(), rows.size()}, destination, pitch,
                fourBytes, workers, aroundAllowed);
}

}  // namespace

LONG LeftRoom(const ShownSamples& shown) {
    const bool difference = player.sequenceCount == 2 && player.viewMode == ModeLumaDifference;
    if (!difference) {
        return 0;
    }
    const size_t firstHalf = FirstHalfColumns(shown);
    const size_t secondHalf = shown.columns.size() - firstHalf;
    return secondHalf > firstHalf ? static_cast<LONG>(secondHalf - firstHalf) : 0;
}

void ConvertShownSamplesOn(const ShownSamples& shown, BYTE* destination, LONG pitch, BOOL fourBytes,
                           unsigned workers) {
    if (shown.empty()) {
        return;
    }
    std::vector<int32_t> columns(shown.columns.size());
    std::transform(shown.columns.begin(), shown.columns.end(), columns.begin(),
                   [](int32_t column) { return PictureColumnOf(column).column; });
    ConvertColumns(columns, FirstHalfColumns(shown), shown.rows, destination, pitch, fourBytes,
                   workers, true);
}

void ConvertShownSamples(const ShownSamples& shown, BYTE* destination, LONG pitch, BOOL fourBytes) {
    shownSamplesTiming.Run([&](unsigned workers) {
        ConvertShownSamplesOn(shown, destination, pitch, fourBytes, workers);
    });
}

namespace {

int SeamLuminance(const BYTE* pixel) {
    return (114 * pixel[0] + 587 * pixel[1] + 299 * pixel[2]) / 1000;
}

// The seam's mean luminance read from the shown samples as converted, when they hold every
// pixel it takes: both seam columns (those inside the picture) and every row of `visible`.
// False when they do not (a shrunk axis, or the seam off the page).
bool SeamFromConverted(const ShownSamples& shown, const BYTE* converted, LONG pitch,
                       const RECT& visible, LONG column, int bytesPerPixel, bool* light) {
    const LONG width = LONG{player.frameWidth};
    const LONG top = std::max<LONG>(visible.top, 0);
    const LONG bottom = std::min<LONG>(visible.bottom, LONG{player.frameHeight});
    if (shown.empty() || top >= bottom || shown.rows.front() != top ||
        static_cast<LONG>(shown.rows.size()) != bottom - top ||
        !SideBySide(shown.rows.data(), shown.rows.size())) {
        return false;
    }
    size_t indices[2];
    size_t count = 0;
    for (const LONG seam : {column - 1, column}) {
        if (seam < 0 || seam >= width) {
            continue;
        }
        const auto at = std::lower_bound(shown.columns.begin(), shown.columns.end(), seam);
        if (at == shown.columns.end() || *at != seam) {
            return false;
        }
        indices[count++] = static_cast<size_t>(at - shown.columns.begin());
    }
    if (count == 0) {
        return false;
    }
    int64_t luminance = 0;
    for (size_t r = 0; r < shown.rows.size(); ++r) {
        const BYTE* row = converted + static_cast<ptrdiff_t>(r) * pitch;
        for (size_t c = 0; c < count; ++c) {
            luminance += SeamLuminance(row + indices[c] * static_cast<size_t>(bytesPerPixel));
        }
    }
    *light = luminance / static_cast<int64_t>(shown.rows.size() * count) >= 128;
    return true;
}

}  // namespace

bool WipeSeamIsLight(const RECT& visible, BOOL fourBytes, const ShownSamples& shown,
                     const BYTE* converted, LONG pitch) {
    const LONG column = std::clamp<LONG>(player.wipeColumn, 0, LONG{player.frameWidth});
    bool light = false;
    if (SeamFromConverted(shown, converted, pitch, visible, column, fourBytes ? 4 : 3, &light)) {
        return light;
    }
    return WipeSeamIsLight(visible, fourBytes);
}

bool WipeSeamIsLight(const RECT& visible, BOOL fourBytes) {
    const LONG width = LONG{player.frameWidth};
    const LONG column = std::clamp<LONG>(player.wipeColumn, 0, width);
    // The whole conversion copies sequence 1 over sequence 2 from the first visible column on
    // only: a seam column left of that keeps sequence 2's pixel.
    const LONG left = std::clamp<LONG>(visible.left, 0, column);
    std::vector<int32_t> columns;
    size_t firstHalf = 0;
    for (const LONG seam : {column - 1, column}) {
        if (seam >= 0 && seam < width) {
            columns.push_back(seam);
            firstHalf += seam < column && seam >= left;
        }
    }
    std::vector<int32_t> rows;
    for (LONG row = std::max<LONG>(visible.top, 0);
         row < std::min<LONG>(visible.bottom, LONG{player.frameHeight}); ++row) {
        rows.push_back(row);
    }
    if (columns.empty() || rows.empty()) {
        return false;
    }
    // Room for the difference view's second half to write left of it.
    const int bytesPerPixel = fourBytes ? 4 : 3;
    const LONG pitch = static_cast<LONG>(2 * columns.size()) * bytesPerPixel;
    std::vector<BYTE> pixels(static_cast<size_t>(pitch) * rows.size());
    BYTE* first = pixels.data() + columns.size() * bytesPerPixel;
    ConvertColumns(columns, firstHalf, rows, first, pitch, fourBytes, 1, false);
    int64_t luminance = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const BYTE* pixel = first + r * pitch + c * bytesPerPixel;
            luminance += SeamLuminance(pixel);
        }
    }
    return luminance / static_cast<int64_t>(rows.size() * columns.size()) >= 128;
}
