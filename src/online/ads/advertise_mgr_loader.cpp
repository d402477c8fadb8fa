#include "online/ads/advertise_mgr_loader.h"

#include <cstdlib>

#include "online/pages/notices.h"
#include "platform/kit/translator.h"

namespace mivo {

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader() {
    if (manager_) {
        return;
    }
    const bool missing = library_.GetState() == ads::AdLibrary::State::Missing;
    ShowNotice(SOUI::Translate(missing ? L"error:can't load adv,please reinstall"
                                       : L"error:can't get adv function,,please reinstall"),
               WindowHandle::None);
    // Other threads are running, so static objects must stay as they are.
    std::_Exit(EXIT_FAILURE);
}

} // namespace mivo
