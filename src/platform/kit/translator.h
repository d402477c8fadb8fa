#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace mivo::SOUI {

/// The context of the texts that code shows, and where every other context looks last.
inline constexpr std::string_view kTextContext = "text";

class STranslatorMgr {
public:
    /// Adds the messages of a `language` element; they hide earlier ones.
    void InstallTranslator(pugi::xml_node language);

    void SetLanguage(std::string name) { language_ = std::move(name); }
    const std::string& GetLanguage() const { return language_; }

    /// Gives the application the font that the installed tables ask for, if any.
    void UpdateFonts() const;

    std::wstring Translate(std::wstring_view text, std::string_view context) const;

private:
    std::map<std::string, std::map<std::wstring, std::wstring, std::less<>>, std::less<>> contexts_;
    std::string language_;
    std::string font_;
};

/// The application's translation of `text`: `text` itself if there is none, or no application. UI thread only.
std::wstring Translate(std::wstring_view text, std::string_view context = kTextContext);

} // namespace mivo::SOUI
