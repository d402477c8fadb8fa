#pragma once

#include <string>

#include "platform/desktop/runtime_folder.h"

namespace mivo::desktop {

/// A stream socket in the runtime folder, whose first client reads the lines that are written once it has connected.
/// It never waits: a line that nobody takes is lost. While another process serves that name, every line is.
class LinePipe {
public:
    explicit LinePipe(const std::string& name);

    /// Adds the line feed.
    void WriteLine(std::string line);

private:
    RuntimeFolder folder_;
    os::FileDescriptor lock_;
    os::FileDescriptor listener_;
    os::FileDescriptor client_;
};

} // namespace mivo::desktop
