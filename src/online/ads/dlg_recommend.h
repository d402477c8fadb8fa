#pragma once

#include "online/pages/dlg_web_base.h"

namespace mivo {

class CbllRecommend;

/// The dialog of the recommendation page.
class SDlgRecommend : public SDlgWebBase {
public:
    explicit SDlgRecommend(CbllRecommend& owner);
    ~SDlgRecommend() override;

private:
    void OnInitDialog() override;
    void OnLoadResult(int result) override;

    CbllRecommend& owner_;
};

} // namespace mivo
