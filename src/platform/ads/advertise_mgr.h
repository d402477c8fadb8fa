#pragma once

#include <string>

namespace mivo {

/// Hears how the opening of an item goes.
class IBLLAdvertiseMgrInterface {
public:
    /// May be called on any thread.
    virtual void OnStatus(const std::wstring& status) = 0;

protected:
    ~IBLLAdvertiseMgrInterface() = default;
};

/// Opens advertised items. A manager belongs to one thread at a time.
class IBLLAdvertiseMgr {
public:
    virtual ~IBLLAdvertiseMgr() = default;

    /// Opens a web address in the browser; nothing is ever downloaded or run. The statuses are "opening", then "opened"
    /// or "failed", each followed by ";" and the item's `id` and `name` where the page gave them.
    virtual bool Open(const std::wstring& address, const std::wstring& id, const std::wstring& name) = 0;
    /// Not owned; may be null.
    virtual void SetCallback(IBLLAdvertiseMgrInterface* callback) = 0;
    /// Stands in for "{uid}" in an address.
    virtual void SetUserId(const std::wstring& userId) = 0;
    /// Makes the manager as new. There is only one mode.
    virtual void Init(int mode) = 0;
};

} // namespace mivo

extern "C" {
/// The shared manager, which lives until it is released.
[[gnu::visibility("default")]] mivo::IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL();
[[gnu::visibility("default")]] void releaseBLLAdvertiseMgrDLL();
/// A manager for one use, on any thread. Releasing it clears the pointer.
[[gnu::visibility("default")]] mivo::IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL2();
[[gnu::visibility("default")]] void releaseBLLAdvertiseMgrDLL2(mivo::IBLLAdvertiseMgr** manager);
}
