#pragma once

#include "online/pages/dlg_web_frame.h"

namespace mivo {

/// The dialog of the About page and of the feedback page. It ends with IDCLOSE when its page closes it, else with
/// IDCANCEL.
class SDlgWke : public SDlgWebFrame {
public:
    enum class Mode { None = 1, About = 5, Feedback = 10 };

    SDlgWke() : SDlgWebFrame("-2,-2") {}

    /// Before DoModal.
    void SetMode(Mode mode) { mode_ = mode; }

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void OnInitDialog() override;
    void Reload() override;
    void OnLoadResult(int result) override;
    void LoadMode();

    static void OnAboutNotify(SOUI::SWkeWebkit& caller, const web::Call& call);
    static void CloseFromPage(SOUI::SWkeWebkit& caller, const web::Call& call);

    Mode mode_ = Mode::None;
};

} // namespace mivo
