#pragma once

#include "foundation/text/text_buf.h"

namespace mivo {

/// The base of classes whose operations return a flag and leave the reason for a failure in an error text. An object
/// belongs to one thread at a time.
class CUniteBase {
public:
    virtual ~CUniteBase() = default;

    /// Puts the object's own members back to their start values.
    virtual void init() {}

    /// The texts are never null, and stay valid until they are next set.
    virtual const wchar_t* getErrText() const { return errText_.getBuf(); }
    virtual void resetErrText() { *errText_.getBuf() = L'\0'; }
    virtual const wchar_t* getInfoText() const { return infoText_.getBuf(); }
    virtual void resetInfoText() { *infoText_.getBuf() = L'\0'; }

    virtual const wchar_t* errText() const { return getErrText(); }
    virtual void clearErrText() { resetErrText(); }
    virtual const wchar_t* infoText() const { return getInfoText(); }
    virtual void clearInfoText() { resetInfoText(); }

    /// Stores the text as it is: a percent sign in it means nothing.
    void setErrText(std::wstring_view text) { errText_.setText(text); }

    template <typename First, typename... Rest>
    void setErrText(const wchar_t* format, const First& first, const Rest&... rest) {
        errText_.setFormatted(format, first, rest...);
    }

protected:
    CTextBuf errText_;
    CTextBuf infoText_;
};

} // namespace mivo
