// SPDX-License-Identifier: Apache-2.0
#include "platform/mfc/cstring.h"

#include <cstring>

CString::CString(LPCSTR text, int length) {
    if (text == nullptr || length <= 0) {
        return;
    }
    // The search stays within `length`, so the text needs no NUL: "abc" with length 2 gives "ab".
    const void* end = std::memchr(text, 0, static_cast<size_t>(length));
    text_.assign(text, end != nullptr ? static_cast<const char*>(end) - text
                                      : static_cast<std::ptrdiff_t>(length));
}

CString& CString::operator+=(LPCSTR text) {
    if (text != nullptr) {
        text_ += text;
    }
    return *this;
}
