#pragma once

#include "platform/kit/message_loop.h"

namespace mivo::SOUI {

class SWindow;

/// Takes the focus from a field when the left button goes down anywhere else. The click goes on to its target.
class OutsideClickFilter : public IMessageFilter {
public:
    OutsideClickFilter(const OutsideClickFilter&) = delete;
    OutsideClickFilter& operator=(const OutsideClickFilter&) = delete;

    bool PreTranslateMessage(const InputMessage& message) override;

protected:
    explicit OutsideClickFilter(SWindow& field) : field_(field) {}
    ~OutsideClickFilter() { SetOutsideClickFilter(false); }

    void SetOutsideClickFilter(bool on);

private:
    SWindow& field_;
};

} // namespace mivo::SOUI
