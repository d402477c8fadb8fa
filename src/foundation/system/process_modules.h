#pragma once

#include <vector>

#include "platform/crash/process_memory.h"

namespace mivo {

/// The program and the shared libraries of a process, each with its address, size and path.
class CSnapModule {
public:
    virtual ~CSnapModule() = default;

    /// False, with no entries, when the process can't be examined.
    bool Snapshot(pid_t processId) {
        entries_ = crash::ListModules(processId);
        return !entries_.empty();
    }

    const std::vector<crash::Module>& GetEntries() const { return entries_; }

private:
    std::vector<crash::Module> entries_;
};

/// The same modules as bare load addresses.
class CEnumProcessModules {
public:
    virtual ~CEnumProcessModules() = default;

    bool Enum(pid_t processId) { return modules_.Snapshot(processId); }
    std::size_t GetCount() const { return modules_.GetEntries().size(); }

    /// 0 when the index is out of range.
    std::uintptr_t GetModule(std::size_t index) const {
        return index < GetCount() ? modules_.GetEntries()[index].base : 0;
    }

private:
    CSnapModule modules_;
};

} // namespace mivo
