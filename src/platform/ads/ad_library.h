#pragma once

#include <functional>
#include <memory>

#include "platform/ads/advertise_mgr.h"
#include "platform/os/shared_library.h"

namespace mivo::ads {

/// The ad module beside the program. It must outlive the managers that it hands out.
class AdLibrary {
public:
    enum class State { Ready, Missing, Incomplete };
    /// Releases its manager.
    using ManagerPtr = std::unique_ptr<IBLLAdvertiseMgr, std::function<void(IBLLAdvertiseMgr*)>>;

    AdLibrary();

    State GetState() const { return state_; }

    // Null unless the library is ready.
    ManagerPtr GetSharedManager() const;
    /// Any thread.
    ManagerPtr CreateManager() const;

private:
    os::SharedLibrary module_;
    State state_ = State::Missing;
    decltype(getBLLAdvertiseMgrDLL)* getShared_ = nullptr;
    decltype(getBLLAdvertiseMgrDLL2)* create_ = nullptr;
    decltype(releaseBLLAdvertiseMgrDLL)* releaseShared_ = nullptr;
    decltype(releaseBLLAdvertiseMgrDLL2)* release_ = nullptr;
};

} // namespace mivo::ads
