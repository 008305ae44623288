// SPDX-License-Identifier: Apache-2.0
// libFuzzer target for the registry file's parser. Besides surviving any input, the parser
// must agree with the writer: what it reads, written out again, reads back the same and whole.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/registry/registry_file_internal.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "registry_file_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using namespace platform::registry;
    const ParsedRegistry first =
        ParseRegistryFile(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = FormatRegistryFile(first.keys);
    const ParsedRegistry second = ParseRegistryFile(written);
    if (!second.Whole()) {
        Fail("the written file does not read back whole");
    }
    if (second.keys != first.keys) {
        Fail("the written file reads back other keys or values");
    }
    if (FormatRegistryFile(second.keys) != written) {
        Fail("writing is not stable");
    }
    return 0;
}
