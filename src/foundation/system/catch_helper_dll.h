#pragma once

#include "platform/crash/catch_interface.h"
#include "platform/os/shared_library.h"

namespace mivo {

/// Loads the crash-catch library from the program's folder and keeps the interface that it exports.
class CCatchHelperDll {
public:
    /// Loads the library; a failure is shown to the user and leaves no interface.
    CCatchHelperDll();

    /// Leaves the library loaded, so that crashes are caught to the very end.
    virtual ~CCatchHelperDll();

    virtual bool Prepare();
    virtual bool Load();
    virtual bool FreeDll();

    /// Forgets the library without unloading it.
    virtual void Reset();
    virtual void Release();

    /// Null unless the library is loaded.
    IDumpCatchExport* GetInterface() const { return interface_; }

private:
    os::SharedLibrary library_;
    IDumpCatchExport* interface_ = nullptr;
};

} // namespace mivo
