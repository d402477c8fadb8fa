#include "uikit/windows/resource_loader.h"

#include <algorithm>

#include "platform/kit/application.h"
#include "resources/resource_index.h"
#include "uikit/windows/program_resources.h"
#include "uikit/windows/theme.h"

namespace mivo {

bool SOUI::SSouiResourceLoader::Load(ResourceTable module, std::string_view resource) const {
    SApplication& application = SApplication::Instance();
    application.GetResources().AddResProvider(module);
    if (std::ranges::count(resource, ':') != 1) {
        return false;
    }
    const pugi::xml_document document = application.GetResources().LoadXml(resource);
    SUiDef& uiDef = application.GetUiDef();
    switch (kind_) {
    case Kind::kStyle:
        uiDef.styles.Init(document.child("style"));
        break;
    case Kind::kThemeStyle:
        LoadThemeStyles(document.child("themeStyle"), nullptr);
        break;
    case Kind::kSkin:
        uiDef.skins.Init(document.child("skin"));
        break;
    case Kind::kColor:
        uiDef.colors.Init(document.child("color"));
        break;
    case Kind::kString:
        uiDef.strings.Init(document.child("string"));
        break;
    }
    return !document.document_element().empty();
}

void InstallProgramResources() {
    SOUI::SApplication& application = SOUI::SApplication::Instance();
    application.GetResources().AddResProvider(ProgramResources());
    application.SetNamedIds(NamedIdTable());
    application.LoadUiDefinition(ResourceIndex::UIDEF::XML_INIT);
}

void LoadTheme() {
    using enum SOUI::SSouiResourceLoader::Kind;
    using namespace ResourceIndex::UIDEFGLOBAL;
    for (const auto& [kind, resource] : {std::pair{kSkin, global_skin},
                                         {kStyle, global_style},
                                         {kColor, global_color},
                                         {kThemeStyle, global_theme_style}}) {
        SOUI::SSouiResourceLoader(kind).Load(ProgramResources(), resource);
    }
}

} // namespace mivo
