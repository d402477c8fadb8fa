/*
 * Examines a process through its /proc folder: `mem` supplies its memory and `smaps` its address
 * ranges. ListMappings turns each `smaps` entry into one Mapping, and ListModules merges those
 * into loaded programs and libraries. Nothing is cached, so each listing shows the process at the
 * moment of the call.
 */
#include "platform/crash/process_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace mivo::crash {
namespace {

/// Parses "start-end rwxp offset device inode path".
Mapping ParseMapping(const std::string& line) {
    Mapping mapping;
    std::istringstream fields(line);
    char dash = 0;
    std::string rights, device, inode;
    // The hexadecimal mode applies to the three numbers; device and inode are read as text and
    // dropped.
    fields >> std::hex >> mapping.start >> dash >> mapping.end >> rights >> mapping.fileOffset >> device >> inode;
    // Takes the rest of the line, so a path may contain spaces. For an anonymous range nothing is
    // left and the path stays empty.
    std::getline(fields >> std::ws, mapping.path);
    mapping.readable = rights.find('r') != std::string::npos;
    mapping.writable = rights.find('w') != std::string::npos;
    mapping.executable = rights.find('x') != std::string::npos;
    return mapping;
}

} // namespace

std::string ProcPath(pid_t processId, const char* entry) {
    return "/proc/" + std::to_string(processId) + "/" + entry;
}

ProcessMemory::ProcessMemory(pid_t processId) : file_(open(ProcPath(processId, "mem").c_str(), O_RDONLY | O_CLOEXEC)) {}

bool ProcessMemory::IsOpen() const {
    return static_cast<bool>(file_);
}

bool ProcessMemory::Read(std::uintptr_t address, std::span<char> buffer) const {
    // A range that runs into unmapped memory gives a short count and thus false, though the start
    // of the buffer may have been overwritten.
    return pread(file_.Get(), buffer.data(), buffer.size(), static_cast<off_t>(address)) == std::ssize(buffer);
}

std::optional<std::uintptr_t> ProcessMemory::ReadWord(std::uintptr_t address) const {
    std::uintptr_t word = 0;
    return Read(address, {reinterpret_cast<char*>(&word), sizeof word}) ? std::optional(word) : std::nullopt;
}

std::vector<Mapping> ListMappings(pid_t processId) {
    std::vector<Mapping> mappings;
    std::ifstream file(ProcPath(processId, "smaps"));
    for (std::string line; std::getline(file, line);) {
        // A range line starts with its addresses, an attribute line with a name and a colon.
        // Attributes belong to the range line before them, hence the use of back() below.
        const std::string label = line.substr(0, line.find(' '));
        if (!label.ends_with(':')) {
            mappings.push_back(ParseMapping(line));
        } else if (label == "Anonymous:" || label == "Swap:") {
            // Either counter is enough, since a written page may have been swapped out. The space
            // before the zero keeps "10 kB" from counting as nothing.
            mappings.back().modified |= !line.ends_with(" 0 kB");
        } else if (label == "VmFlags:") {
            mappings.back().dumpable = line.find(" dd") == std::string::npos;
        }
    }
    return mappings;
}

std::vector<Module> ListModules(pid_t processId) {
    std::vector<Module> modules;
    std::set<std::uintptr_t> withCode;
    for (const Mapping& mapping : ListMappings(processId)) {
        if (!mapping.IsFile()) {
            continue;
        }
        // Anonymous ranges were skipped above, so they don't split a module whose parts lie around
        // them.
        if (modules.empty() || modules.back().path != mapping.path) {
            modules.push_back({.base = mapping.start, .size = 0, .path = mapping.path});
        }
        // Measured from the base, so gaps count: a base of 0x1000 and a last end of 0x5000 give
        // 0x4000.
        modules.back().size = mapping.end - modules.back().base;
        if (mapping.executable) {
            withCode.insert(modules.back().base);
        }
    }
    // Files mapped merely as data have no executable range and are dropped.
    std::erase_if(modules, [&](const Module& module) { return !withCode.contains(module.base); });
    return modules;
}

} // namespace mivo::crash
