#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/endpoints.h"

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace mivo::audio {

/// A blocking conversation with the sound server (PulseAudio, or PipeWire's Pulse server), for one thread at a time.
/// No call waits for ever: a question that the server leaves unanswered gives an empty optional.
class ServerConnection {
public:
    /// The server's number for a source or a stream. A device that is plugged in again gets a new one.
    using Index = std::uint32_t;
    static constexpr Index kNoIndex = UINT32_MAX;
    static constexpr std::chrono::milliseconds kPatience{5000};

    struct SourceState {
        Index index = kNoIndex; ///< kNoIndex: there is no such source.
        bool suspended = false;
    };

    /// Connects. It never starts a server.
    ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;
    ~ServerConnection();

    /// As far as the last call found out.
    bool IsConnected() const;
    /// Looks at the connection, without waiting.
    bool IsStillConnected();
    bool Answers(std::chrono::milliseconds patience);

    std::optional<Endpoints> ListEndpoints();
    bool MakeDefault(const Endpoint& endpoint);
    bool HasSink(const std::string& name);
    std::optional<SourceState> QuerySource(const std::string& name, std::chrono::milliseconds patience = kPatience);

    /// The capture streams of this process, whichever connection made them.
    std::optional<std::vector<Index>> ListOwnCaptures();
    /// The source that feeds a capture stream right now; kNoIndex when the stream is gone.
    std::optional<Index> QuerySourceOf(Index capture, std::chrono::milliseconds patience);

    /// From now on WaitForChange() also returns for changes of sinks, sources and defaults.
    bool Subscribe();
    /// Sleeps until something changed, the connection is lost or `wakeFd` is readable.
    void WaitForChange(int wakeFd);

private:
    struct Deleter {
        void operator()(pa_mainloop* loop) const noexcept;
        void operator()(pa_context* context) const noexcept;
        void operator()(pa_operation* operation) const noexcept;
    };

    template <class Condition>
    bool RunUntil(Condition done, std::chrono::milliseconds patience);
    /// Takes over `operation`. After a false result its callback is never called.
    bool Finish(pa_operation* operation, std::chrono::milliseconds patience = kPatience);

    std::unique_ptr<pa_mainloop, Deleter> loop_;
    std::unique_ptr<pa_context, Deleter> context_;
    bool changed_ = false;
};

} // namespace mivo::audio
