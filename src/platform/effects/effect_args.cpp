/*
 * Keeps integers, floats and texts in one map and converts between the two kinds of number on
 * reading, so a numeric getter looks for the other kind first and then for its own.
 */
#include "platform/effects/effect_args.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace mivo::RAE {

// A value of another type gives null just as a missing key does.
template <class T>
const T* IAEArg::Find(std::string_view key) const {
    const auto entry = values_.find(key);
    return entry == values_.end() ? nullptr : std::get_if<T>(&entry->second);
}

void IAEArg::Set(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
}

void IAEArg::CopyFrom(const IAEArg& other) {
    for (const auto& [key, value] : other.values_) {
        Set(key, value);
    }
}

float IAEArg::GetFloat(std::string_view key, float fallback) const {
    if (const auto* integer = Find<std::int64_t>(key)) {
        return static_cast<float>(*integer);
    }
    const auto* real = Find<float>(key);
    return real ? *real : fallback;
}

std::int64_t IAEArg::GetInt64(std::string_view key, std::int64_t fallback) const {
    if (const auto* real = Find<float>(key)) {
        // Halves round away from zero, so 2.5 reads as 3 and -2.5 as -3; infinity and NaN give the
        // fallback.
        return std::isfinite(*real) ? std::llround(*real) : fallback;
    }
    const auto* integer = Find<std::int64_t>(key);
    return integer ? *integer : fallback;
}

int IAEArg::GetInt(std::string_view key, int fallback) const {
    // Clamped rather than wrapped: 3000000000 reads as 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(GetInt64(key, fallback), INT_MIN, INT_MAX));
}

std::string IAEArg::GetText(std::string_view key) const {
    const auto* text = Find<std::string>(key);
    return text ? *text : std::string();
}

ArgPtr __gnrArg() {
    return std::make_unique<IAEArg>();
}

void __releaseArg(ArgPtr& args) {
    args.reset();
}

} // namespace mivo::RAE
