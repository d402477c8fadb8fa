/*
 * Loads the advertising library from beside the program and hands out its managers in owning
 * pointers, whose deleters call the library's own release functions. The deleters capture this
 * object, so it has to outlive the pointers.
 */
#include "platform/ads/ad_library.h"

namespace mivo::ads {

AdLibrary::AdLibrary() {
    if (!module_.LoadBesideProgram("libadv.so")) {
        return;
    }
    getShared_ = module_.Find<decltype(getBLLAdvertiseMgrDLL)>("getBLLAdvertiseMgrDLL");
    create_ = module_.Find<decltype(getBLLAdvertiseMgrDLL2)>("getBLLAdvertiseMgrDLL2");
    releaseShared_ = module_.Find<decltype(releaseBLLAdvertiseMgrDLL)>("releaseBLLAdvertiseMgrDLL");
    release_ = module_.Find<decltype(releaseBLLAdvertiseMgrDLL2)>("releaseBLLAdvertiseMgrDLL2");
    // One missing function makes the whole library unusable, so no manager is made that couldn't
    // be released.
    state_ = getShared_ && create_ && releaseShared_ && release_ ? State::Ready : State::Incomplete;
}

AdLibrary::ManagerPtr AdLibrary::GetSharedManager() const {
    return {state_ == State::Ready ? getShared_() : nullptr, [this](IBLLAdvertiseMgr*) { releaseShared_(); }};
}

AdLibrary::ManagerPtr AdLibrary::CreateManager() const {
    return {state_ == State::Ready ? create_() : nullptr, [this](IBLLAdvertiseMgr* manager) { release_(&manager); }};
}

} // namespace mivo::ads
