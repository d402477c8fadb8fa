/*
 * Names a recording's file and looks up or edits the effects of its speaker and microphone lists.
 * The effect methods share one search that stops at the first entry of a type, so a later entry of
 * the same type is never reached. The list behind the mixer is not touched here.
 */
#include "recording/output/arg_output.h"

#include <algorithm>

#include "foundation/system/date_time.h"
#include "foundation/text/format.h"

namespace mivo {
namespace {

// A template, so that constant parameters yield a pointer to a constant item and others one that
// can be edited.
template <class Parameters>
auto* FindEffect(Parameters& parameters, bool systemSound, int effectType) {
    auto& effects = systemSound ? parameters.speakerEffects : parameters.micEffects;
    const auto item = std::ranges::find(effects, effectType, &AEEffectItem::type);
    return item == effects.end() ? nullptr : &*item;
}

} // namespace

void CArgOutput::MakeDefaultFileName() {
    MakeFileName(LocalNow());
}

void CArgOutput::MakeFileName(const DateTime& time) {
    // The zero-padded fields make names of one format sort by time.
    fileName = FormatWString(L"%d-%02d-%02d__%02d-%02d-%02d-%04d.%s", time.year, time.month, time.day, time.hour,
                             time.minute, time.second, time.millisecond, FindFormatById(formatId).extension);
}

bool CArgOutput::IsEffectEnabled(bool systemSound, int effectType) const {
    const AEEffectItem* item = FindEffect(*this, systemSound, effectType);
    return item && item->enabled;
}

bool CArgOutput::SetEffectEnabled(bool systemSound, int effectType, bool enabled) {
    AEEffectItem* item = FindEffect(*this, systemSound, effectType);
    if (item) {
        item->enabled = enabled;
    }
    return item != nullptr;
}

void CArgOutput::SetEffect(bool systemSound, int effectType, const AEArgHolder& args, bool atFront, bool enabled) {
    if (AEArgHolder* existing = GetEffectArg(systemSound, effectType)) {
        // The entry keeps its place and its switch; SetEffectEnabled() changes the latter.
        existing->Assign(args);
        return;
    }
    AEEffectList& effects = systemSound ? speakerEffects : micEffects;
    // The place decides when the effect is applied: type 7 put in front of 3 and 5 gives 7, 3, 5.
    // The insertion may move the items, so pointers from GetEffectArg() must be fetched again.
    effects.insert(atFront ? effects.begin() : effects.end(), {enabled, args, effectType});
}

AEArgHolder* CArgOutput::GetEffectArg(bool systemSound, int effectType) {
    AEEffectItem* item = FindEffect(*this, systemSound, effectType);
    return item ? &item->args : nullptr;
}

const AEArgHolder* CArgOutput::GetEffectArg(bool systemSound, int effectType) const {
    const AEEffectItem* item = FindEffect(*this, systemSound, effectType);
    return item ? &item->args : nullptr;
}

} // namespace mivo
