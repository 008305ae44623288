// SPDX-License-Identifier: Apache-2.0
// Measuring every frame pair of two open sequence files: the sums behind each frame's MSE and
// SSIM, per plane. The files are read in large blocks, by several threads at once, each taking
// whole frames, or for large frames bands of rows of one plane, in file order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sequence/sequence_format.h"
#include "sequence/y4m.h"

// Planes in the order Y, U, V, whatever order the file stores them in.
struct FrameFigures {
    uint64_t squaredError[3] = {0, 0, 0};
    double ssimSum[3] = {0, 0, 0};  // over the plane's windows; see PlaneSsim
};

struct MeasureJob {
    int fileA = -1;  // open for reading; read with pread, the offset is left alone
    int fileB = -1;
    const char* pathA = "";  // for messages
    const char* pathB = "";
    SequenceFormat format;
    // Where a y4m file's frames are (sequence/y4m.h); null for a raw file, whose frames follow
    // one another from its start.
    const Y4mFrameIndex* indexA = nullptr;
    const Y4mFrameIndex* indexB = nullptr;
    uint32_t frames = 0;  // frames 1..frames are measured (both files must hold them)
    // Frames of each file passed over before the first measured one: the pairs of a shift of
    // one sequence against the other. Figures are told by pair, from 1.
    uint32_t skipA = 0;
    uint32_t skipB = 0;
    bool ssim = false;
    unsigned threads = 0;  // 0: one per processor the process may use (UsableProcessorCount)
    // How much is read at a time, per file and thread; frames up to twice as large are taken
    // whole, larger ones in bands of rows. 0: the usual size. Tests make it small to cut a
    // small frame into many bands.
    uint64_t blockBytes = 0;
    // Called on the calling thread now and then while the work runs: units done, units in all.
    std::function<void(uint64_t done, uint64_t total)> progress;
};

// The per-frame figures, index 0 for frame 1. Fails with a one-line reason (a read error, a file
// that has become shorter than the frames it had) and no figures.
bool MeasureFrames(const MeasureJob& job, std::vector<FrameFigures>* figures, std::string* error);

// Reads exactly `length` bytes of `file` at `offset` (pread, retried when interrupted); false
// when the file ends first (`ended` set) or a read fails (errno says why).
bool ReadFully(int file, uint8_t* buffer, uint64_t length, uint64_t offset, bool* ended);

// The components a frame of `format` stores and that are measured: the first of kComponents,
// 3, or 1 for gray, which has Y alone (its figures for U and V stay 0 and mean nothing).
constexpr PlaneComponent kComponents[3] = {ComponentY, ComponentU, ComponentV};
uint32_t MeasuredComponentCount(const SequenceFormat& format);

// The sample count of a component's plane as the file stores it, and its number of SSIM windows.
uint64_t PlaneSampleCount(const SequenceFormat& format, PlaneComponent plane);
uint64_t PlaneSsimWindows(const SequenceFormat& format, PlaneComponent plane);

// A plane's SSIM from its figures: the mean over its windows (for a plane too small for one
// window, ssimSum holds its SSIM itself).
double PlaneSsim(const SequenceFormat& format, const FrameFigures& figures, PlaneComponent plane);
