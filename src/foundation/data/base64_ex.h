#pragma once

#include <string>

#include "foundation/text/text_buf.h"

namespace mivo {

/// Base64 with the standard alphabet of RFC 4648, padding and no line breaks. Texts travel as UTF-8. A failure gives an
/// empty result and an error text.
class CBase64Ex {
public:
    virtual ~CBase64Ex() = default;

    static std::string EncodeBytes(const void* bytes, std::size_t count);
    static std::wstring EncodeBuffer(const void* bytes, std::size_t count);
    static std::wstring EncodeText(const std::wstring& text);
    std::wstring EncodeFile(const std::wstring& path);

    /// Lenient: it skips line breaks between groups, reads a stray character below '{' as 'A', does without the
    /// padding, and ignores whatever follows it.
    std::string DecodeBytes(const char* characters, std::size_t count);

    /// The text ends at the first zero byte.
    std::wstring DecodeBuffer(const char* characters, std::size_t count);
    std::wstring DecodeText(const std::wstring& base64);

    /// False, with the file untouched, when nothing was decoded.
    bool DecodeToFile(const std::wstring& base64, const std::wstring& path);

    const wchar_t* getErrText() const { return errText_.getBuf(); }

private:
    CTextBuf errText_;
};

} // namespace mivo
