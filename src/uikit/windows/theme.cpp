#include "uikit/windows/theme.h"

#include "foundation/text/encoding.h"
#include "platform/kit/application.h"
#include "uikit/windows/program_resources.h"

namespace mivo {
namespace {

std::wstring themeName = L"default";

pugi::xml_document LoadXml(std::string_view name, std::string_view type) {
    return SOUI::SApplication::Instance().GetResources().LoadXml(std::string(type) + ':' + std::string(name));
}

} // namespace

std::wstring GetThemeName() {
    return themeName;
}

void SetThemeName(std::wstring name) {
    themeName = std::move(name);
}

int LoadThemeStyles(pugi::xml_node themeStyle, SOUI::SStylePool* pool) {
    if (!themeStyle) {
        return -1;
    }
    const std::string theme = WideToUtf8(themeName);
    for (const pugi::xml_node style : themeStyle.children("style")) {
        if (style.attribute("theme").value() == theme) {
            (pool ? *pool : SOUI::SApplication::Instance().GetUiDef().styles).Init(style);
            break;
        }
    }
    return 0;
}

bool LoadTranslations(std::string_view name1, std::string_view type1, std::string_view name2, std::string_view type2) {
    SOUI::SApplication& application = SOUI::SApplication::Instance();
    SOUI::STranslatorMgr& translator = application.GetTranslator();
    const pugi::xml_document first = LoadXml(name1, type1);
    if (const pugi::xml_node language = first.child("language")) {
        translator.SetLanguage(language.attribute("name").value());
        translator.InstallTranslator(language);
    }
    application.GetResources().AddResProvider(ProgramResources());
    const pugi::xml_document second = LoadXml(name2, type2);
    translator.InstallTranslator(second.child("language"));
    translator.UpdateFonts();
    return first.document_element() && second.document_element();
}

} // namespace mivo
