#include "platform/service/outbox.h"

#include "platform/os/thread_name.h"

namespace mivo::service {
namespace {

constexpr std::size_t kMaxWaiting = 100;
constexpr std::chrono::milliseconds kGraceAtExit{300};

} // namespace

Outbox::~Outbox() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kGraceAtExit, [this] { return reports_.empty(); });
}

void Outbox::Add(Report report) {
    const std::lock_guard lock(mutex_);
    if (reports_.size() < kMaxWaiting) {
        reports_.push_back(std::move(report));
        changed_.notify_all();
    }
    if (!sender_.joinable()) {
        sender_ = std::jthread(std::bind_front(&Outbox::Run, this));
    }
}

void Outbox::Run(const std::stop_token& stop) {
    os::NameThisThread("report sender");
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return !reports_.empty(); }) && !stop.stop_requested()) {
        const Report report = std::move(reports_.front());
        lock.unlock();
        report(stop);
        lock.lock();
        reports_.pop_front();
        changed_.notify_all();
    }
}

} // namespace mivo::service
