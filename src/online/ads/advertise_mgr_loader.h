#pragma once

#include "platform/ads/ad_library.h"

namespace mivo {

/// The ad library and its shared manager. Without them the installation is broken: the constructor says so and ends
/// the process with a failure code.
class CBLLAdvertiseMgrLoader {
public:
    CBLLAdvertiseMgrLoader();

    IBLLAdvertiseMgr& GetManager() const { return *manager_; }

private:
    ads::AdLibrary library_;
    ads::AdLibrary::ManagerPtr manager_ = library_.GetSharedManager();
};

} // namespace mivo
