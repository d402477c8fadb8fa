#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mivo {

/// The text of an INI file: "[section]" lines, "key=value" lines and ";" comments. Names match whatever their case, the
/// first of two equal ones counts, and white space and one pair of quotes around a value are not part of it. Lines that
/// are not changed are kept as they are, whether they make sense or not.
class IniDocument {
public:
    explicit IniDocument(const std::wstring& text);

    std::optional<std::wstring> Get(const std::wstring& section, const std::wstring& key) const;

    /// False when it could not be read back: a line break anywhere, or a name that would be taken for something else.
    bool Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);

    std::wstring Text() const;

private:
    struct Place {
        bool sectionFound = false;
        bool keyFound = false;
        /// The key's line, else where a line for it belongs.
        std::size_t line = 0;
    };

    Place Find(const std::wstring& section, const std::wstring& key) const;

    std::vector<std::wstring> lines_;
    std::wstring lineEnd_;
};

} // namespace mivo
