#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/file_descriptor.h"

namespace mivo::crash {

/// Reads the memory of this or another process. A bad address is a failed read, never a fault.
class ProcessMemory {
public:
    explicit ProcessMemory(pid_t processId);

    bool IsOpen() const;
    bool Read(std::uintptr_t address, std::span<char> buffer) const;
    std::optional<std::uintptr_t> ReadWord(std::uintptr_t address) const;

private:
    os::FileDescriptor file_;
};

/// One range of a process's address space.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uint64_t fileOffset = 0;
    bool readable = false;
    bool writable = false;
    bool executable = false;
    bool modified = false; ///< Holds pages that no file has a copy of.
    bool dumpable = true;  ///< False after `MADV_DONTDUMP`.
    std::string path;      ///< A file, a name such as "[stack]", or empty.

    bool IsFile() const { return path.starts_with('/'); }
};

/// In address order; empty when the process can't be examined.
std::vector<Mapping> ListMappings(pid_t processId);

/// A program or shared library that a process has loaded.
struct Module {
    std::uintptr_t base = 0;
    std::size_t size = 0;
    std::string path;
};

/// In address order; empty when the process can't be examined.
std::vector<Module> ListModules(pid_t processId);

/// The path of an entry of the process's folder in /proc.
std::string ProcPath(pid_t processId, const char* entry);

} // namespace mivo::crash
