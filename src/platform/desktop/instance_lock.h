#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/runtime_folder.h"

class QSocketNotifier;

namespace mivo::desktop {

/// Keeps a program to one running copy for each user, and lets a later copy knock on the first one's door. The kernel
/// holds the lock, so a copy that is killed leaves nothing that blocks the next.
class InstanceLock {
public:
    /// Takes the lock of this name when it is free.
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();

    /// False too when no lock can be made: not starting at all would be worse than a second copy.
    bool IsHeldByAnother() const { return heldByAnother_; }

    /// For a later copy. Never waits, so a first copy that hangs can't hold it up.
    void Knock() const;

    /// For the first copy: the handler runs on the UI thread after each knock, earlier ones included.
    void SetKnockHandler(std::function<void()> handler);

private:
    RuntimeFolder folder_;
    std::string socketName_;
    os::FileDescriptor lock_;
    os::FileDescriptor socket_;
    bool heldByAnother_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace mivo::desktop
