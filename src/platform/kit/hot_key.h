#pragma once

#include <cstdint>
#include <string>

class QKeyCombination;

namespace mivo::SOUI {

/// A key combination as the settings keep it.
struct HotKey {
    static constexpr std::uint16_t kAlt = 1;
    static constexpr std::uint16_t kCtrl = 2;
    static constexpr std::uint16_t kShift = 4;

    /// A Windows virtual-key code; 0 for none.
    std::uint16_t key = 0;
    std::uint16_t modifiers = 0;

    bool operator==(const HotKey&) const = default;
};

/// "Ctrl+Shift+F2". Without a key just the modifiers, "Ctrl+"; without either, nothing.
std::wstring FormatHotkey(HotKey hotKey);

/// A key that has no virtual-key code, such as a modifier on its own, gives the key 0.
HotKey ToHotKey(QKeyCombination keys);

} // namespace mivo::SOUI
