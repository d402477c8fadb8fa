#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/device_clocks.h"
#include "platform/audio/endpoints.h"

struct pa_context;
struct pa_io_event;
struct pa_mainloop;
struct pa_operation;

namespace mivo::audio {

/// A blocking conversation with the sound server (PulseAudio, or PipeWire's Pulse server), for one thread at a time.
/// No call waits for ever: a question that the server leaves unanswered gives an empty optional. A server that stalls
/// without dying (a device that hangs it, a suspended session) answers nothing, so each wait gives up after a second.
class ServerConnection {
public:
    /// The server's number for a source or a stream. A device that is plugged in again gets a new one.
    using Index = std::uint32_t;
    static constexpr Index kNoIndex = UINT32_MAX;
    static constexpr std::chrono::milliseconds kPatience{1000};

    struct SourceState {
        Index index = kNoIndex; ///< kNoIndex: there is no such source.
        bool suspended = false;
    };

    /// Connects. It never starts a server. Once `cancelFd` is readable, every wait ends at once, this one included.
    explicit ServerConnection(int cancelFd = -1, std::chrono::milliseconds patience = kPatience);
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;
    ~ServerConnection();

    /// As far as the last call found out.
    bool IsConnected() const;
    /// Neither connected nor refused: a server that has stalled.
    bool IsStillConnecting() const;
    /// Looks at the connection, without waiting.
    bool IsStillConnected();
    bool Answers(std::chrono::milliseconds patience);

    std::optional<Endpoints> ListEndpoints(std::chrono::milliseconds patience = kPatience);
    bool MakeDefault(const Endpoint& endpoint);
    bool HasSink(const std::string& name);
    std::optional<SourceState> QuerySource(const std::string& name, std::chrono::milliseconds patience = kPatience);

    struct OwnCapture {
        Index index;
        Index client; ///< The connection that made it.
    };
    /// The capture streams of this process, whichever connection made them.
    std::optional<std::vector<OwnCapture>> ListOwnCaptures();
    /// Asks which source feeds a capture stream right now, without waiting: TakeSourceOf() has the answer once a
    /// later call has received it, kNoIndex when the stream is gone.
    void AskSourceOf(Index capture);
    bool IsAsking() const { return asking_ != nullptr; }
    std::optional<Index> TakeSourceOf();

    /// From now on WaitForChange() also returns for changes of sinks, sources and defaults.
    bool Subscribe();
    /// From now on TakeNews() tells of changes of capture streams, which the server moves, and TakeSourceNews() of
    /// changes of sources.
    bool SubscribeToCaptures();
    /// Once it is known: the capture stream whose changes are news. Others' streams come and go all the time, and
    /// none of that moves this one.
    void WatchOnlyCapture(Index capture) { ownCapture_ = capture; }
    /// Whether the server has told of a change since the last call.
    bool TakeNews() { return std::exchange(changed_, false); }
    bool TakeSourceNews() { return std::exchange(sourceChanged_, false); }
    /// Sleeps until something changed, the connection is lost or the wait is cancelled.
    void WaitForChange();

private:
    struct Deleter {
        void operator()(pa_mainloop* loop) const noexcept;
        void operator()(pa_context* context) const noexcept;
        void operator()(pa_operation* operation) const noexcept;
    };

    template <class Condition>
    bool RunUntil(Condition done, std::chrono::milliseconds patience);
    bool SubscribeTo(unsigned topics);
    /// Adds to each device the name of the module that made it and the master of a filter.
    bool LearnModules(std::vector<ClockFacts>& devices, std::chrono::milliseconds patience);
    /// Takes over `operation`. After a false result its callback is never called.
    bool Finish(pa_operation* operation, std::chrono::milliseconds patience = kPatience);

    std::unique_ptr<pa_mainloop, Deleter> loop_;
    std::unique_ptr<pa_context, Deleter> context_;
    std::unique_ptr<pa_io_event, void (*)(pa_io_event*)> cancel_{nullptr, nullptr};
    bool cancelled_ = false;
    bool changed_ = false;
    bool sourceChanged_ = false;
    bool capturesOnly_ = false; ///< Changes of sources are not news for TakeNews().
    Index ownCapture_ = kNoIndex;
    std::unique_ptr<pa_operation, Deleter> asking_;
    std::optional<Index> answer_;
};

} // namespace mivo::audio
