#pragma once

#include "platform/effects/effect_args.h"

namespace mivo {

/// Owns one argument set of the effect library, as a value: every copy has a set of its own.
class AEArgHolder {
public:
    AEArgHolder();
    AEArgHolder(const AEArgHolder& other);
    AEArgHolder(AEArgHolder&&) noexcept = default;
    AEArgHolder& operator=(const AEArgHolder& other);
    AEArgHolder& operator=(AEArgHolder&&) noexcept = default;

    /// Merges the other holder's values into this one's, where assignment replaces them.
    void Assign(const AEArgHolder& other);

    /// Null only after a move.
    RAE::IAEArg* Get() { return args_.get(); }
    const RAE::IAEArg* Get() const { return args_.get(); }

private:
    RAE::ArgPtr args_;
};

/// One effect of a conversion.
struct MCEffectEntry {
    int type = 0; ///< RAE::AEEffectType
    AEArgHolder args;
};

} // namespace mivo
