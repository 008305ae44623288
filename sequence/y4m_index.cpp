// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstring>

#include "sequence/y4m.h"

namespace {

constexpr char kFrameTag[] = "FRAME";
constexpr size_t kFrameTagLength = sizeof kFrameTag - 1;
// What is read of a frame line at first: plenty for "FRAME" and the few parameters writers add.
constexpr size_t kFirstLook = 256;

// The bytes read from the file around the frame line being looked at. Small frames are read many
// to a window; a large frame's line alone, so that walking a file of HD frames reads a few hundred
// bytes a frame rather than whole pages of picture.
class Window {
  public:
    Window(const Y4mRead& read, uint64_t fileLength, uint64_t frameBytes)
        : read_(read),
          fileLength_(fileLength),
          readSize_(frameBytes < 16384 ? size_t{65536} : kFirstLook) {}

    // At least `wanted` bytes from `offset` on (fewer only where the file ends), or false when a
    // read gets less than the file holds there.
    bool Hold(uint64_t offset, size_t wanted) {
        const uint64_t available = fileLength_ - offset;
        const size_t reachable = static_cast<size_t>(std::min<uint64_t>(wanted, available));
        if (offset >= start_ && offset + reachable <= start_ + bytes_.size()) {
            return true;
        }
        const size_t size =
            static_cast<size_t>(std::min<uint64_t>(std::max(wanted, readSize_), available));
        bytes_.resize(size);
        const size_t got = size == 0 ? 0 : read_(offset, bytes_.data(), size);
        start_ = offset;
        if (got < reachable) {
            bytes_.clear();
            return false;
        }
        bytes_.resize(got);
        return true;
    }

    // The bytes held from `offset` on, and how many.
    const char* At(uint64_t offset) const { return bytes_.data() + (offset - start_); }
    size_t HeldFrom(uint64_t offset) const {
        return static_cast<size_t>(start_ + bytes_.size() - offset);
    }

  private:
    const Y4mRead& read_;
    uint64_t fileLength_;
    size_t readSize_;
    uint64_t start_ = 0;
    std::vector<char> bytes_;
};

bool NoFrame(const char* path, uint64_t offset, uint64_t frame, const std::string& what,
             std::string* message) {
    *message = std::string("Damaged y4m file \"") + (path != nullptr ? path : "") + "\" at byte " +
               std::to_string(offset) + ": " + what + " where frame " + std::to_string(frame) +
               " must start!";
    return false;
}

}  // namespace

uint64_t Y4mFrameIndex::PlanesOffset(uint32_t frame) const {
    auto after = std::upper_bound(runs_.begin(), runs_.end(), frame,
                                  [](uint32_t f, const Run& run) { return f < run.firstFrame; });
    if (after == runs_.begin()) {
        return 0;
    }
    const Run& run = *(after - 1);
    return run.firstPlanes + (frame - run.firstFrame) * (frameBytes_ + run.lineBytes);
}

bool Y4mFrameIndex::Build(const Y4mHeader& header, uint64_t fileLength, const Y4mRead& read,
                          const char* path, std::string* message) {
    runs_.clear();
    frameCount_ = 0;
    frameBytes_ = Y4mFrameBytes(header);
    Window window(read, fileLength, frameBytes_);
    uint64_t offset = header.headerBytes;
    while (offset < fileLength) {
        const uint64_t frame = uint64_t{frameCount_} + 1;
        if (frame > UINT32_MAX) {
            return NoFrame(path, offset, frame, "more than 4294967295 frames", message);
        }
        // Most lines are "FRAME\n": a short look first, the whole limit only for a long line.
        const char* line = nullptr;
        size_t held = 0;
        const char* newline = nullptr;
        for (size_t wanted : {kFirstLook, kY4mLineLimit}) {
            if (!window.Hold(offset, wanted)) {
                return NoFrame(path, offset, frame, "a read failed", message);
            }
            line = window.At(offset);
            held = std::min(window.HeldFrom(offset), kY4mLineLimit);
            newline = static_cast<const char*>(std::memchr(line, '\n', held));
            if (newline != nullptr || offset + held >= fileLength) {
                break;
            }
        }
        const size_t tagBytes = std::min(held, kFrameTagLength);
        const bool tagMatches = std::memcmp(line, kFrameTag, tagBytes) == 0 &&
                                (held <= kFrameTagLength || line[kFrameTagLength] == ' ' ||
                                 line[kFrameTagLength] == '\n');
        if (!tagMatches) {
            return NoFrame(path, offset, frame, "no FRAME header", message);
        }
        if (newline == nullptr) {
            if (offset + held >= fileLength) {
                break;  // the file ends inside the line: the frames before it are all there is
            }
            return NoFrame(
                path, offset, frame,
                "a FRAME header with no end within " + std::to_string(kY4mLineLimit) + " bytes",
                message);
        }
        const uint64_t lineBytes = static_cast<uint64_t>(newline - line) + 1;
        const uint64_t planes = offset + lineBytes;
        if (planes >= fileLength) {
            break;  // a line with no planes after it is no frame
        }
        // A run of one frame takes any line length for its second: the first's own is not used.
        Run* last = runs_.empty() ? nullptr : &runs_.back();
        if (last != nullptr && (last->lineBytes == 0 || last->lineBytes == lineBytes)) {
            last->lineBytes = lineBytes;
        } else {
            if (runs_.size() == kY4mRunLimit) {
                return NoFrame(path, offset, frame,
                               "FRAME headers that change length more than " +
                                   std::to_string(kY4mRunLimit) + " times",
                               message);
            }
            runs_.push_back({static_cast<uint32_t>(frame), planes, 0});
        }
        frameCount_ = static_cast<uint32_t>(frame);
        if (fileLength - planes <= frameBytes_) {
            break;  // the last frame, perhaps cut short
        }
        offset = planes + frameBytes_;
    }
    return true;
}
