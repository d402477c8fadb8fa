/*
 * Turns the difference between two endpoint listings into notices and delivers them to the
 * listeners. The watcher calls OnEndpointsChanged(), which reports states and defaults through the
 * two public notice methods, and both of these end in Notify(). The mutex covers the lists but not
 * the calls themselves. Notify() therefore records each call under way in `calls_`, and
 * RemoveListener() waits on those records.
 */
#include "recording/devices/notification_client.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/text/encoding.h"
#include "platform/os/debug_output.h"

namespace mivo {
namespace {

using audio::EndpointKind;

/// Runs an action when the scope ends, also when it ends by an exception.
template <class Action>
class OnScopeExit {
public:
    explicit OnScopeExit(Action action) : action_(std::move(action)) {}
    ~OnScopeExit() { action_(); }
    // A copy would run the action a second time.
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    Action action_;
};

HotSwapDeviceInfo Describe(const audio::Endpoint* endpoint) {
    return endpoint ? HotSwapDeviceInfo{Utf8ToWide(endpoint->name), Utf8ToWide(endpoint->id)} : HotSwapDeviceInfo{};
}

} // namespace

// The watcher is the last member, so the mutex and the lists exist before it can report anything.
CMMNotificationClient::CMMNotificationClient()
    : watcher_(std::bind_front(&CMMNotificationClient::OnEndpointsChanged, this)) {}

void CMMNotificationClient::AddListener(HotSwappingInterface* listener) {
    const std::lock_guard lock(mutex_);
    listeners_.push_back(listener);
}

void CMMNotificationClient::RemoveListener(HotSwappingInterface* listener) {
    std::unique_lock lock(mutex_);
    // Erased before the wait, so that Notify() starts no further call while this thread waits for
    // the current one.
    if (const auto found = std::ranges::find(listeners_, listener); found != listeners_.end()) {
        listeners_.erase(found);
    }
    // A listener that removes itself while it is called can't wait for its own call.
    callEnded_.wait(lock, [&] {
        return std::ranges::none_of(calls_, [&](const Call& call) {
            return call.listener == listener && call.thread != std::this_thread::get_id();
        });
    });
}

std::wstring CMMNotificationClient::GetFriendlyName(const std::wstring& id) {
    const audio::Endpoints endpoints = audio::ListEndpoints();
    // With neither an output nor an input of that id, Describe() gets null and the name comes out
    // empty.
    const auto* output = audio::FindById(endpoints, EndpointKind::Output, WideToUtf8(id));
    return Describe(output ? output : audio::FindById(endpoints, EndpointKind::Input, WideToUtf8(id))).name;
}

void CMMNotificationClient::OnDeviceStateChanged(const HotSwapDeviceInfo& device, int state) {
    Notify([&](HotSwappingInterface& listener) {
        switch (state) {
        case kDeviceActive:
            return listener.OnDeviceActive(device);
        case kDeviceDisabled:
            return listener.OnDeviceDisabled(device);
        case kDeviceNotPresent:
            return listener.OnDeviceNotPresent(device);
        case kDeviceUnplugged:
            return listener.OnDeviceUnplugged(device);
        // A combined value such as 3 matches no case and is passed on as a number.
        default:
            return listener.OnDeviceStateChanged(device, state);
        }
    });
}

void CMMNotificationClient::OnDefaultDeviceChanged(DataFlow flow, const HotSwapDeviceInfo& device) {
    const std::wstring flowText = flow == DataFlow::Render ? L"eRender" : L"eCapture";
    Notify([&](HotSwappingInterface& listener) { listener.OnDefaultDeviceChanged(device, flowText); });
}

// Losses are told first, then arrivals, then defaults. If A (the default) and B become B (the
// default) and C, listeners hear that A is unplugged, that C is active and that B is the new
// default.
void CMMNotificationClient::OnEndpointsChanged(const audio::Endpoints& before, const audio::Endpoints& after) {
    ReportMissing(before, after, kDeviceUnplugged);
    ReportMissing(after, before, kDeviceActive);
    for (const auto& [flow, kind] :
         {std::pair(DataFlow::Render, EndpointKind::Output), std::pair(DataFlow::Capture, EndpointKind::Input)}) {
        const HotSwapDeviceInfo current = Describe(audio::FindDefault(after, kind));
        // Only ids are compared, so a default that is merely renamed gives no notice. Losing the
        // last default does, since its id changes to an empty one.
        if (current.id != Describe(audio::FindDefault(before, kind)).id) {
            OnDefaultDeviceChanged(flow, current);
        }
    }
}

/// Gives `state` to each endpoint of `from` that is not `in` the other list. A loopback goes with its output.
void CMMNotificationClient::ReportMissing(const audio::Endpoints& from, const audio::Endpoints& in, int state) {
    for (const audio::Endpoint& endpoint : from) {
        // Matched by kind and id together. The caller swaps the two lists to find arrivals instead
        // of losses.
        if (endpoint.kind != EndpointKind::Loopback && !audio::FindById(in, endpoint.kind, endpoint.id)) {
            OnDeviceStateChanged(Describe(&endpoint), state);
        }
    }
}

void CMMNotificationClient::Notify(const std::function<void(HotSwappingInterface&)>& call) {
    std::unique_lock lock(mutex_);
    // Iterates over a copy, because listeners may come and go while the lock is released. One
    // added during a notice is first called for the next notice.
    for (HotSwappingInterface* listener : std::vector(listeners_)) {
        // One that was removed meanwhile is not called.
        if (std::ranges::find(listeners_, listener) == listeners_.end()) {
            continue;
        }
        const Call under{listener, std::this_thread::get_id()};
        // Recorded before the lock is released, so that a removal on another thread can't miss the
        // call.
        calls_.push_back(under);
        lock.unlock();
        // However the call ends, it is no longer under way, or a removal would wait for it for ever.
        const OnScopeExit endCall([&] {
            // Takes the lock back for the next round of the loop, which reads `listeners_` again.
            lock.lock();
            // Erases a single record. Nested notices on one thread can leave two equal ones, and
            // the outer call is still under way when the inner one ends.
            calls_.erase(std::ranges::find_if(
                calls_, [&](const Call& c) { return c.listener == under.listener && c.thread == under.thread; }));
            // Wakes all waiters, since several removals may be waiting for different listeners.
            callEnded_.notify_all();
        });
        CallListener(call, *listener);
    }
}

/// A listener that throws spoils neither the notice for the others nor the watcher thread.
void CMMNotificationClient::CallListener(const std::function<void(HotSwappingInterface&)>& call,
                                         HotSwappingInterface& listener) {
    try {
        call(listener);
    } catch (const std::exception& error) {
        os::DebugLine(std::string("A device listener failed: ") + error.what());
    } catch (...) {
        os::DebugLine("A device listener failed.");
    }
}

CMMNotificationClient& GetMMNotificationClient() {
    static CMMNotificationClient client;
    return client;
}

} // namespace mivo
