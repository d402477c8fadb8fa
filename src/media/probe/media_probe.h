#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "media/probe/media.h"

namespace mivo {

class MCDeMuxerBase;

/// Describes media files. One thread uses a probe at a time; separate probes may run in parallel.
class MCMediaProbe {
public:
    MCMediaProbe();
    ~MCMediaProbe();

    /// Null when the file can't be opened or has no usable stream. The description outlives the probe; the file
    /// stays open until the next call or the end of the probe.
    std::unique_ptr<MCMedia> Open(const char* utf8Path);
    std::unique_ptr<MCMedia> Open(const std::string& utf8Path) { return Open(utf8Path.c_str()); }

private:
    std::unique_ptr<MCMedia> BuildMedia() const;

    const std::atomic<bool> keepRunning_{true};
    std::unique_ptr<MCDeMuxerBase> demuxer_;
    std::wstring path_;
};

} // namespace mivo
