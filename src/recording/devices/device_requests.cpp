#include "recording/devices/device_requests.h"

#include "foundation/text/encoding.h"
#include "recording/devices/audio_dev_srv.h"
#include "recording/devices/endpoint_kinds.h"

namespace mivo {
namespace {

constexpr int kNoDevice = -1;

CqAudioDevList ListDevices() {
    CqAudioDevList devices;
    for (const audio::Endpoint& endpoint : audio::ListEndpoints()) {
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

CtaskPauseDev::CtaskPauseDev(CqAudioDev* device, bool pause)
    : DeviceRequest([=] { return device ? device->DoPause(pause) : kNoDevice; }) {}

CtaskRestartAll::CtaskRestartAll(CqAudioDevSrv& service, bool endpointsChanged)
    : DeviceRequest([&service, endpointsChanged] { service.RestartAll(endpointsChanged); }) {}

} // namespace mivo
