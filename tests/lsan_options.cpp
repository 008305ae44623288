// SPDX-License-Identifier: Apache-2.0
// The sanitizer build finds tests/lsan.supp without any help from the environment, however the
// tests are started (ctest, by hand, or a death test's child). The first widget loads
// fontconfig, whose one-time allocations the file lists. An LSAN_OPTIONS in the environment
// still takes precedence.

#include <cstddef>

extern "C" const char* __lsan_default_options();

// The sanitizer asks before its own start-up is done: no library call and no instrumented code
// may run here.
#define TOVELIX_UNINSTRUMENTED __attribute__((no_sanitize("address", "undefined")))

namespace {

TOVELIX_UNINSTRUMENTED size_t Length(const char* text) {
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

TOVELIX_UNINSTRUMENTED char* Copy(char* out, const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        *out++ = text[i];
    }
    return out;
}

}  // namespace

extern "C" TOVELIX_UNINSTRUMENTED const char* __lsan_default_options() {
    static char options[4096];
    if (options[0] != 0) {
        return options;
    }
    const char* self = __FILE__;  // <source>/tests/lsan_options.cpp
    const char suffix[] = "lsan_options.cpp";
    const char prefix[] = "suppressions=";
    const char file[] = "lsan.supp";
    const size_t selfLength = Length(self);
    const size_t suffixLength = sizeof suffix - 1;
    if (selfLength <= suffixLength || sizeof prefix + selfLength + sizeof file > sizeof options) {
        return options;
    }
    for (size_t i = 0; i < suffixLength; ++i) {
        if (self[selfLength - suffixLength + i] != suffix[i]) {
            return options;
        }
    }
    char* out = Copy(options, prefix, sizeof prefix - 1);
    out = Copy(out, self, selfLength - suffixLength);
    Copy(out, file, sizeof file);
    return options;
}
