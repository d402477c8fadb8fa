#pragma once

#include <string_view>
#include <vector>

#include "foundation/text/format.h"

namespace mivo {

/// A growable buffer for a zero-terminated wide text. Capacities count characters, the terminator included.
class CTextBuf {
public:
    CTextBuf();
    CTextBuf(const CTextBuf&) = delete;
    CTextBuf& operator=(const CTextBuf&) = delete;

    /// Takes fresh storage that holds the empty text.
    void allocate(int capacity);
    /// Frees the storage: getBuf() is null until the next allocation.
    void release();
    /// allocate(), returning the buffer.
    wchar_t* renew(int capacity);
    /// Doubles the capacity until a text of that length fits. The content is kept unless `zeroFill` is set.
    wchar_t* ensure(int length, bool zeroFill = false);
    /// Makes the capacity exactly this, ready for a copy, and returns the one before. The storage never shrinks.
    int fitLength(int capacity);

    wchar_t* getBuf() { return storage_.data(); }
    const wchar_t* getBuf() const { return storage_.data(); }
    int getCapacity() const { return capacity_; }
    int getMaxLen() const { return capacity_ - 1; }
    int getByteSize() const { return capacity_ * static_cast<int>(sizeof(wchar_t)); }

    /// The text may be a piece of the buffer's own.
    void setText(std::wstring_view text);

    template <typename... Arguments>
    void setFormatted(const wchar_t* format, const Arguments&... arguments) {
        setText(FormatWString(format, arguments...));
    }

private:
    std::vector<wchar_t> storage_;
    int capacity_ = 0;
};

} // namespace mivo
