// SPDX-License-Identifier: Apache-2.0
#include "compare/measure_frames.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "compare/plane_measure.h"
#include "dsp/split_pairs.h"
#include "dsp/swap_words.h"
#include "dsp/usable_processors.h"
#include "dsp/worker_threads.h"
#include "sequence/read_buffer.h"

namespace {

// About this much is read at a time per file and thread: large enough that the system calls
// cost little next to the copy, small enough that both files' blocks are still in the core's
// own cache when the figures are taken from them (4 MB blocks came back from memory: 10% more
// time for PSNR on one core).
constexpr uint64_t kDefaultBlockBytes = 256u << 10;

// A plane as the file stores it (one component, the U V pairs of a semi-planar layout, or the
// Y U Y V of packed 4:2:2) and the shape of each component in it.
struct MeasuredPlane {
    uint64_t offset = 0;  // in the frame
    uint64_t rowBytes = 0;
    uint32_t height = 0;
    uint32_t componentCount = 1;
    // In stored order; packed 4:2:2 has half as many chroma samples in a row as luma ones.
    PlaneShape shapes[3];
    PlaneComponent components[3] = {ComponentY, ComponentY, ComponentY};
};

std::vector<MeasuredPlane> MeasuredPlanesOf(const SequenceFormat& format) {
    const StoredPlanes stored = StoredPlanesOf(format);
    const bool packed = LayoutRow(format.layout).storage == ChromaPacked;
    std::vector<MeasuredPlane> planes;
    for (uint32_t p = 0; p < stored.count; ++p) {
        const StoredPlane& plane = stored.plane[p];
        MeasuredPlane measured;
        measured.offset = plane.offset;
        measured.rowBytes = plane.rowBytes;
        measured.height = plane.height;
        measured.componentCount = plane.componentCount;
        for (uint32_t i = 0; i < plane.componentCount; ++i) {
            const PlaneComponent component = plane.components[i];
            const uint32_t width =
                packed && component != ComponentY ? plane.width / 2 : plane.width;
            measured.components[i] = component;
            measured.shapes[i] = PlaneShape{width, plane.height, format.bitDepth > 8,
                                            PeakSampleValue(format.bitDepth)};
        }
        planes.push_back(measured);
    }
    return planes;
}

// A piece of work: whole frames (storedPlane -1), or one band of rows of a stored plane of one
// frame. Squared errors are summed over rows [rowBegin, rowEnd), SSIM over the windows whose top
// block row is in [windowBegin, windowEnd).
struct WorkUnit {
    uint32_t firstFrame = 0;  // from 0
    uint32_t frameCount = 1;
    int storedPlane = -1;
    uint32_t rowBegin = 0;
    uint32_t rowEnd = 0;
    uint32_t windowBegin = 0;
    uint32_t windowEnd = 0;
};

// Frames of a y4m file lie apart (each behind its own line): a unit holds one of them.
std::vector<WorkUnit> PlanWork(const SequenceFormat& format,
                               const std::vector<MeasuredPlane>& stored, uint32_t frames,
                               uint64_t blockBytes, bool framesApart) {
    const uint64_t frameBytes = GeometryOf(format).frameBytes;
    std::vector<WorkUnit> units;
    if (frameBytes <= 2 * blockBytes) {
        const uint32_t perUnit =
            framesApart ? 1 : static_cast<uint32_t>(std::max<uint64_t>(1, blockBytes / frameBytes));
        for (uint32_t frame = 0; frame < frames; frame += perUnit) {
            WorkUnit unit;
            unit.firstFrame = frame;
            unit.frameCount = std::min(perUnit, frames - frame);
            units.push_back(unit);
        }
        return units;
    }
    for (uint32_t frame = 0; frame < frames; ++frame) {
        for (size_t p = 0; p < stored.size(); ++p) {
            const MeasuredPlane& plane = stored[p];
            // Bands start on block rows, so that each window belongs to exactly one band.
            const uint32_t bandRows =
                static_cast<uint32_t>(std::max<uint64_t>(4, blockBytes / plane.rowBytes / 4 * 4));
            // Every component of a stored plane has its rows: they share their rows of windows.
            const uint32_t windowRows = SsimWindowRows(plane.shapes[0]);
            for (uint32_t row = 0; row < plane.height; row += bandRows) {
                WorkUnit unit;
                unit.firstFrame = frame;
                unit.storedPlane = static_cast<int>(p);
                unit.rowBegin = row;
                unit.rowEnd = std::min(plane.height, row + bandRows);
                unit.windowBegin = std::min(row / 4, windowRows);
                unit.windowEnd = unit.rowEnd == plane.height
                                     ? windowRows
                                     : std::min(unit.rowEnd / 4, windowRows);
                units.push_back(unit);
            }
        }
    }
    return units;
}

}  // namespace

// Reads by explicit position, so threads can share a descriptor without disturbing each other's
// offset. A length of 0 succeeds without a read.
bool ReadFully(int file, uint8_t* buffer, uint64_t length, uint64_t offset, bool* ended) {
    *ended = false;
    while (length > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length, 1u << 30));
        const ssize_t got = pread(file, buffer, chunk, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A return of 0 is the end of the file and leaves errno without meaning, so the caller
        // needs ended to tell the two failures apart.
        if (got <= 0) {
            *ended = got == 0;
            return false;
        }
        buffer += got;
        length -= static_cast<uint64_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

namespace {

// One thread's buffers, kept from unit to unit.
struct Scratch {
    ReadBuffer a;
    ReadBuffer b;
    std::vector<uint8_t> split[2][3];  // [file][component, in stored order]
    std::vector<uint8_t> chromaPairs;
};

// Rows of interleaved components into planes of their own, in stored order. Only 8-bit samples
// are ever interleaved.
void Split(const MeasuredPlane& plane, const uint8_t* data, uint32_t rows,
           std::vector<uint8_t>* chromaPairs, std::vector<uint8_t> out[3]) {
    const uint64_t pairs = plane.rowBytes / 2 * rows;
    if (plane.componentCount == 2) {
        out[0].resize(pairs);
        out[1].resize(pairs);
        SplitPairs(data, out[0].data(), out[1].data(), pairs);
        return;
    }
    // Packed 4:2:2, Y U Y V or U Y V Y: as byte pairs, one half is the luma samples and the
    // other the U V pairs, which split once more.
    const bool lumaFirst = plane.components[0] == ComponentY;
    std::vector<uint8_t>& luma = out[lumaFirst ? 0 : 1];
    luma.resize(pairs);
    chromaPairs->resize(pairs);
    SplitPairs(data, lumaFirst ? luma.data() : chromaPairs->data(),
               lumaFirst ? chromaPairs->data() : luma.data(), pairs);
    std::vector<uint8_t>& u = out[lumaFirst ? 1 : 0];
    u.resize(pairs / 2);
    out[2].resize(pairs / 2);
    SplitPairs(chromaPairs->data(), u.data(), out[2].data(), pairs / 2);
}

// The figures of rows [readBegin, readEnd) of a stored plane held at `dataA`, `dataB`.
void MeasurePlane(const MeasuredPlane& plane, const uint8_t* dataA, const uint8_t* dataB,
                  uint32_t readBegin, uint32_t readEnd, const WorkUnit& unit, bool ssim,
                  Scratch* scratch, FrameFigures* figures) {
    const uint32_t rows = readEnd - readBegin;
    PlaneRows viewsA[3];
    PlaneRows viewsB[3];
    if (plane.componentCount > 1) {
        Split(plane, dataA, rows, &scratch->chromaPairs, scratch->split[0]);
        Split(plane, dataB, rows, &scratch->chromaPairs, scratch->split[1]);
        for (uint32_t i = 0; i < plane.componentCount; ++i) {
            const size_t stride = plane.shapes[i].width;
            viewsA[i] = PlaneRows{scratch->split[0][i].data(), stride, readBegin};
            viewsB[i] = PlaneRows{scratch->split[1][i].data(), stride, readBegin};
        }
    } else {
        viewsA[0] = PlaneRows{dataA, plane.rowBytes, readBegin};
        viewsB[0] = PlaneRows{dataB, plane.rowBytes, readBegin};
    }
    for (uint32_t i = 0; i < plane.componentCount; ++i) {
        const PlaneComponent component = plane.components[i];
        const PlaneShape& shape = plane.shapes[i];
        figures->squaredError[component] +=
            BandSquaredError(viewsA[i], viewsB[i], shape, unit.rowBegin, unit.rowEnd);
        if (!ssim) {
            continue;
        }
        if (SsimWindowColumns(shape) == 0 || SsimWindowRows(shape) == 0) {
            figures->ssimSum[component] = SmallPlaneSsim(viewsA[i], viewsB[i], shape);
        } else {
            figures->ssimSum[component] +=
                BandSsimSum(viewsA[i], viewsB[i], shape, unit.windowBegin, unit.windowEnd);
        }
    }
}

class Measurement {
  public:
    Measurement(const MeasureJob& job, std::vector<FrameFigures>* figures)
        : job_(job),
          figures_(figures),
          stored_(MeasuredPlanesOf(job.format)),
          units_(PlanWork(job.format, stored_, job.frames,
                          job.blockBytes != 0 ? job.blockBytes : kDefaultBlockBytes,
                          job.indexA != nullptr || job.indexB != nullptr)),
          frameBytes_(GeometryOf(job.format).frameBytes) {}

    bool Run(std::string* error) {
        unsigned threads = job_.threads != 0 ? job_.threads : UsableProcessorCount();
        threads = static_cast<unsigned>(
            std::max<uint64_t>(1, std::min<uint64_t>(std::max(threads, 1u), units_.size())));
        // As many as the system starts: a refusal leaves fewer workers, and with none the
        // measuring runs here.
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < threads; ++i) {
            std::thread worker;
            if (!StartThread(&worker, [this] { Work(); })) {
                break;
            }
            workers.push_back(std::move(worker));
        }
        threads = static_cast<unsigned>(workers.size());
        if (threads == 0) {
            Work();
            if (job_.progress) {
                job_.progress(completed_.load(), units_.size());
            }
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (finished_ < threads) {
                done_.wait_for(lock, std::chrono::milliseconds(100));
                if (job_.progress) {
                    const uint64_t completed = completed_.load();
                    lock.unlock();
                    job_.progress(completed, units_.size());
                    lock.lock();
                }
            }
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        if (failed_) {
            *error = error_;
            return false;
        }
        return true;
    }

  private:
    void Work() {
        Scratch scratch;
        for (;;) {
            const uint64_t index = next_.fetch_add(1);
            if (index >= units_.size() || failed_.load()) {
                break;
            }
            if (!Measure(units_[index], &scratch)) {
                break;
            }
            completed_.fetch_add(1);
        }
        // Each way out of the loop comes through here, as Run waits until all workers have been
        // counted.
        std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
        done_.notify_all();
    }

    // Where frame `frame` (from 0) of a file starts, and `within` bytes into it.
    uint64_t FrameOffset(const Y4mFrameIndex* index, uint32_t frame, uint64_t within) const {
        return (index != nullptr ? index->PlanesOffset(frame + 1) : uint64_t{frame} * frameBytes_) +
               within;
    }

    // `length` bytes of each file, from `within` bytes into frame `unit.firstFrame`.
    bool Read(const WorkUnit& unit, uint64_t within, uint64_t length, Scratch* scratch) {
        if (!scratch->a.Reserve(length) || !scratch->b.Reserve(length)) {
            Fail("not enough memory for a block of " + std::to_string(length) + " bytes");
            return false;
        }
        bool ended = false;
        const char* path = job_.pathA;
        bool read =
            ReadFully(job_.fileA, scratch->a.data(), length,
                      FrameOffset(job_.indexA, unit.firstFrame + job_.skipA, within), &ended);
        if (read) {
            path = job_.pathB;
            read =
                ReadFully(job_.fileB, scratch->b.data(), length,
                          FrameOffset(job_.indexB, unit.firstFrame + job_.skipB, within), &ended);
        }
        // Big-endian words are measured as the little-endian ones they stand for.
        if (read && StoresBigEndian(job_.format.layout)) {
            SwapWordBytes(scratch->a.data(), length);
            SwapWordBytes(scratch->b.data(), length);
        }
        if (!read) {
            const int reason = errno;
            Fail(std::string(path) + ": " +
                 (ended ? "the file became shorter while it was read (frame " +
                              std::to_string(unit.firstFrame + 1) + " is gone)"
                        : std::string(std::strerror(reason))));
        }
        return read;
    }

    // The first failure is the one reported; the workers stop at their next unit.
    void Fail(const std::string& message) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_) {
            error_ = message;
            failed_ = true;
        }
    }

    bool Measure(const WorkUnit& unit, Scratch* scratch) {
        if (unit.storedPlane < 0) {
            if (!Read(unit, 0, uint64_t{unit.frameCount} * frameBytes_, scratch)) {
                return false;
            }
            for (uint32_t k = 0; k < unit.frameCount; ++k) {
                FrameFigures& figures = (*figures_)[unit.firstFrame + k];
                for (const MeasuredPlane& plane : stored_) {
                    WorkUnit whole;
                    whole.rowEnd = plane.height;
                    whole.windowEnd = SsimWindowRows(plane.shapes[0]);
                    const uint64_t start = k * frameBytes_ + plane.offset;
                    MeasurePlane(plane, scratch->a.data() + start, scratch->b.data() + start, 0,
                                 plane.height, whole, job_.ssim, scratch, &figures);
                }
            }
            return true;
        }
        const MeasuredPlane& plane = stored_[static_cast<size_t>(unit.storedPlane)];
        // The windows of the band's last block row reach four rows past the band.
        uint32_t readEnd = unit.rowEnd;
        if (job_.ssim && unit.windowEnd > unit.windowBegin) {
            readEnd = std::max(readEnd, std::min(plane.height, unit.windowEnd * 4 + 4));
        }
        const uint64_t within = plane.offset + unit.rowBegin * plane.rowBytes;
        if (!Read(unit, within, (readEnd - unit.rowBegin) * plane.rowBytes, scratch)) {
            return false;
        }
        FrameFigures band;
        MeasurePlane(plane, scratch->a.data(), scratch->b.data(), unit.rowBegin, readEnd, unit,
                     job_.ssim, scratch, &band);
        std::lock_guard<std::mutex> lock(mutex_);
        FrameFigures& figures = (*figures_)[unit.firstFrame];
        for (int i = 0; i < 3; ++i) {
            figures.squaredError[i] += band.squaredError[i];
            figures.ssimSum[i] += band.ssimSum[i];
        }
        return true;
    }

    const MeasureJob& job_;
    std::vector<FrameFigures>* figures_;
    const std::vector<MeasuredPlane> stored_;
    const std::vector<WorkUnit> units_;
    const uint64_t frameBytes_;
    std::atomic<uint64_t> next_{0};
    std::atomic<uint64_t> completed_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    unsigned finished_ = 0;
    std::string error_;
};

}  // namespace

bool MeasureFrames(const MeasureJob& job, std::vector<FrameFigures>* figures, std::string* error) {
    figures->assign(job.frames, FrameFigures{});
    if (job.frames == 0) {
        return true;
    }
    // A hint for files not in the page cache yet; it changes nothing for those that are.
    posix_fadvise(job.fileA, 0, 0, POSIX_FADV_SEQUENTIAL);
    posix_fadvise(job.fileB, 0, 0, POSIX_FADV_SEQUENTIAL);
    Measurement measurement(job, figures);
    if (!measurement.Run(error)) {
        figures->clear();
        return false;
    }
    return true;
}

uint32_t MeasuredComponentCount(const SequenceFormat& format) {
    return StoresNoChroma(format.layout) ? 1 : 3;
}

uint64_t PlaneSampleCount(const SequenceFormat& format, PlaneComponent plane) {
    const FrameGeometry g = GeometryOf(format);
    return plane == ComponentY ? g.lumaSamples : g.chromaSamples;
}

uint64_t PlaneSsimWindows(const SequenceFormat& format, PlaneComponent plane) {
    const FrameGeometry g = GeometryOf(format);
    PlaneShape shape;
    shape.width = plane == ComponentY ? format.width : g.chromaWidth;
    shape.height = plane == ComponentY ? format.height : g.chromaHeight;
    return uint64_t{SsimWindowColumns(shape)} * SsimWindowRows(shape);
}

double PlaneSsim(const SequenceFormat& format, const FrameFigures& figures, PlaneComponent plane) {
    const uint64_t windows = PlaneSsimWindows(format, plane);
    return windows == 0 ? figures.ssimSum[plane]
                        : figures.ssimSum[plane] / static_cast<double>(windows);
}
