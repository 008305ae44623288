// SPDX-License-Identifier: Apache-2.0
#include "compare/run_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "compare/compare_figures.h"
#include "compare/compare_format.h"
#include "compare/compare_output.h"
#include "compare/measure_frames.h"
#include "compare/progress_bar.h"
#include "compare/psnr_plot.h"
#include "sequence/frame_offset.h"
#include "sequence/read_buffer.h"

namespace {

// Returns the error status itself, so that a caller can report and leave in one statement.
int Fail(std::FILE* err, const std::string& reason) {
    std::fprintf(err, "tovelix: %s\n", reason.c_str());
    return 2;
}

class OpenFile {
  public:
    OpenFile() = default;
    ~OpenFile() {
        if (fd >= 0) {
            close(fd);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Opens a regular file for reading; anything else (a directory, a pipe, a device) is
    // refused, since its frames cannot be counted or read at an offset. The open itself must
    // not wait: opening a FIFO waits for a writer, for ever if none comes.
    bool Open(const std::string& path, uint64_t* size, std::string* error) {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            *error = path + ": not a regular file";
            return false;
        }
        if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
        *size = static_cast<uint64_t>(info.st_size);
        return true;
    }

    int fd = -1;
};

// A sequence file as the comparison reads it: raw frames from its start, or a y4m file's.
struct ComparedFile {
    bool y4m = false;
    Y4mHeader header;
    Y4mFrameIndex index;

    // Reads the header and index of a y4m file; false, with the reader's message, when the file
    // is a damaged one.
    bool Read(const std::string& path, int fd, uint64_t size, std::string* error) {
        const Y4mRead read = [fd](uint64_t offset, char* buffer, size_t length) -> size_t {
            bool ended = false;
            size_t got = 0;
            // Whole or nothing: the reader asks only for what the file holds.
            if (ReadFully(fd, reinterpret_cast<uint8_t*>(buffer), length, offset, &ended)) {
                got = length;
            }
            return got;
        };
        const Y4mFileStatus status = ReadY4mFile(path.c_str(), size, read, &header, &index, error);
        y4m = status == FileIsY4m;
        return status != FileIsDamagedY4m;
    }

    const Y4mFrameIndex* Index() const { return y4m ? &index : nullptr; }

    // Its whole frames, and the bytes of a partial last one.
    SequenceLength Length(const std::string& path, uint64_t size, uint64_t frameBytes) const {
        if (!y4m) {
            return SequenceLength{path, size / frameBytes, size % frameBytes};
        }
        uint64_t frames = index.FrameCount();
        uint64_t partial = 0;
        if (frames > 0 && size - index.PlanesOffset(index.FrameCount()) < frameBytes) {
            partial = size - index.PlanesOffset(index.FrameCount());
            --frames;
        }
        return SequenceLength{path, frames, partial};
    }

    // Where the bytes after its last whole frame start.
    uint64_t TailOffset(const SequenceLength& length, uint64_t frameBytes) const {
        return y4m ? index.PlanesOffset(static_cast<uint32_t>(length.frames + 1))
                   : length.frames * frameBytes;
    }
};

// Whether the bytes after the last whole frame (as long in both files) are the same.
bool TailsMatch(int a, uint64_t offsetA, int b, uint64_t offsetB, uint64_t length, bool* same,
                std::string* error) {
    ReadBuffer bytesA;
    ReadBuffer bytesB;
    for (auto [file, offset, bytes] :
         {std::make_tuple(a, offsetA, &bytesA), std::make_tuple(b, offsetB, &bytesB)}) {
        bool ended = false;
        if (!bytes->Reserve(length)) {
            *error = "not enough memory for the bytes after the last frame";
            return false;
        }
        if (!ReadFully(file, bytes->data(), length, offset, &ended)) {
            *error = ended ? "a file became shorter while it was read" : std::strerror(errno);
            return false;
        }
    }
    *same = length == 0 || std::memcmp(bytesA.data(), bytesB.data(), length) == 0;
    return true;
}

// Whether `path` names the file open as `fd` (itself, or through another name or a link).
bool SameFile(const std::string& path, int fd) {
    // Device and inode together identify a file, and stat follows symbolic links, so other names
    // are recognised. A path that does not exist yet makes stat fail and counts as a different
    // file.
    struct stat named {};
    struct stat open {};
    return stat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// "a.yuv holds 3 whole frames (460000 bytes)", the bytes being the file's whole length.
std::string LengthText(const SequenceLength& length, uint64_t fileBytes) {
    return length.path + " holds " + std::to_string(length.frames) +
           (length.frames == 1 ? " whole frame (" : " whole frames (") + std::to_string(fileBytes) +
           " bytes)";
}

// The chart's path while it names an unfinished chart of our own making: Ctrl-C or SIGTERM
// during the measuring removes it, so that an interrupted run leaves no half chart behind. All
// the handler may read.
char unfinishedChart[PATH_MAX];
volatile std::sig_atomic_t chartUnfinished = 0;
struct sigaction beforeChartInterrupt {};
struct sigaction beforeChartTerminate {};

// Removes the unfinished chart, then hands the signal on to what was there before (the
// progress bar's wipe, or the default end), so that the run still ends as the signal asks.
void RemoveChartAndPassOn(int signal) {
    if (chartUnfinished != 0) {
        unlink(unfinishedChart);
    }
    sigaction(signal, signal == SIGINT ? &beforeChartInterrupt : &beforeChartTerminate, nullptr);
    raise(signal);
}

// The chart's file, opened before the measuring so that a path it cannot have fails at once
// rather than after it. Its first bytes go out at once too, so that a device that takes nothing
// (/dev/full) is found then as well.
class PlotFile {
  public:
    PlotFile() = default;
    ~PlotFile() { Discard(); }
    PlotFile(const PlotFile&) = delete;
    PlotFile& operator=(const PlotFile&) = delete;

    bool Open(const std::string& path, std::string* error) {
        path_ = path;
        file_ = std::fopen(path.c_str(), "wb");
        if (file_ == nullptr) {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
        if (std::fputs(kProlog, file_) < 0 || std::fflush(file_) != 0) {
            *error = path + ": " + std::strerror(errno);
            Discard();
            return false;
        }
        struct stat info {};
        if (path.size() < sizeof unfinishedChart && fstat(fileno(file_), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            std::memcpy(unfinishedChart, path.c_str(), path.size() + 1);
            CatchUnlessIgnored(SIGINT, RemoveChartAndPassOn, &beforeChartInterrupt);
            CatchUnlessIgnored(SIGTERM, RemoveChartAndPassOn, &beforeChartTerminate);
            chartUnfinished = 1;
        }
        return true;
    }

    // Writes the chart after the prolog already written; false, with the file left out.
    bool Finish(const std::string& svg, std::string* error) {
        const size_t prolog = svg.rfind(kProlog, 0) == 0 ? std::strlen(kProlog) : 0;
        const size_t rest = svg.size() - prolog;
        errno = 0;
        const bool written =
            std::fwrite(svg.data() + prolog, 1, rest, file_) == rest && std::fflush(file_) == 0;
        const int reason = errno;
        Disarm();
        std::FILE* file = file_;
        file_ = nullptr;
        const bool closed = std::fclose(file) == 0;
        if (written && closed) {
            return true;
        }
        *error = path_ + ": " + std::strerror(!written && reason != 0 ? reason : errno);
        RemoveIfRegular();
        return false;
    }

  private:
    static constexpr const char* kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

    // A run that does not finish its chart leaves no part of one behind.
    void Discard() {
        Disarm();
        if (file_ != nullptr) {
            std::fclose(file_);
            file_ = nullptr;
            RemoveIfRegular();
        }
    }

    // From here the chart is removed, or finished, by the program itself.
    static void Disarm() {
        if (chartUnfinished != 0) {
            chartUnfinished = 0;
            sigaction(SIGINT, &beforeChartInterrupt, nullptr);
            sigaction(SIGTERM, &beforeChartTerminate, nullptr);
        }
    }

    // Only a file of our own making goes: a device or a pipe named as the chart stays.
    void RemoveIfRegular() const {
        struct stat info {};
        if (lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            unlink(path_.c_str());
        }
    }

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace

int RunCompare(const CompareRequest& request, std::FILE* out, std::FILE* err) {
    std::string error;
    // A file that is not there or cannot be read is the first thing to say: nothing about its
    // size matters before that.
    OpenFile fileA;
    OpenFile fileB;
    uint64_t sizeA = 0;
    uint64_t sizeB = 0;
    if (!fileA.Open(request.pathA, &sizeA, &error) || !fileB.Open(request.pathB, &sizeB, &error)) {
        return Fail(err, error);
    }
    ComparedFile a;
    ComparedFile b;
    if (!a.Read(request.pathA, fileA.fd, sizeA, &error) ||
        !b.Read(request.pathB, fileB.fd, sizeB, &error)) {
        return Fail(err, error);
    }
    CompareFormatChoice choice;
    if (!ChooseCompareFormat(request.format, request.pathA, request.pathB, &choice, &error,
                             a.y4m ? &a.header : nullptr, b.y4m ? &b.header : nullptr)) {
        return Fail(err, error);
    }
    // Writing the chart over a sequence would destroy what was just measured.
    if (!request.plotPath.empty() &&
        (SameFile(request.plotPath, fileA.fd) || SameFile(request.plotPath, fileB.fd))) {
        return Fail(err, request.plotPath +
                             ": is one of the sequences; the chart needs a file "
                             "of its own");
    }
    const uint64_t frameBytes = GeometryOf(choice.format).frameBytes;
    const SequenceLength lengthA = a.Length(request.pathA, sizeA, frameBytes);
    const SequenceLength lengthB = b.Length(request.pathB, sizeB, frameBytes);
    const uint64_t compared = PairedFrameCount(lengthA.frames, lengthB.frames, request.frameOffset);
    // Every frame's figures are held until the end (the summary and the chart come from them):
    // a tiny frame size on a huge file would ask for more memory than there is, and the run
    // would die of it after a long wait, with nothing said.
    if (compared > kMostComparedFrames) {
        return Fail(err, std::to_string(compared) + " frames to compare, more than the " +
                             std::to_string(kMostComparedFrames) +
                             " whose figures are held in memory: " + LengthText(lengthA, sizeA) +
                             ", " + LengthText(lengthB, sizeB) + ", a frame being " +
                             std::to_string(frameBytes) + " bytes");
    }
    // Figures over no frame at all would read as a perfect match.
    if (compared == 0) {
        return Fail(err, "no whole frame to compare: " + LengthText(lengthA, sizeA) + ", " +
                             LengthText(lengthB, sizeB) + ", a frame being " +
                             std::to_string(frameBytes) + " bytes");
    }
    // The bar first: the chart's signal handler then hands a Ctrl-C on to the bar's.
    ProgressBar bar(err);
    PlotFile plot;
    if (!request.plotPath.empty() && !plot.Open(request.plotPath, &error)) {
        return Fail(err, error);
    }

    MeasureJob job;
    job.fileA = fileA.fd;
    job.fileB = fileB.fd;
    job.pathA = request.pathA.c_str();
    job.pathB = request.pathB.c_str();
    job.format = choice.format;
    job.indexA = a.Index();
    job.indexB = b.Index();
    job.frames = static_cast<uint32_t>(compared);
    job.skipA = static_cast<uint32_t>(FrameOfPair(0, 0, request.frameOffset));
    job.skipB = static_cast<uint32_t>(FrameOfPair(1, 0, request.frameOffset));
    job.ssim = request.ssim;
    job.threads = request.threads;
    job.progress = [&bar](uint64_t done, uint64_t total) { bar.Update(done, total); };
    std::vector<FrameFigures> figures;
    const bool measured = MeasureFrames(job, &figures, &error);
    bar.Clear();
    if (!measured) {
        return Fail(err, error);
    }

    const std::vector<FrameRow> rows = FrameRowsOf(choice.format, figures, request.ssim);
    CompareSummary summary =
        SummaryOf(rows, choice.format, choice.source, request.ssim, lengthA, lengthB);
    summary.sizeFrom = choice.sourceWord;
    summary.sizeFromPath = choice.sourcePath;
    summary.oneFile = SameFile(request.pathB, fileA.fd);
    summary.frameOffset = request.frameOffset;
    if (summary.lengthsAgree && lengthA.partialBytes > 0) {
        bool same = false;
        if (!TailsMatch(fileA.fd, a.TailOffset(lengthA, frameBytes), fileB.fd,
                        b.TailOffset(lengthB, frameBytes), lengthA.partialBytes, &same, &error)) {
            return Fail(err, error);
        }
        summary.lengthsAgree = same;
    }
    // The figures are worth having even when the chart could not be finished.
    std::string plotError;
    const bool plotted =
        request.plotPath.empty() || plot.Finish(PsnrPlotSvg(rows, summary), &plotError);
    WriteComparison(out, request.output, request.summaryOnly, rows, summary);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        return Fail(err, std::string("cannot write the figures: ") + std::strerror(errno));
    }
    if (!plotted) {
        return Fail(err, plotError);
    }
    return AllIdentical(summary) ? 0 : 1;
}
