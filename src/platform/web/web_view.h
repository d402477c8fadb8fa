#pragma once

#include <QSize>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QMouseEvent;
class QWidget;

/// What the program needs of a web engine, which lives in a module of its own. UI thread only.
namespace mivo::web {

/// A page's call of one of the program's functions. Each argument comes as its text.
struct Call {
    std::wstring function;
    std::vector<std::wstring> arguments;

    /// Empty for an argument that the page left out.
    std::wstring Argument(std::size_t index) const { return index < arguments.size() ? arguments[index] : L""; }
};

enum class Notice { NewWindow, Loaded, Failed, RequestBegan, RequestEnded, Painted, UrlChanged };

class IViewListener {
public:
    /// Failed is also reported for a picture, a script or a style sheet that the page could not get.
    virtual void OnNotice(Notice notice) = 0;
    virtual void OnCall(const Call& call) = 0;
    /// A press, move or release that the page is about to get. The view must not be destroyed in here.
    virtual void OnMouse(QMouseEvent& event) = 0;

protected:
    ~IViewListener() = default;
};

/// One page, which paints itself and takes its own input. It opens no other window and starts no program.
class IView {
public:
    virtual ~IView() = default;

    virtual QWidget& Widget() = 0;
    /// An empty address clears the view, and nothing is reported.
    virtual void Load(const std::wstring& address) = 0;
    virtual void Stop() = 0;
    virtual void RunScript(const std::wstring& script) = 0;
    /// The global functions of this and every later page. They reach OnCall and return undefined.
    virtual void SetFunctions(const std::vector<std::wstring>& names) = 0;
    /// What the page needed when it had loaded, in dp.
    virtual QSize ContentsSize() const = 0;
};

class IEngine {
public:
    virtual ~IEngine() = default;

    /// The view must end before its parent, its listener and the engine.
    virtual std::unique_ptr<IView> CreateView(QWidget& parent, IViewListener& listener) = 0;
};

} // namespace mivo::web

/// The module's one export. `storage` is the folder for cookies and local storage.
extern "C" [[gnu::visibility("default")]] void createWebEngine(const std::filesystem::path& storage,
                                                               std::unique_ptr<mivo::web::IEngine>& engine);
