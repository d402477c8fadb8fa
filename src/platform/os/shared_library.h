#pragma once

#include <string>

namespace mivo::os {

/// Owns a loaded run-time module.
class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary() { Unload(); }

    /// Loads the file of that name in the program's own folder. No search path is used.
    bool LoadBesideProgram(const std::string& fileName);

    /// Null when the module has no such export.
    template <typename Function>
    Function* Find(const char* name) const {
        return reinterpret_cast<Function*>(FindAddress(name));
    }

    /// True also when nothing was loaded.
    bool Unload();

    /// Forgets the module, which stays loaded until the process ends.
    void Abandon() { handle_ = nullptr; }

private:
    void* FindAddress(const char* name) const;

    void* handle_ = nullptr;
};

} // namespace mivo::os
