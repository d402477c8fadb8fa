#pragma once

// The processors of the effect types. Each keeps a reference to its arguments and reads them when it is opened.

#include <memory>

#include "platform/effects/effect_args.h"
#include "platform/effects/processor.h"

namespace mivo::RAE {

std::unique_ptr<Processor> MakeFormatChange(const IAEArg& args);
std::unique_ptr<Processor> MakeVolume(const IAEArg& args);
std::unique_ptr<Processor> MakeFileMix(const IAEArg& args);
std::unique_ptr<Processor> MakeTempo(const IAEArg& args);
std::unique_ptr<Processor> MakePitch(const IAEArg& args);
std::unique_ptr<Processor> MakeNoiseSuppression(const IAEArg& args);
std::unique_ptr<Processor> MakeGainControl(const IAEArg& args);

/// `format`, with each property replaced that the arguments give a valid value under its key.
AEFormat Override(AEFormat format, const IAEArg& args, std::string_view sampleFormatKey, std::string_view channelsKey,
                  std::string_view rateKey);

} // namespace mivo::RAE
