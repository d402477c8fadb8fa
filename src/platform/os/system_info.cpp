#include "platform/os/system_info.h"

#include <net/route.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/os/file_io.h"

#include "platform/os/file_io.h"

namespace mivo::os {
namespace {

/// Where a routing table of /proc keeps the columns that tell a usable default route.
struct RouteTable {
    const char* path;
    std::size_t prefixColumn;
    std::size_t flagsColumn;
};

bool HasDefaultRouteIn(const RouteTable& table) {
    std::ifstream file(table.path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        const std::vector<std::string> columns(std::istream_iterator<std::string>(words), {});
        if (columns.size() > std::max(table.prefixColumn, table.flagsColumn) &&
            columns[table.prefixColumn].find_first_not_of('0') == std::string::npos &&
            (std::stoul(columns[table.flagsColumn], nullptr, 16) & (RTF_UP | RTF_REJECT)) == RTF_UP) {
            return true;
        }
    }
    return false;
}

bool RunToEnd(std::vector<const char*> command) {
    command.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    return posix_spawnp(&child, command[0], nullptr, nullptr, const_cast<char* const*>(command.data()), environ) == 0 &&
           TEMP_FAILURE_RETRY(waitpid(child, &status, 0)) == child && status == 0;
}

} // namespace

KernelInfo QueryKernel() {
    utsname names{};
    uname(&names);
    return {.release = names.release, .machine = names.machine};
}

std::string DistributionName() {
    const auto local = ReadFile("/etc/os-release");
    return ParseDistributionName(local ? *local : ReadFile("/usr/lib/os-release").value_or(""));
}

std::string ParseDistributionName(const std::string& osRelease) {
    constexpr std::string_view kKey = "PRETTY_NAME=";
    std::istringstream lines(osRelease);
    std::string name;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(kKey)) {
            std::istringstream value(line.substr(kKey.size()));
            value >> std::quoted(name, value.peek() == '\'' ? '\'' : '"');
        }
    }
    return name;
}

std::string ReadFirmwareTables() {
    return ReadFile("/sys/firmware/dmi/tables/DMI").value_or("");
}

std::string MachineId() {
    return ReadFile("/etc/machine-id").value_or("");
}

bool HasDefaultRoute() {
    return HasDefaultRouteIn({.path = "/proc/net/route", .prefixColumn = 7, .flagsColumn = 3}) ||
           HasDefaultRouteIn({.path = "/proc/net/ipv6_route", .prefixColumn = 1, .flagsColumn = 8});
}

bool EndSession(SessionEnd end, bool force) {
    if (end == SessionEnd::LogOff) {
        return RunToEnd({"loginctl", "terminate-session", "auto"});
    }
    return RunToEnd({"systemctl", end == SessionEnd::PowerOff ? "poweroff" : "reboot",
                     force ? "--check-inhibitors=no" : "--check-inhibitors=yes"});
}

} // namespace mivo::os
