/*
 * Runs event loops that may nest and offers mouse input to filters. The registrations of all loops
 * share one list, in which each entry pairs a loop with its filter, so Filter reaches them
 * whichever loop is running. A loop's entries go when it is destroyed.
 */
#include "platform/kit/message_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace mivo::SOUI {
namespace {

using Registration = std::pair<const SMessageLoop*, IMessageFilter*>;

// Has no lock, so loops and filters belong on one thread.
std::vector<Registration>& Registrations() {
    static std::vector<Registration> registrations;
    return registrations;
}

bool IsRegistered(const Registration& registration) {
    return std::ranges::find(Registrations(), registration) != Registrations().end();
}

} // namespace

SMessageLoop::SMessageLoop() = default;

SMessageLoop::~SMessageLoop() {
    std::erase_if(Registrations(), [this](const Registration& entry) { return entry.first == this; });
}

void SMessageLoop::AddMessageFilter(IMessageFilter* filter) {
    if (!IsRegistered({this, filter})) {
        Registrations().emplace_back(this, filter);
    }
}

void SMessageLoop::RemoveMessageFilter(IMessageFilter* filter) {
    // A dialog's controls may leave after its modal run, when they are handed another loop than they joined.
    std::erase_if(Registrations(), [filter](const Registration& entry) { return entry.second == filter; });
}

std::optional<int> SMessageLoop::Run() {
    // QEventLoop forgets a quit that comes before exec, so an early Quit is recognised by its
    // code.
    if (!code_) {
        loop_.exec();
    }
    return std::exchange(code_, std::nullopt);
}

void SMessageLoop::Quit(int code) {
    code_ = code_.value_or(code);
    loop_.quit();
}

bool SMessageLoop::Filter(const InputMessage& message) {
    const std::vector<Registration> present = Registrations(); // A filter may add or remove filters.
    return std::ranges::any_of(present, [&](const Registration& entry) {
        // Checked again because an earlier filter may have removed this one, whose pointer may
        // then dangle.
        return IsRegistered(entry) && entry.second->PreTranslateMessage(message);
    });
}

} // namespace mivo::SOUI
