#include "platform/desktop/log_off_watcher.h"

#include <sys/eventfd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace mivo::desktop {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

/// Counts the signals. Never closed, because a handler may still be running on another thread.
int SignalCounter() {
    static const int counter = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return counter;
}

void CountSignal(int) {
    const int interruptedErrno = errno;
    eventfd_write(SignalCounter(), 1);
    errno = interruptedErrno;
}

void HandleEndSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        sigaction(signal, &action, nullptr);
    }
}

/// Qt answers the loss of the X server by calling exit() from its event loop, which offers no hook. But exit() destroys
/// the calling thread's objects before any static one, so here the program is still whole and can save its work.
struct DisplayLossGuard {
    ~DisplayLossGuard() {
        if (onLoss) {
            (*onLoss)();
            // The other threads still run, so the static objects must stay.
            std::_Exit(EXIT_FAILURE);
        }
    }

    const std::function<void()>* onLoss = nullptr;
};

thread_local DisplayLossGuard displayLoss;

} // namespace

class LogOffWatcher::Listener : public QObject {
public:
    explicit Listener(std::function<void()> onLogOff)
        : onLogOff_(std::move(onLogOff)), signals_(SignalCounter(), QSocketNotifier::Read) {
        connect(&signals_, &QSocketNotifier::activated, this, [this] {
            eventfd_t count = 0;
            if (eventfd_read(SignalCounter(), &count) == 0) {
                onLogOff_();
            }
        });
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            manager.setRestartHint(QSessionManager::RestartNever);
            onLogOff_();
        });
        HandleEndSignals(CountSignal);
        displayLoss.onLoss = &onLogOff_;
    }

    ~Listener() override {
        displayLoss.onLoss = nullptr;
        HandleEndSignals(SIG_DFL);
    }

private:
    std::function<void()> onLogOff_;
    QSocketNotifier signals_;
};

LogOffWatcher::LogOffWatcher(std::function<void()> onLogOff)
    : listener_(std::make_unique<Listener>(std::move(onLogOff))) {}

LogOffWatcher::~LogOffWatcher() = default;

} // namespace mivo::desktop
