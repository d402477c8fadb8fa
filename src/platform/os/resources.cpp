#include "platform/os/resources.h"

#include <map>
#include <mutex>

namespace mivo::os {
namespace {

struct Resources {
    std::mutex mutex;
    std::map<std::pair<std::wstring, std::uint16_t>, std::string_view> bytes;
};

Resources& TheResources() {
    static Resources resources;
    return resources;
}

} // namespace

void RegisterResource(const std::wstring& type, std::uint16_t id, std::string_view bytes) {
    Resources& resources = TheResources();
    const std::lock_guard lock(resources.mutex);
    resources.bytes[{type, id}] = bytes;
}

std::optional<std::string_view> FindResource(const std::wstring& type, std::uint16_t id) {
    Resources& resources = TheResources();
    const std::lock_guard lock(resources.mutex);
    const auto found = resources.bytes.find({type, id});
    return found == resources.bytes.end() ? std::nullopt : std::optional(found->second);
}

} // namespace mivo::os
