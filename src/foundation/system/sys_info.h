#pragma once

#include <string>

#include "foundation/system/system_queries.h"

namespace mivo {

struct NativeSystemInfo {
    std::wstring architecture; ///< Such as "x86_64".
    unsigned processorCount = 0;
    std::size_t pageSize = 0;
};

/// What system the program runs on.
class CSysInfo {
public:
    virtual ~CSysInfo() = default;
    virtual void Init() {}

    static constexpr int GetAppBits() { return sizeof(void*) * 8; }
    static void GetNativeInfo(NativeSystemInfo& info);
    static int GetOSBits();
    static bool Is64BitOS() { return GetOSBits() == 64; }

    /// Whether the kernel's version is known. It is read once.
    static bool LoadVersion() { return *GetOsVersion() != VersionNumbers(); }
    /// The kernel's version; false, with zeros, when it can't be read.
    static bool GetOSVersion(VersionNumbers& version);

    /// The distribution, such as "Debian GNU/Linux 12 (bookworm)"; "unknown" when it gives no name.
    static std::wstring GetOSName();
    static std::wstring GetOSProductName() { return GetOSName(); }

    /// The primary screen in pixels; zeros before the GUI has started. Part of the UI library.
    static void GetScreenSize(int& width, int& height);

    static bool IsWinXP() { return false; }
    static bool IsWinXPx64() { return false; }
    static bool IsWinServer2003() { return false; }
    static bool IsWinServer2003R2() { return false; }
    static bool IsWin7() { return false; }
    static bool IsWinServer2008() { return false; }
    static bool IsWinServer2008R2() { return false; }
    static bool IsWin8() { return false; }
    static bool IsWin81() { return false; }
    static bool IsWin10() { return false; }
};

} // namespace mivo
