#include "platform/audio/server_connection.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <type_traits>

#include "platform/audio/device_clocks.h"

namespace mivo::audio {
namespace {

constexpr const char* kClientName = "Mivo Sound Recorder";
constexpr const char* kLoopbackSuffix = " (loopback)";
constexpr std::chrono::milliseconds kWaitSlice{100};

/// Adapts a callable that takes one record to libpulse's "a record a call, then an end mark" callbacks.
template <class Info, class Visitor>
void Visit(pa_context*, const Info* info, int /*endMark*/, void* visitor) {
    if (info) {
        (*static_cast<Visitor*>(visitor))(*info);
    }
}

void StoreSuccess(pa_context*, int success, void* result) {
    *static_cast<bool*>(result) = success != 0;
}

std::string TextOf(const char* text) {
    return text ? text : "";
}

template <class Info>
Endpoint Describe(const Info& info, EndpointKind kind, const std::string& defaultId) {
    const pa_sample_spec& spec = info.sample_spec;
    return {.kind = kind,
            .id = info.name,
            .name = info.description ? info.description : info.name,
            .streamName = info.name,
            .channels = spec.channels,
            .sampleRate = static_cast<int>(spec.rate),
            .bitsPerSample = static_cast<int>(pa_sample_size(&spec)) * 8,
            .isFloat = spec.format == PA_SAMPLE_FLOAT32LE || spec.format == PA_SAMPLE_FLOAT32BE,
            .isDefault = defaultId == info.name};
}

Endpoint LoopbackOf(Endpoint output, const char* monitor) {
    output.kind = EndpointKind::Loopback;
    output.name += kLoopbackSuffix;
    output.streamName = monitor;
    return output;
}

/// The first of the properties that has a value.
std::string PropertyOf(const pa_proplist* properties, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const char* value = pa_proplist_gets(properties, key)) {
            return value;
        }
    }
    return {};
}

template <class Info>
ClockFacts FactsOf(const Info& info, bool isSink) {
    ClockFacts facts{.isSink = isSink,
                     .name = info.name,
                     .index = info.index,
                     .moduleIndex = info.owner_module,
                     .card = info.card,
                     .alsaCard = PropertyOf(info.proplist, {"alsa.card", "api.alsa.card"}),
                     .master = PropertyOf(info.proplist, {PA_PROP_DEVICE_MASTER_DEVICE})};
    if constexpr (std::is_same_v<Info, pa_source_info>) {
        if (info.monitor_of_sink != PA_INVALID_INDEX) {
            facts.monitorOf = info.monitor_of_sink;
        }
    }
    return facts;
}

struct DefaultIds {
    std::string sink;
    std::string source;
    /// PipeWire's Pulse server names itself "PulseAudio (on PipeWire 0.3.65)".
    bool pipeWire = false;
};

void StoreDefaults(pa_context*, const pa_server_info* info, void* defaults) {
    if (info) {
        *static_cast<DefaultIds*>(defaults) = {TextOf(info->default_sink_name), TextOf(info->default_source_name),
                                               TextOf(info->server_name).find("PipeWire") != std::string::npos};
    }
}

} // namespace

void ServerConnection::Deleter::operator()(pa_mainloop* loop) const noexcept {
    pa_mainloop_free(loop);
}

void ServerConnection::Deleter::operator()(pa_context* context) const noexcept {
    pa_context_disconnect(context);
    pa_context_unref(context);
}

void ServerConnection::Deleter::operator()(pa_operation* operation) const noexcept {
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        pa_operation_cancel(operation);
    }
    pa_operation_unref(operation);
}

/// Patience is counted in short slices, so time for which this process stood still is not held against the server.
template <class Condition>
bool ServerConnection::RunUntil(Condition done, std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    Clock::duration waited{};
    while (!done()) {
        const auto begin = Clock::now();
        if (cancelled_ || waited >= patience ||
            pa_mainloop_prepare(loop_.get(), std::chrono::microseconds(kWaitSlice).count()) < 0 ||
            pa_mainloop_poll(loop_.get()) < 0 || pa_mainloop_dispatch(loop_.get()) < 0) {
            return false;
        }
        waited += std::min<Clock::duration>(Clock::now() - begin, kWaitSlice);
    }
    return true;
}

bool ServerConnection::Finish(pa_operation* operation, std::chrono::milliseconds patience) {
    const std::unique_ptr<pa_operation, Deleter> owner(operation);
    return owner && RunUntil([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, patience) &&
           pa_operation_get_state(operation) == PA_OPERATION_DONE;
}

ServerConnection::ServerConnection(int cancelFd, std::chrono::milliseconds patience) : loop_(pa_mainloop_new()) {
    if (loop_) {
        context_.reset(pa_context_new(pa_mainloop_get_api(loop_.get()), kClientName));
    }
    if (!context_) {
        throw std::bad_alloc();
    }
    if (cancelFd >= 0) {
        const auto onCancel = [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* cancelled) {
            *static_cast<bool*>(cancelled) = true;
        };
        pa_mainloop_api* api = pa_mainloop_get_api(loop_.get());
        cancel_ = {api->io_new(api, cancelFd, PA_IO_EVENT_INPUT, onCancel, &cancelled_), api->io_free};
    }
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        RunUntil([&] { return IsConnected() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get())); }, patience);
    }
}

ServerConnection::~ServerConnection() = default;

bool ServerConnection::IsConnected() const {
    return pa_context_get_state(context_.get()) == PA_CONTEXT_READY;
}

bool ServerConnection::IsStillConnecting() const {
    return !IsConnected() && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()));
}

bool ServerConnection::IsStillConnected() {
    while (IsConnected() && pa_mainloop_iterate(loop_.get(), /*block=*/0, nullptr) > 0) {
    }
    return IsConnected();
}

bool ServerConnection::Answers(std::chrono::milliseconds patience) {
    DefaultIds unused;
    return Finish(pa_context_get_server_info(context_.get(), StoreDefaults, &unused), patience);
}

std::optional<Endpoints> ServerConnection::ListEndpoints(std::chrono::milliseconds patience) {
    DefaultIds defaults;
    Endpoints endpoints;
    std::vector<ClockFacts> devices;   ///< Every sink and source.
    std::vector<std::size_t> deviceOf; ///< For each endpoint: its sink or source in `devices`.
    auto addSink = [&](const pa_sink_info& sink) {
        devices.push_back(FactsOf(sink, true));
        endpoints.push_back(Describe(sink, EndpointKind::Output, defaults.sink));
        deviceOf.push_back(devices.size() - 1);
        if (sink.monitor_source_name) {
            endpoints.push_back(LoopbackOf(endpoints.back(), sink.monitor_source_name));
            deviceOf.push_back(devices.size() - 1);
        }
    };
    auto addSource = [&](const pa_source_info& source) {
        devices.push_back(FactsOf(source, false));
        if (source.monitor_of_sink == PA_INVALID_INDEX) {
            endpoints.push_back(Describe(source, EndpointKind::Input, defaults.source));
            deviceOf.push_back(devices.size() - 1);
        }
    };
    pa_context* context = context_.get();
    if (!Finish(pa_context_get_server_info(context, StoreDefaults, &defaults), patience) ||
        !Finish(pa_context_get_sink_info_list(context, Visit<pa_sink_info, decltype(addSink)>, &addSink), patience) ||
        !Finish(pa_context_get_source_info_list(context, Visit<pa_source_info, decltype(addSource)>, &addSource),
                patience) ||
        !LearnModules(devices, patience)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        endpoints[i].clock = ClockOf(devices[deviceOf[i]], devices);
        endpoints[i].clockInLockstep = defaults.pipeWire;
    }
    const auto firstInput = std::ranges::find(endpoints, EndpointKind::Input, &Endpoint::kind);
    if (firstInput != endpoints.end() && !FindDefault(endpoints, EndpointKind::Input)) {
        firstInput->isDefault = true;
    }
    return endpoints;
}

bool ServerConnection::LearnModules(std::vector<ClockFacts>& devices, std::chrono::milliseconds patience) {
    struct Module {
        std::string name;
        std::vector<std::uint32_t> sinks;   ///< That its playback streams play into.
        std::vector<std::uint32_t> sources; ///< That its capture streams capture from.
    };
    std::map<std::uint32_t, Module> modules;
    auto addModule = [&](const pa_module_info& module) { modules[module.index].name = TextOf(module.name); };
    auto addPlayback = [&](const pa_sink_input_info& stream) {
        if (stream.owner_module != PA_INVALID_INDEX) {
            modules[stream.owner_module].sinks.push_back(stream.sink);
        }
    };
    auto addCapture = [&](const pa_source_output_info& stream) {
        if (stream.owner_module != PA_INVALID_INDEX) {
            modules[stream.owner_module].sources.push_back(stream.source);
        }
    };
    pa_context* context = context_.get();
    if (!Finish(pa_context_get_module_info_list(context, Visit<pa_module_info, decltype(addModule)>, &addModule),
                patience) ||
        !Finish(pa_context_get_sink_input_info_list(context, Visit<pa_sink_input_info, decltype(addPlayback)>,
                                                    &addPlayback),
                patience) ||
        !Finish(pa_context_get_source_output_info_list(context, Visit<pa_source_output_info, decltype(addCapture)>,
                                                       &addCapture),
                patience)) {
        return false;
    }
    for (ClockFacts& device : devices) {
        const auto module = modules.find(device.moduleIndex);
        if (module == modules.end()) {
            continue;
        }
        device.module = module->second.name;
        const std::vector<std::uint32_t>& masters = device.isSink ? module->second.sinks : module->second.sources;
        if (masters.size() == 1) {
            device.masterIndex = masters.front();
        }
    }
    return true;
}

bool ServerConnection::MakeDefault(const Endpoint& endpoint) {
    const auto request =
        endpoint.kind == EndpointKind::Input ? pa_context_set_default_source : pa_context_set_default_sink;
    bool success = false;
    return Finish(request(context_.get(), endpoint.id.c_str(), StoreSuccess, &success)) && success;
}

bool ServerConnection::HasSink(const std::string& name) {
    bool found = false;
    auto note = [&](const pa_sink_info&) { found = true; };
    Finish(pa_context_get_sink_info_by_name(context_.get(), name.c_str(), Visit<pa_sink_info, decltype(note)>, &note));
    return found;
}

std::optional<ServerConnection::SourceState> ServerConnection::QuerySource(const std::string& name,
                                                                           std::chrono::milliseconds patience) {
    SourceState state;
    auto note = [&](const pa_source_info& source) { state = {source.index, source.state == PA_SOURCE_SUSPENDED}; };
    const auto visit = Visit<pa_source_info, decltype(note)>;
    if (!Finish(pa_context_get_source_info_by_name(context_.get(), name.c_str(), visit, &note), patience)) {
        return std::nullopt;
    }
    return state;
}

std::optional<std::vector<ServerConnection::OwnCapture>> ServerConnection::ListOwnCaptures() {
    const std::string ownId = std::to_string(getpid());
    std::vector<OwnCapture> captures;
    auto add = [&](const pa_source_output_info& capture) {
        if (TextOf(pa_proplist_gets(capture.proplist, PA_PROP_APPLICATION_PROCESS_ID)) == ownId) {
            captures.push_back({capture.index, capture.client});
        }
    };
    if (!Finish(pa_context_get_source_output_info_list(context_.get(), Visit<pa_source_output_info, decltype(add)>,
                                                       &add))) {
        return std::nullopt;
    }
    return captures;
}

void ServerConnection::AskSourceOf(Index capture) {
    const auto onAnswer = [](pa_context*, const pa_source_output_info* info, int endMark, void* self) {
        auto& connection = *static_cast<ServerConnection*>(self);
        if (info) {
            connection.answer_ = info->source;
        } else if (endMark != 0 && !connection.answer_) {
            connection.answer_ = kNoIndex; // The stream is gone.
        }
    };
    answer_.reset();
    asking_.reset(pa_context_get_source_output_info(context_.get(), capture, onAnswer, this));
}

std::optional<ServerConnection::Index> ServerConnection::TakeSourceOf() {
    if (!asking_ || pa_operation_get_state(asking_.get()) == PA_OPERATION_RUNNING) {
        return std::nullopt;
    }
    asking_.reset();
    return std::exchange(answer_, std::nullopt);
}

bool ServerConnection::Subscribe() {
    return SubscribeTo(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
}

bool ServerConnection::SubscribeToCaptures() {
    capturesOnly_ = true;
    return SubscribeTo(PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SOURCE);
}

bool ServerConnection::SubscribeTo(unsigned topics) {
    const auto onEvent = [](pa_context*, pa_subscription_event_type_t type, Index index, void* self) {
        auto& connection = *static_cast<ServerConnection*>(self);
        switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
        case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT:
            connection.changed_ =
                connection.changed_ || connection.ownCapture_ == kNoIndex || index == connection.ownCapture_;
            break;
        case PA_SUBSCRIPTION_EVENT_SOURCE:
            connection.sourceChanged_ = true;
            connection.changed_ = connection.changed_ || !connection.capturesOnly_;
            break;
        default:
            connection.changed_ = true;
        }
    };
    pa_context_set_subscribe_callback(context_.get(), onEvent, this);
    bool success = false;
    return Finish(pa_context_subscribe(context_.get(), static_cast<pa_subscription_mask_t>(topics), StoreSuccess,
                                       &success)) &&
           success;
}

void ServerConnection::WaitForChange() {
    while (!changed_ && !cancelled_ && IsConnected() && pa_mainloop_iterate(loop_.get(), /*block=*/1, nullptr) >= 0) {
    }
    changed_ = false;
}

} // namespace mivo::audio

#ifdef __SANITIZE_THREAD__
/// libpulse recycles its buffers between threads through lock-free lists, which the thread sanitizer can't see. This
/// lives here so that every program that talks to the server has it.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libpulsecommon\n";
}
#endif
