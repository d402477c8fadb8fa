#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace mivo::service {

/// Sends reports one after another on a thread of its own. They are expendable: when too many wait, or the program
/// ends, they are dropped.
class Outbox {
public:
    using Report = std::function<void(std::stop_token)>;

    /// Waits a moment for the last reports, then stops the one that is being sent.
    ~Outbox();

    void Add(Report report);

private:
    void Run(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    /// The first stays while it is being sent.
    std::deque<Report> reports_;
    std::jthread sender_;
};

} // namespace mivo::service
