#pragma once

#include <functional>
#include <memory>

#include "platform/kit/resource_manager.h"
#include "platform/kit/translator.h"
#include "platform/kit/ui_def.h"

namespace mivo::SOUI {

class SMessageLoop;
class SWindow;

/// The kit's one application object. It starts Qt, and must outlive every window. The thread that makes it is the
/// UI thread; its loops deliver the window messages of platform/messages.
class SApplication {
public:
    using WindowFactory = std::function<std::unique_ptr<SWindow>()>;

    /// `className` is the class by which the desktop knows the program's windows.
    explicit SApplication(std::string_view className);
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;
    ~SApplication();

    static bool Exists();
    static SApplication& Instance();

    /// Runs the main loop until Quit and returns its code.
    int Run();
    /// Ends the main loop and every loop nested in it.
    void Quit(int code = 0);
    SMessageLoop& GetMsgLoop();

    /// Makes `element` a layout element. The kit's own controls are there from the start.
    template <class T>
    void RegisterWindow(std::string_view element) {
        RegisterWindow(element, [] { return std::make_unique<T>(); });
    }
    void RegisterWindow(std::string_view element, WindowFactory factory);
    /// A new window with the style class "default.<element>" applied; null, and reported, for an unknown element.
    std::unique_ptr<SWindow> CreateWindow(std::string_view element) const;

    SResProviderMgr& GetResources() { return resources_; }
    SUiDef& GetUiDef() { return uiDef_; }
    STranslatorMgr& GetTranslator() { return translator_; }

    /// Takes the default font and the palette of Qt's own widgets from a `UIDEF` document.
    bool LoadUiDefinition(std::string_view resource);

    /// The table is sorted by name and must outlive the application.
    void SetNamedIds(std::span<const NamedId> table) { namedIds_ = table; }
    /// 0 for an unknown name.
    int FindNamedId(std::string_view name) const;

    /// A pushed pool hides the classes of earlier pools and of the UI definition until it is popped.
    void PushStylePool(const SStylePool* pool) { stylePools_.push_back(pool); }
    void PopStylePool(const SStylePool* pool) { std::erase(stylePools_, pool); }
    pugi::xml_node FindStyle(std::string_view name) const;

private:
    class Toolkit;

    SResProviderMgr resources_;
    SUiDef uiDef_;
    STranslatorMgr translator_;
    std::span<const NamedId> namedIds_;
    std::vector<const SStylePool*> stylePools_;
    std::map<std::string, std::pair<std::string, WindowFactory>, std::less<>> factories_; ///< By folded element.
    std::unique_ptr<Toolkit> toolkit_;
};

} // namespace mivo::SOUI
