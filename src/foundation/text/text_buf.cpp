#include "foundation/text/text_buf.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace mivo {
namespace {

constexpr int kInitialCapacity = 260;

} // namespace

CTextBuf::CTextBuf() {
    allocate(kInitialCapacity);
}

void CTextBuf::allocate(int capacity) {
    capacity_ = std::max(capacity, 1);
    storage_.assign(static_cast<std::size_t>(capacity_), L'\0');
}

void CTextBuf::release() {
    storage_ = std::vector<wchar_t>();
    capacity_ = 0;
}

wchar_t* CTextBuf::renew(int capacity) {
    allocate(capacity);
    return getBuf();
}

wchar_t* CTextBuf::ensure(int length, bool zeroFill) {
    auto wanted = static_cast<std::size_t>(std::max(capacity_, 1));
    while (std::cmp_less_equal(wanted, length)) {
        wanted *= 2;
    }
    storage_.resize(std::max(storage_.size(), wanted));
    capacity_ = static_cast<int>(std::min<std::size_t>(wanted, std::numeric_limits<int>::max()));
    if (zeroFill) {
        std::ranges::fill(storage_, L'\0');
    }
    return getBuf();
}

int CTextBuf::fitLength(int capacity) {
    const int before = capacity_;
    if (capacity > getMaxLen()) {
        allocate(capacity);
    } else {
        capacity_ = std::max(capacity, 1);
        getBuf()[getMaxLen()] = L'\0';
    }
    return before;
}

void CTextBuf::setText(std::wstring_view text) {
    const std::wstring copy(text);
    fitLength(static_cast<int>(copy.size()) + 1);
    std::ranges::copy(copy, getBuf());
}

} // namespace mivo
