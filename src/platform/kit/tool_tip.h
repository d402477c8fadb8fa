#pragma once

#include <QRect>
#include <string>

#include "platform/kit/message_loop.h"

namespace mivo::SOUI {

class SWindow;

struct TipId {
    const SWindow* window = nullptr; ///< Only ever compared; the window may be gone.
    int item = 0;

    bool operator==(const TipId&) const = default;
};

/// Shows the tips of a top-level window's controls.
class IToolTip : public IMessageFilter {
public:
    virtual ~IToolTip() = default;

    /// The pointer has entered a control with a tip, or the tip has changed. `tool` is in screen coordinates.
    virtual void UpdateTip(TipId id, const QRect& tool, const std::wstring& text) = 0;
    virtual void ClearTip() = 0;
    virtual void RelayEvent(const InputMessage& message) = 0;
};

/// Tells a tooltip which tip of a top-level window is under the pointer, and feeds it the loop's input.
class SToolTipDriver : private QObject {
public:
    /// `top` must outlive the driver.
    SToolTipDriver(SWindow& top, SMessageLoop& loop, std::unique_ptr<IToolTip> toolTip);
    ~SToolTipDriver() override;

    IToolTip& GetToolTip() const { return *toolTip_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Hover(QPoint screenPos);
    void Clear();

    SWindow& top_;
    SMessageLoop& loop_;
    std::unique_ptr<IToolTip> toolTip_;
    TipId id_;
    std::wstring text_;
};

} // namespace mivo::SOUI
