#pragma once

#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace mivo {

/// The codecs that a container can carry, by its lower-case file extension ("mpegts" for all transport streams).
using ContainerCodecs = std::map<std::string, std::vector<AVCodecID>>;

const ContainerCodecs& GetContainerVideoCodecs();
const ContainerCodecs& GetContainerAudioCodecs();

} // namespace mivo
