#pragma once

#include <QEventLoop>
#include <QPoint>
#include <optional>

namespace mivo::SOUI {

/// Mouse input on its way to one of the program's windows.
struct InputMessage {
    enum class Kind { kMove, kButtonDown, kButtonUp, kDoubleClick };
    Kind kind = Kind::kMove;
    Qt::MouseButton button = Qt::NoButton;
    QPoint screenPos;
};

class IMessageFilter {
public:
    /// Sees the input before its window does. True swallows it.
    virtual bool PreTranslateMessage(const InputMessage& message) = 0;

protected:
    ~IMessageFilter() = default;
};

/// The application's main loop, or a dialog's modal one.
class SMessageLoop {
public:
    SMessageLoop();
    SMessageLoop(const SMessageLoop&) = delete;
    SMessageLoop& operator=(const SMessageLoop&) = delete;
    ~SMessageLoop();

    /// A filter works whether or not its loop is the innermost: windows beside a modal dialog stay alive.
    void AddMessageFilter(IMessageFilter* filter);
    void RemoveMessageFilter(IMessageFilter* filter);

    /// Returns the code given to Quit, which may have come first; nothing if the whole application quit.
    std::optional<int> Run();
    /// Run returns as soon as the loops nested in it have. The first code holds.
    void Quit(int code);

    /// Offers the input to the filters of every loop.
    static bool Filter(const InputMessage& message);

private:
    QEventLoop loop_;
    std::optional<int> code_;
};

} // namespace mivo::SOUI
