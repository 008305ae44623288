// SPDX-License-Identifier: Apache-2.0
// libFuzzer target for the y4m reader. The input is a whole file. A header it accepts must give
// a format the viewer can hold (sides 2..16384, depth 8..16) and end in a newline within the
// line limit; every refusal must name the path. The frame index is checked against a plain walk
// of the bytes, frame line by frame line, with none of the index's windows or runs: both must
// accept and refuse the same files and find every frame's planes at the same offset.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sequence/y4m.h"

namespace {

constexpr char kPath[] = "/fuzz/f.y4m";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "y4m_fuzz: %s\n", what);
    std::abort();
}

// The planes offset of every frame, found by looking at each byte; false where a frame line is
// damaged.
bool PlainWalk(const std::string& file, const Y4mHeader& header, std::vector<uint64_t>* planes) {
    const uint64_t frameBytes = Y4mFrameBytes(header);
    const uint64_t size = file.size();
    uint64_t offset = header.headerBytes;
    while (offset < size) {
        const uint64_t left = size - offset;
        for (uint64_t i = 0; i < 5 && i < left; ++i) {
            if (file[offset + i] != "FRAME"[i]) {
                return false;
            }
        }
        if (left > 5 && file[offset + 5] != ' ' && file[offset + 5] != '\n') {
            return false;
        }
        uint64_t end = offset;
        while (end < size && end - offset < kY4mLineLimit && file[end] != '\n') {
            ++end;
        }
        if (end == size) {
            return true;
        }
        if (end - offset == kY4mLineLimit) {
            return false;
        }
        const uint64_t start = end + 1;
        if (start >= size) {
            return true;
        }
        planes->push_back(start);
        if (size - start <= frameBytes) {
            return true;
        }
        offset = start + frameBytes;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    Y4mHeader header;
    std::string message;
    if (!ParseY4mHeader(file.data(), file.size(), kPath, &header, &message)) {
        if (message.find(kPath) == std::string::npos) {
            Fail("a refused header's message does not name the path");
        }
        return 0;
    }
    if (header.width < 2 || header.width > 16384 || header.height < 2 || header.height > 16384 ||
        header.bitDepth < 8 || header.bitDepth > 16) {
        Fail("an accepted header gives a format the viewer cannot hold");
    }
    if (header.headerBytes == 0 || header.headerBytes > kY4mLineLimit ||
        header.headerBytes > file.size() || file[header.headerBytes - 1] != '\n') {
        Fail("the header does not end in its newline within the limit");
    }
    const Y4mRead read = [&file](uint64_t offset, char* buffer, size_t wanted) -> size_t {
        if (offset > file.size()) {
            Fail("a read past the file's end");
        }
        const size_t got = std::min<size_t>(wanted, file.size() - offset);
        std::memcpy(buffer, file.data() + offset, got);
        return got;
    };
    Y4mFrameIndex index;
    const bool built = index.Build(header, file.size(), read, kPath, &message);
    std::vector<uint64_t> planes;
    const bool walked = PlainWalk(file, header, &planes);
    if (built != walked) {
        Fail(built ? "the index takes a file the plain walk refuses"
                   : "the index refuses a file the plain walk takes");
    }
    if (!built) {
        if (message.find(kPath) == std::string::npos) {
            Fail("a refused frame's message does not name the path");
        }
        return 0;
    }
    if (index.FrameCount() != planes.size()) {
        Fail("the index counts other frames than the plain walk");
    }
    for (uint32_t frame = 1; frame <= index.FrameCount(); ++frame) {
        if (index.PlanesOffset(frame) != planes[frame - 1]) {
            Fail("the index puts a frame's planes elsewhere than the plain walk");
        }
    }
    return 0;
}
