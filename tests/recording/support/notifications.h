/*
 * Stores a copy of each notification under a mutex, so that a test can read them while another
 * thread delivers more.
 */
#pragma once

#include <mutex>
#include <vector>

#include "recording/output/output_call.h"

namespace mivo::test {

/// Keeps the notifications of recordings.
class Notifications : public IOutputCall {
public:
    int OnOutputCall(const COutputCallInfo* info) override {
        const std::lock_guard lock(mutex_);
        received_.push_back(*info);
        return 0;
    }

    std::vector<COutputCallInfo> All() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }

    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        // All() takes the lock and returns a copy, so this loop runs without holding the mutex.
        for (const COutputCallInfo& info : All()) {
            kinds.push_back(info.kind);
        }
        return kinds;
    }

private:
    mutable std::mutex mutex_;
    std::vector<COutputCallInfo> received_;
};

} // namespace mivo::test
