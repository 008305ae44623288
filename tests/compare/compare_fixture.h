// SPDX-License-Identifier: Apache-2.0
// Sequence files written by the test in a folder of its own, and `tovelix --compare` run on
// them in the test's own process, its output and errors read back.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "compare/measure_frames.h"
#include "compare/run_compare.h"

namespace compare_testing {

// Gives comparison tests real files to work on and collects what a run produced. SetUp makes a new
// folder for each test and TearDown removes it; Write stores bytes there and returns the path,
// which Request puts into a CompareRequest for Run. Run returns the status and both output texts,
// which Lines and Cells take apart. Measure skips the request and calls MeasureFrames on two files
// directly.
struct CompareResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The stream stands at its end after being written, so it must be rewound before reading.
// Appending by count keeps zero bytes.
inline std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

// A final newline adds no empty line, but empty lines in between are kept.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The cells of a CSV line without quoting, an empty last cell after a trailing comma too.
inline std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) {
        cells.push_back(cell);
    }
    // getline stops at the end without reporting an empty last cell: "1,2," gives two cells in the
    // loop and the third here.
    if (!line.empty() && line.back() == ',') {
        cells.emplace_back();
    }
    return cells;
}

// A file that cannot be opened reads as an empty string, with no failure reported.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CompareFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = "/tmp/tovelix-compare-XXXXXX";
        // mkdtemp replaces the X's in place, so `name` holds the real folder afterwards.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = PathOf(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << path;
        return path;
    }

    // MeasureFrames on two files written from `a` and `b`; fails the test when it fails.
    std::vector<FrameFigures> Measure(MeasureJob job, const std::vector<uint8_t>& a,
                                      const std::vector<uint8_t>& b) const {
        // The names are fixed, so a second call in one test overwrites the files of the first.
        // `job` is a copy, and its path pointers are good only while these two strings live.
        const std::string pathA = Write("measured_a", a);
        const std::string pathB = Write("measured_b", b);
        job.fileA = open(pathA.c_str(), O_RDONLY);
        job.fileB = open(pathB.c_str(), O_RDONLY);
        job.pathA = pathA.c_str();
        job.pathB = pathB.c_str();
        std::vector<FrameFigures> figures;
        std::string error;
        EXPECT_TRUE(MeasureFrames(job, &figures, &error)) << error;
        close(job.fileA);
        close(job.fileB);
        return figures;
    }

    static CompareResult Run(const CompareRequest& request) {
        CompareResult result;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        result.status = RunCompare(request, out, err);
        // Both texts must be read before the streams are closed, because a tmpfile is deleted on
        // closing.
        result.out = ReadAll(out);
        result.err = ReadAll(err);
        std::fclose(out);
        std::fclose(err);
        return result;
    }

    static CompareRequest Request(const std::string& a, const std::string& b,
                                  CompareFormat output = CompareFormatText,
                                  bool summaryOnly = false) {
        CompareRequest request;
        request.pathA = a;
        request.pathB = b;
        request.output = output;
        request.summaryOnly = summaryOnly;
        return request;
    }

    std::filesystem::path folder;
};

}  // namespace compare_testing
