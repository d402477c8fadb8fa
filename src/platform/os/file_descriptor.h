#pragma once

#include <unistd.h>

#include <utility>

namespace mivo::os {

/// Owns a file descriptor.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~FileDescriptor() { Close(); }

    explicit operator bool() const noexcept { return descriptor_ >= 0; }
    int Get() const noexcept { return descriptor_; }
    int Release() noexcept { return std::exchange(descriptor_, -1); }

    /// False when the system reports a failure, which for a written file can mean lost data.
    bool Close() noexcept { return descriptor_ < 0 || ::close(Release()) == 0; }

private:
    int descriptor_ = -1;
};

} // namespace mivo::os
