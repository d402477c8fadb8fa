#pragma once

#include "platform/crash/crash_info.h"

namespace mivo {

/// Receives the report of a crash.
class CDumpCatchObserverBase {
public:
    /// Runs in the watcher process (see IDumpCatchMgr::SetObserver) once the crashed process has been let go, so it
    /// may allocate, use the network and show a window. `info` may be null; `text` is the stack, one frame a line.
    virtual int OnCrash(const crash::CrashInfo* info, const char* text) = 0;
    virtual ~CDumpCatchObserverBase() = default;
};

class IDumpCatchMgr {
public:
    using DumpWriter = int (*)(const crash::CrashInfo* info);

    /// Starts catching crashes; null stops it. False when the watcher could not be started.
    ///
    /// Nothing can be trusted in a process that has crashed, so this forks a watcher that sleeps until then. The
    /// observer that is called is the watcher's copy: it sees the program as it was at this call, and has to read
    /// settings or start a GUI for itself. Call this first thing in main(), before any thread or lock exists.
    virtual bool SetObserver(CDumpCatchObserverBase* observer) = 0;

    /// Names a function that the watcher calls before the observer, while the crashed process is still held and
    /// crash::WriteDump can read it. Takes effect with the next SetObserver.
    virtual void SetDumpWriter(DumpWriter writer) = 0;

protected:
    ~IDumpCatchMgr() = default;
};

/// What the crash-catch library exports. It lives as long as the library is loaded.
class IDumpCatchExport {
public:
    virtual IDumpCatchMgr* GetCatchMgr() = 0;

protected:
    ~IDumpCatchExport() = default;
};

} // namespace mivo

extern "C" [[gnu::visibility("default")]] mivo::IDumpCatchExport* getBLLDumpCatchMgrExportInterface();
