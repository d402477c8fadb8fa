#include "foundation/system/sys_info.h"

#include <unistd.h>

#include <thread>

#include "foundation/text/encoding.h"
#include "platform/os/system_info.h"

namespace mivo {

void CSysInfo::GetNativeInfo(NativeSystemInfo& info) {
    info = {.architecture = Utf8ToWide(os::QueryKernel().machine),
            .processorCount = std::thread::hardware_concurrency(),
            .pageSize = static_cast<std::size_t>(getpagesize())};
}

int CSysInfo::GetOSBits() {
    return os::QueryKernel().machine.find("64") != std::string::npos ? 64 : GetAppBits();
}

bool CSysInfo::GetOSVersion(VersionNumbers& version) {
    version = *GetOsVersion();
    return LoadVersion();
}

std::wstring CSysInfo::GetOSName() {
    const std::string name = os::DistributionName();
    return name.empty() ? L"unknown" : Utf8ToWide(name);
}

} // namespace mivo
