// SPDX-License-Identifier: Apache-2.0
// CString: the framework's 8-bit text, in the system's code page. Comparison is byte for
// byte, so texts that differ only in case are different texts.
#pragma once

#include <string>

#include "platform/types.h"

class CString {
  public:
    CString() = default;
    // Null gives the empty text.
    CString(LPCSTR text) : text_(text != nullptr ? text : "") {}  // NOLINT: implicit by design
    // The first `length` bytes, or fewer when a NUL comes first.
    CString(LPCSTR text, int length);

    int GetLength() const { return static_cast<int>(text_.size()); }
    BOOL IsEmpty() const { return text_.empty() ? TRUE : FALSE; }
    void Empty() { text_.clear(); }
    operator LPCSTR() const { return text_.c_str(); }  // NOLINT: implicit by design
    CString& operator+=(LPCSTR text);

    friend bool operator==(const CString& left, const CString& right) {
        return left.text_ == right.text_;
    }
    friend bool operator!=(const CString& left, const CString& right) { return !(left == right); }

  private:
    std::string text_;
};
