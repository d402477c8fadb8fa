#include "foundation/system/debug_str.h"

#include "foundation/text/encoding.h"
#include "foundation/text/time_text.h"

namespace mivo {

bool CDebugStr::Reset() {
    Release();
    return true;
}

CDebugStr& CDebugStr::Init() {
    enabled_ = true;
    return *this;
}

void CDebugStr::Write(const std::wstring& message) {
    os::DebugOutput(WideToUtf8(FormatLocalTime(L"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d ") + message));
}

} // namespace mivo
