#pragma once

#include <string>

#include "foundation/text/format.h"
#include "platform/os/debug_output.h"

namespace mivo {

/// Writes trace messages to the debug output, each behind the local time. Any thread may print.
class CDebugStr {
public:
    explicit CDebugStr(bool enabled = true) : enabled_(enabled) {}
    virtual ~CDebugStr() { CDebugStr::Uninit(); }

    virtual bool Reset();
    virtual bool IsReady() const { return true; }
    virtual bool Uninit() { return true; }
    virtual CDebugStr& Init();
    virtual bool Release() { return Uninit(); }

    /// For the owner's use: printing does not look at it.
    bool IsEnabled() const { return enabled_; }

    template <typename... Arguments>
    static void Print(const wchar_t* format, const Arguments&... arguments) {
        if (os::IsDebugOutputEnabled()) {
            Write(FormatWString(format, arguments...));
        }
    }

    template <typename... Arguments>
    static void PrintLine(const wchar_t* format, const Arguments&... arguments) {
        if (os::IsDebugOutputEnabled()) {
            Write(FormatWString(format, arguments...) + L"\r\n");
        }
    }

private:
    static void Write(const std::wstring& message);

    bool enabled_;
};

} // namespace mivo
