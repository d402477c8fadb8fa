#include "platform/messages/messages.h"

#include <sys/timerfd.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/os/file_descriptor.h"

namespace mivo {
namespace {

using Clock = std::chrono::steady_clock;
using Lock = std::unique_lock<std::mutex>;

/// Where the sender of a message waits for the answer.
using Reply = std::optional<MessageResult>;

struct Window {
    /// Shared, so that a procedure outlives a call in which its window is destroyed.
    std::shared_ptr<WindowProcedure> procedure;
    std::thread::id thread;
};

struct Envelope {
    WindowHandle window;
    Message message;
    std::shared_ptr<Reply> reply;
};

struct Timer {
    Clock::duration interval;
    Clock::time_point due;
};

/// Procedures run, and payloads are destroyed, without the lock: both may post.
class MessageQueue {
public:
    static MessageQueue& Instance() {
        // Never destroyed: workers and static objects may still post while the process ends.
        static auto* const queue = new MessageQueue;
        return *queue;
    }

    int Descriptor() const { return alarm_.Get(); }

    WindowHandle Add(WindowProcedure procedure) {
        const Lock lock(mutex_);
        const auto handle = static_cast<WindowHandle>(++lastHandle_);
        windows_[handle] = {std::make_shared<WindowProcedure>(std::move(procedure)), std::this_thread::get_id()};
        return handle;
    }

    void Remove(WindowHandle window) {
        Lock lock(mutex_);
        const auto removed = windows_.extract(window);
        const auto dropped = TakeIf([window](const Envelope& envelope) { return envelope.window == window; });
        for (const Envelope& envelope : dropped) {
            Answer(envelope, 0);
        }
        std::erase_if(timers_, [window](const auto& timer) { return timer.first.first == window; });
        Arm();
        lock.unlock();
    }

    bool Contains(WindowHandle window) {
        const Lock lock(mutex_);
        return windows_.contains(window);
    }

    WindowProcedure Exchange(WindowHandle window, WindowProcedure procedure) {
        const Lock lock(mutex_);
        const auto found = windows_.find(window);
        if (found == windows_.end()) {
            return {};
        }
        return *std::exchange(found->second.procedure, std::make_shared<WindowProcedure>(std::move(procedure)));
    }

    bool Post(WindowHandle window, Message&& message) {
        const Lock lock(mutex_);
        if (!windows_.contains(window)) {
            return false;
        }
        Enqueue({window, std::move(message), nullptr});
        return true;
    }

    MessageResult Send(WindowHandle window, Message&& message, const std::stop_token& stop) {
        Lock lock(mutex_);
        const auto found = windows_.find(window);
        if (found == windows_.end()) {
            return 0;
        }
        if (found->second.thread == std::this_thread::get_id()) {
            return Call(lock, window, std::move(message));
        }

        const auto reply = std::make_shared<Reply>();
        const auto answered = [&reply] { return reply->has_value(); };
        Enqueue({window, std::move(message), reply});
        if (!answered_.wait(lock, stop, answered)) {
            const auto withdrawn = TakeIf([&reply](const Envelope& envelope) { return envelope.reply == reply; });
            if (!withdrawn.empty()) {
                lock.unlock();
                return 0;
            }
            // The procedure is running and may be using what the sender lent it.
            answered_.wait(lock, answered);
        }
        return **reply;
    }

    bool SetTimer(WindowHandle window, TimerId id, Clock::duration interval) {
        const Lock lock(mutex_);
        if (!windows_.contains(window)) {
            return false;
        }
        timers_[{window, id}] = {interval, Clock::now() + interval};
        Arm();
        return true;
    }

    bool KillTimer(WindowHandle window, TimerId id) {
        const Lock lock(mutex_);
        const bool existed = timers_.erase({window, id}) > 0;
        Arm();
        return existed;
    }

    void Dispatch() {
        Lock lock(mutex_);
        // Only what is here now, so that a window that keeps posting to itself can't starve input and painting.
        for (auto left = queue_.size(); left > 0 && !queue_.empty(); --left) {
            Envelope envelope = std::move(queue_.front());
            queue_.pop_front();
            Arm();
            Answer(envelope, Call(lock, envelope.window, std::move(envelope.message)));
        }
        const auto now = Clock::now();
        for (auto next = NextTimer(); next != timers_.end() && next->second.due <= now; next = NextTimer()) {
            const auto [window, id] = next->first;
            next->second.due = Clock::now() + next->second.interval;
            Arm();
            Call(lock, window, {.id = WM_TIMER, .wParam = id});
        }
        Arm();
    }

private:
    using Timers = std::map<std::pair<WindowHandle, TimerId>, Timer>;

    MessageQueue() : alarm_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
        if (!alarm_) {
            throw std::system_error(errno, std::generic_category(), "message queue");
        }
    }

    MessageResult Call(Lock& lock, WindowHandle window, Message&& message) {
        auto procedure = windows_.at(window).procedure;
        lock.unlock();
        const MessageResult result = (*procedure)(Message(std::move(message)));
        procedure.reset();
        lock.lock();
        return result;
    }

    void Enqueue(Envelope envelope) {
        queue_.push_back(std::move(envelope));
        Arm();
    }

    void Answer(const Envelope& envelope, MessageResult result) {
        if (envelope.reply) {
            *envelope.reply = result;
            answered_.notify_all();
        }
    }

    template <class Predicate>
    std::list<Envelope> TakeIf(Predicate matches) {
        std::list<Envelope> taken;
        for (auto next = queue_.begin(); next != queue_.end();) {
            if (const auto current = next++; matches(*current)) {
                taken.splice(taken.end(), queue_, current);
            }
        }
        return taken;
    }

    Timers::iterator NextTimer() {
        return std::ranges::min_element(timers_, {}, [](const auto& timer) { return timer.second.due; });
    }

    /// Makes the descriptor readable when there is work next. Setting the time also takes back an earlier alarm.
    void Arm() {
        using std::chrono::nanoseconds;
        nanoseconds due{0}; // never
        if (!queue_.empty()) {
            due = nanoseconds(1); // long past
        } else if (!timers_.empty()) {
            due = NextTimer()->second.due.time_since_epoch();
        }
        itimerspec alarm{};
        alarm.it_value = {due.count() / std::nano::den, due.count() % std::nano::den};
        timerfd_settime(alarm_.Get(), TFD_TIMER_ABSTIME, &alarm, nullptr);
    }

    const os::FileDescriptor alarm_;
    std::mutex mutex_;
    std::condition_variable_any answered_;
    std::uint64_t lastHandle_ = 0;
    std::map<WindowHandle, Window> windows_;
    std::list<Envelope> queue_;
    Timers timers_;
};

} // namespace

MessageWindow::MessageWindow(WindowProcedure procedure) : handle_(MessageQueue::Instance().Add(std::move(procedure))) {}

MessageWindow::~MessageWindow() {
    MessageQueue::Instance().Remove(handle_);
}

bool IsWindow(WindowHandle window) {
    return MessageQueue::Instance().Contains(window);
}

WindowProcedure ExchangeWindowProcedure(WindowHandle window, WindowProcedure procedure) {
    return MessageQueue::Instance().Exchange(window, std::move(procedure));
}

bool PostMessage(WindowHandle window, Message message) {
    return MessageQueue::Instance().Post(window, std::move(message));
}

MessageResult SendMessage(WindowHandle window, Message message, const std::stop_token& stop) {
    return MessageQueue::Instance().Send(window, std::move(message), stop);
}

bool SetTimer(WindowHandle window, TimerId id, std::chrono::milliseconds interval) {
    return MessageQueue::Instance().SetTimer(window, id, std::max(interval, std::chrono::milliseconds(1)));
}

bool KillTimer(WindowHandle window, TimerId id) {
    return MessageQueue::Instance().KillTimer(window, id);
}

int MessageQueueDescriptor() {
    return MessageQueue::Instance().Descriptor();
}

void DispatchMessages() {
    MessageQueue::Instance().Dispatch();
}

} // namespace mivo
