/*
 * Runs one comparison from request to exit status. It settles the format, opens both files, works
 * out how many whole frames they share, has them measured under a progress bar, then writes the
 * optional chart and the figures. Each step that fails ends the run through Fail, and the figures
 * come last, so an earlier error leaves `out` untouched. File descriptors are closed by OpenFile
 * on each of these ways out.
 */
#include "compare/run_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "compare/compare_figures.h"
#include "compare/compare_format.h"
#include "compare/compare_output.h"
#include "compare/measure_frames.h"
#include "compare/progress_bar.h"
#include "compare/psnr_plot.h"

namespace {

// Returns the error status itself, so that a caller can report and leave in one statement.
int Fail(std::FILE* err, const std::string& reason) {
    std::fprintf(err, "tovelix: %s\n", reason.c_str());
    return 2;
}

// Owns one descriptor and closes it on destruction. Copying is ruled out because two owners would
// close the same descriptor twice. Open is for one call per object, as it overwrites fd.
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
    // refused, since its frames cannot be counted or read at an offset.
    bool Open(const std::string& path, uint64_t* size, std::string* error) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
        // The open descriptor is examined, not the path, so type and size belong to the very file
        // that will be read. On the failures below fd stays set and the destructor closes it.
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            *error = path + ": " + std::strerror(errno);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            *error = path + ": not a regular file";
            return false;
        }
        *size = static_cast<uint64_t>(info.st_size);
        return true;
    }

    int fd = -1;
};

// Whether the bytes after the last whole frame (as long in both files) are the same.
bool TailsMatch(int a, int b, uint64_t offset, uint64_t length, bool* same, std::string* error) {
    // Both tails are held in memory at once; `length` is a remainder of the frame size, so each is
    // shorter than one frame.
    std::vector<uint8_t> bytesA(length), bytesB(length);
    for (auto [file, bytes] : {std::make_pair(a, &bytesA), std::make_pair(b, &bytesB)}) {
        bool ended = false;
        // `ended` separates a file that ran out of bytes, for which errno would say nothing
        // useful, from a failed read.
        if (!ReadFully(file, bytes->data(), length, offset, &ended)) {
            *error = ended ? "a file became shorter while it was read" : std::strerror(errno);
            return false;
        }
    }
    *same = bytesA == bytesB;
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

bool WritePlot(const std::string& path, const std::string& svg, std::string* error) {
    // Opening in this mode empties an existing file at once, so RunCompare must have ruled out the
    // sequences beforehand.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    // Kept now because fclose may change errno. fclose comes first in the condition below so that
    // it runs even after a failed write; it can also fail itself, when the last buffered bytes are
    // written.
    const int reason = errno;
    if (std::fclose(file) != 0 || !written) {
        *error = path + ": " + std::strerror(written ? errno : reason);
        return false;
    }
    return true;
}

}  // namespace

int RunCompare(const CompareRequest& request, std::FILE* out, std::FILE* err) {
    std::string error;
    CompareFormatChoice choice;
    if (!ChooseCompareFormat(request.format, request.pathA, request.pathB, &choice, &error)) {
        return Fail(err, error);
    }
    OpenFile fileA;
    OpenFile fileB;
    uint64_t sizeA = 0;
    uint64_t sizeB = 0;
    // The second file is opened only if the first one succeeded, so `error` holds the first
    // failure.
    if (!fileA.Open(request.pathA, &sizeA, &error) || !fileB.Open(request.pathB, &sizeB, &error)) {
        return Fail(err, error);
    }
    // Writing the chart over a sequence would destroy what was just measured.
    if (!request.plotPath.empty() &&
        (SameFile(request.plotPath, fileA.fd) || SameFile(request.plotPath, fileB.fd))) {
        return Fail(err, request.plotPath +
                             ": is one of the sequences; the chart needs a file "
                             "of its own");
    }
    // Sizes are split into whole frames and a rest: with frames of 100 bytes, a file of 250 has 2
    // frames and 50 partial bytes.
    const uint64_t frameBytes = GeometryOf(choice.format).frameBytes;
    const SequenceLength lengthA{request.pathA, sizeA / frameBytes, sizeA % frameBytes};
    const SequenceLength lengthB{request.pathB, sizeB / frameBytes, sizeB % frameBytes};
    // Frames past the end of the shorter file are not measured; the lengths passed to SummaryOf
    // carry that difference.
    const uint64_t compared = std::min(lengthA.frames, lengthB.frames);
    // Checked before the narrowing to the 32-bit job.frames, which would otherwise drop the upper
    // bits.
    if (compared > UINT32_MAX) {
        return Fail(err, "more than 4294967295 frames to compare");
    }

    MeasureJob job;
    job.fileA = fileA.fd;
    job.fileB = fileB.fd;
    // These pointers borrow from the request's strings, which must stay unchanged while the job is
    // used.
    job.pathA = request.pathA.c_str();
    job.pathB = request.pathB.c_str();
    job.format = choice.format;
    job.frames = static_cast<uint32_t>(compared);
    job.ssim = request.ssim;
    ProgressBar bar(err);
    // The callback refers to the local bar, so it may be called only while this function runs.
    job.progress = [&bar](uint64_t done, uint64_t total) { bar.Update(done, total); };
    std::vector<FrameFigures> figures;
    const bool measured = MeasureFrames(job, &figures, &error);
    // The bar shares `err` with the messages, so it is wiped before Fail can print one.
    bar.Clear();
    if (!measured) {
        return Fail(err, error);
    }

    const std::vector<FrameRow> rows = FrameRowsOf(choice.format, figures, request.ssim);
    CompareSummary summary =
        SummaryOf(rows, choice.format, choice.source, request.ssim, lengthA, lengthB);
    // The tail is read at the same offset and length in both files, hence the test of lengthsAgree
    // first. A differing tail clears that flag before the chart and the figures are made from the
    // summary.
    if (summary.lengthsAgree && lengthA.partialBytes > 0) {
        bool same = false;
        if (!TailsMatch(fileA.fd, fileB.fd, lengthA.frames * frameBytes, lengthA.partialBytes,
                        &same, &error)) {
            return Fail(err, error);
        }
        summary.lengthsAgree = same;
    }
    if (!request.plotPath.empty() &&
        !WritePlot(request.plotPath, PsnrPlotSvg(rows, summary), &error)) {
        return Fail(err, error);
    }
    WriteComparison(out, request.output, request.summaryOnly, rows, summary);
    // Output is buffered, so a full disk may show only on flushing; ferror catches a write that
    // failed earlier.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        return Fail(err, std::string("cannot write the figures: ") + std::strerror(errno));
    }
    return AllIdentical(summary) ? 0 : 1;
}
