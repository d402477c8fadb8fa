/*
 * Reads a process's memory, thread count and open file count from its folder under /proc, so it
 * needs Linux.
 */
#include "support/footprint.h"

#include "support/temp_dir.h"

namespace mivo::bench {

Footprint Footprint::Of(const test::Process& process) {
    const auto folder = std::filesystem::path("/proc") / std::to_string(process.Id());
    const auto countEntries = [&folder](const char* name) {
        return static_cast<double>(std::distance(std::filesystem::directory_iterator(folder / name), {}));
    };
    const std::string status = test::ReadFile(folder / "status");
    const std::string_view key = "VmRSS:";
    // The kernel gives VmRSS in kB, so 51200 becomes 50; stod skips the blanks before the number
    // and stops at the unit.
    return {std::stod(status.substr(status.find(key) + key.size())) / 1024, countEntries("task"), countEntries("fd")};
}

} // namespace mivo::bench
