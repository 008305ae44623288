// SPDX-License-Identifier: Apache-2.0
// YUV4MPEG2 (.y4m) sequences, as ffmpeg, x264 and the test sets write them: one line of stream
// header ("YUV4MPEG2 W1920 H1080 F30000:1001 C420p10 ...\n") that says the picture size, rate
// and sample format, then frames, each a line that starts with "FRAME" (and may carry
// parameters of its own) followed by the frame's planes: luma, U, V and, for 444alpha, alpha,
// each row by row, deep samples as 16-bit little-endian words. Because a frame's line may be
// longer than "FRAME\n", frames are found by walking their lines once, and the index kept so
// that any frame is found at once afterwards.
// Pure: the caller hands in the bytes, or a way to read them; nothing is opened or shown. Every
// failure comes with a message for the user that names the path and the byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum Y4mChroma : int32_t {
    Y4mChroma420 = 0,   // chroma halved in both directions (rounded up)
    Y4mChroma422 = 1,   // chroma halved across (rounded up), every row
    Y4mChroma444 = 2,   // chroma at every sample
    Y4mChromaMono = 3,  // luma only
};

enum Y4mRange : int32_t {
    Y4mRangeUnspecified = 0,
    Y4mRangeLimited = 1,  // XCOLORRANGE=LIMITED
    Y4mRangeFull = 2,     // XCOLORRANGE=FULL
};

// The longest header line read (the newline included); ffmpeg writes fewer than a hundred bytes.
// A frame line is held to the same.
constexpr size_t kY4mLineLimit = 4096;

struct Y4mHeader {
    uint32_t width = 0;   // W; 2..16384, as any sequence's
    uint32_t height = 0;  // H
    // F: the rate as a fraction; 0 and 0 when the header gives none, or F0:0 ("unknown").
    uint32_t rateNumerator = 0;
    uint32_t rateDenominator = 0;
    // I: p (progressive), t or b (interlaced, top or bottom field first), m (mixed), or '?'
    // (unknown, also when absent). Frames are shown whole whatever it says.
    char interlacing = '?';
    // A: the pixel aspect ratio; 0 and 0 when unknown.
    uint32_t aspectNumerator = 0;
    uint32_t aspectDenominator = 0;
    // C (or, without C, the older XYSCSS=): subsampling, depth 8..16, and an alpha plane that
    // is read past and not shown. No C at all is 8-bit 4:2:0.
    Y4mChroma chroma = Y4mChroma420;
    uint32_t bitDepth = 8;
    bool alpha = false;
    std::string chromaToken;  // the C token as written ("420mpeg2"); empty without C
    Y4mRange range = Y4mRangeUnspecified;
    uint64_t headerBytes = 0;  // the stream header line with its newline: frame 1's line follows
};

// Whether `bytes` (the first bytes of a file) begin as a y4m stream does ("YUV4MPEG2").
bool StartsAsY4m(const char* bytes, size_t length);

// Reads the stream header from the first bytes of the file (up to kY4mLineLimit of them, fewer
// when the file is shorter). Tags in any order, separated by spaces; an unknown tag or X
// parameter is passed over, a repeated one counts as last written, as in ffmpeg. C tokens are
// matched longest first, so that "420p10" is not taken for "420": 420jpeg, 420mpeg2, 420paldv,
// 420, 422, 444, 444alpha, mono, and 420pN, 422pN, 444pN, monoN for N = 9..16. False, with a
// message naming `path` and the offset of the fault, when the magic, W or H is missing, a value
// is malformed or out of range (F and A as N:M, I one of p t b m ?), the C token is unknown or
// one the viewer cannot show (411), or no newline ends the header within the bytes given.
bool ParseY4mHeader(const char* bytes, size_t length, const char* path, Y4mHeader* header,
                    std::string* message);

// The bytes of one frame's planes (without its FRAME line), the alpha plane included.
uint64_t Y4mFrameBytes(const Y4mHeader& header);

// The starting rate the header gives: the fraction rounded to the nearest whole number and held
// to 1..100; 0 when the header gives none.
uint32_t Y4mFramesPerSecond(const Y4mHeader& header);

// Reads up to `size` bytes at `offset` of the file into `buffer`; returns how many it got.
using Y4mRead = std::function<size_t(uint64_t offset, char* buffer, size_t size)>;

// Where each frame's planes start. Consecutive frames whose lines have the same length form a
// run, so a file of plain "FRAME\n" lines is one run however long it is, and finding a frame is
// a binary search over the runs.
class Y4mFrameIndex {
  public:
    uint32_t FrameCount() const { return frameCount_; }
    // The offset of frame `frame`'s planes (from 1 to FrameCount()).
    uint64_t PlanesOffset(uint32_t frame) const;
    size_t RunCount() const { return runs_.size(); }

    // Walks the frame lines of a file of `fileLength` bytes, from the end of the header on. Each
    // frame must start with a line "FRAME", followed by a space and parameters or by the
    // newline. A last frame whose planes the file cuts short counts, as a raw file's partial last
    // frame does; a frame line the file cuts short ends the index before it. False, with a
    // message naming `path`, the byte offset and the frame, when a frame does not start with
    // such a line, a line has no newline within kY4mLineLimit bytes, a read fails, or the frames
    // are more than 0xFFFFFFFF or their lines change length more than kY4mRunLimit times.
    bool Build(const Y4mHeader& header, uint64_t fileLength, const Y4mRead& read, const char* path,
               std::string* message);

  private:
    struct Run {
        uint32_t firstFrame;   // from 1
        uint64_t firstPlanes;  // the planes offset of its first frame
        // The length of the lines of the frames after the first; 0 while the run has one frame
        // (the first frame's own line may have any length).
        uint64_t lineBytes;
    };
    std::vector<Run> runs_;
    uint64_t frameBytes_ = 0;
    uint32_t frameCount_ = 0;
};

// The most runs an index holds (a run takes 24 bytes): lines numbered frame by frame change
// length a handful of times, and a file whose lines change more often is refused rather than
// taking memory without bound.
constexpr size_t kY4mRunLimit = size_t{1} << 20;
