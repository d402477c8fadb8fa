/*
 * Supplies the work that each request carries to the device worker. The constructors only wrap it
 * in a closure: it runs when the pool calls Run(), and its result or exception reaches the caller
 * through Wait(). A request made from a raw pointer doesn't keep the device alive, so the device
 * must outlive the run.
 */
#include "recording/devices/device_requests.h"

#include "foundation/text/encoding.h"
#include "recording/devices/audio_dev_srv.h"
#include "recording/devices/endpoint_kinds.h"

namespace mivo {
namespace {

constexpr int kNoDevice = -1;

std::optional<CqAudioDevList> ListDevices() {
    const std::optional<audio::Endpoints> endpoints = audio::TryListEndpoints();
    // No answer is kept apart from an empty list, which says that there are no devices.
    if (!endpoints) {
        return std::nullopt;
    }
    CqAudioDevList devices;
    for (const audio::Endpoint& endpoint : *endpoints) {
        devices.emplace_back(std::make_shared<CqAudioDev>())->ModifyDevInfo([&](CqDevInfo& info) {
            info.kind = ToDevKind(endpoint.kind);
            info.id = Utf8ToWide(endpoint.id);
            info.name = Utf8ToWide(endpoint.name);
            info.sampleRate = endpoint.sampleRate;
            (info.kind == DEV_KIND_OUTPUT ? info.outputChannels : info.inputChannels) = endpoint.channels;
        });
    }
    return devices;
}

} // namespace

CTaskGetdevs::CTaskGetdevs() : DeviceRequest(ListDevices) {}

CtaskOpenDev::CtaskOpenDev(CqAudioDev* device) : DeviceRequest([=] { return device ? device->DoOpen() : kNoDevice; }) {}

CtaskCloseDev::CtaskCloseDev(CqAudioDev* device)
    : DeviceRequest([=] { return device ? device->DoClose() : kNoDevice; }) {}

// The exchange empties the closure's pointer, so the last reference goes on the worker right after
// DoClose(), not whenever the request itself is dropped. The pointer must not be null.
CtaskCloseDev::CtaskCloseDev(std::shared_ptr<CqAudioDev> device)
    : DeviceRequest([device = std::move(device)]() mutable { return std::exchange(device, nullptr)->DoClose(); }) {}

CtaskPauseDev::CtaskPauseDev(CqAudioDev* device, bool pause)
    : DeviceRequest([=] { return device ? device->DoPause(pause) : kNoDevice; }) {}

CtaskRestartAll::CtaskRestartAll(CqAudioDevSrv& service, bool endpointsChanged)
    : DeviceRequest([&service, endpointsChanged] { service.RestartAll(endpointsChanged); }) {}

} // namespace mivo
