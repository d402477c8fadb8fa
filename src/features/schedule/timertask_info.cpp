#include "features/schedule/timertask_info.h"

#include <pugixml.hpp>

#include "features/settings/effect_settings.h"
#include "features/settings/file_output_argument.h"
#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "foundation/text/numbers.h"

namespace mivo {
namespace {

// The XML library's own conversions of floating-point numbers follow the locale, so these two don't use them.

struct AttributeWriter {
    pugi::xml_node element;

    void operator()(const char* name, std::integral auto field) { element.append_attribute(name) = field; }
    void operator()(const char* name, double field) {
        element.append_attribute(name) = FormatString("%g", field).c_str();
    }
    void operator()(const char* name, std::chrono::milliseconds field) {
        (*this)(name, static_cast<std::uint32_t>(field.count()));
    }
};

/// A missing attribute reads as 0 or false.
struct AttributeReader {
    pugi::xml_node element;

    void operator()(const char* name, bool& field) const { field = element.attribute(name).as_bool(); }
    void operator()(const char* name, int& field) const { field = element.attribute(name).as_int(); }
    template <std::floating_point Real>
    void operator()(const char* name, Real& field) const {
        field = static_cast<Real>(ParseDouble(Utf8ToWide(element.attribute(name).value())));
    }
    void operator()(const char* name, std::chrono::milliseconds& field) const {
        field = std::chrono::milliseconds(element.attribute(name).as_uint());
    }
};

void VisitDate(auto& date, auto visit) {
    visit("year", date.start.year);
    visit("month", date.start.month);
    visit("day", date.start.day);
    visit("hour", date.start.hour);
    visit("minute", date.start.minute);
    visit("second", date.start.second);
    visit("duration", date.duration);
    visit("everyday", date.everyDay);
}

void VisitOutput(auto& parameters, auto& effects, auto visit) {
    visit("type", parameters.mode);
    visit("format", parameters.formatId);
    visit("quality", parameters.quality);
    visit("samplerate", parameters.sampleRate);
    visit("channelNum", parameters.channels);
    visit("setPitchDlg", effects.pitchOn);
    visit("pitchValue", effects.pitch);
    visit("setNs", effects.noiseSuppression);
    // These two names are crossed, and stored files rely on that.
    visit("setSpeakAgc", effects.micGainControl);
    visit("setMicroAgc", effects.speakerGainControl);
    visit("mVolumeValue", effects.micVolume);
    visit("sVolumeValue", effects.speakerVolume);
}

} // namespace

bool CTimertaskInfo::WriteXml(pugi::xml_node parent) const {
    pugi::xml_node element = parent.append_child("dataRec");
    element.append_attribute("name") = WideToUtf8(name).c_str();
    VisitDate(date, AttributeWriter{element.append_child("date")});
    const EffectSettings effects = EffectSettings::Of(parameters);
    VisitOutput(parameters, effects, AttributeWriter{element.append_child("outputArgument")});
    return true;
}

bool CTimertaskInfo::ReadXml(pugi::xml_node element) {
    name = Utf8ToWide(element.attribute("name").value());
    date = {};
    VisitDate(date, AttributeReader{element.child("date")});
    parameters = {};
    EffectSettings effects;
    VisitOutput(parameters, effects, AttributeReader{element.child("outputArgument")});
    RestoreUnusableValues(parameters);
    effects.AddTo(parameters);
    return true;
}

} // namespace mivo
