#include "platform/kit/hot_key.h"

#include <QKeySequence>
#include <string_view>

namespace mivo::SOUI {
namespace {

/// Keys that are numbered consecutively in both schemes.
struct KeyRun {
    int virtualKey;
    int qtKey;
    int count = 1;
    bool keypad = false;
};

// The keypad comes first, since its characters are on the main keys too.
constexpr KeyRun kKeys[] = {
    {0x60, Qt::Key_0, 10, true}, {0x6A, Qt::Key_Asterisk, 6, true}, // * + , - . /
    {0x08, Qt::Key_Backspace},   {0x09, Qt::Key_Tab},
    {0x0D, Qt::Key_Return},      {0x0D, Qt::Key_Enter},
    {0x13, Qt::Key_Pause},       {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},       {0x21, Qt::Key_PageUp, 2},
    {0x23, Qt::Key_End},         {0x24, Qt::Key_Home},
    {0x25, Qt::Key_Left, 4},                                // Left, Up, Right, Down
    {0x2C, Qt::Key_Print},       {0x2D, Qt::Key_Insert, 2}, // Insert, Delete
    {0x30, Qt::Key_0, 10},       {0x41, Qt::Key_A, 26},
    {0x5D, Qt::Key_Menu},        {0x70, Qt::Key_F1, 24},
    {0x91, Qt::Key_ScrollLock},  {0xAD, Qt::Key_VolumeMute},
    {0xAE, Qt::Key_VolumeDown},  {0xAF, Qt::Key_VolumeUp},
    {0xB0, Qt::Key_MediaNext},   {0xB1, Qt::Key_MediaPrevious},
    {0xB2, Qt::Key_MediaStop},   {0xB3, Qt::Key_MediaPlay},
    {0xBA, Qt::Key_Semicolon},   {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma, 4},                                    // , - . /
    {0xC0, Qt::Key_QuoteLeft},   {0xDB, Qt::Key_BracketLeft, 3}, // left bracket, backslash, right bracket
    {0xDE, Qt::Key_Apostrophe},
};

struct Modifier {
    std::uint16_t flag;
    Qt::KeyboardModifier qtModifier;
    std::wstring_view prefix;
};

constexpr Modifier kModifiers[] = {
    {HotKey::kCtrl, Qt::ControlModifier, L"Ctrl+"},
    {HotKey::kShift, Qt::ShiftModifier, L"Shift+"},
    {HotKey::kAlt, Qt::AltModifier, L"Alt+"},
};

/// Qt names a key by what it types, and a virtual-key code by what it types without Shift.
int Unshifted(int qtKey) {
    constexpr std::u32string_view kShifted = U"~!@#$%^&*()_+{}|:\"<>?";
    constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
    const auto place = kShifted.find(static_cast<char32_t>(qtKey));
    return place == std::u32string_view::npos ? qtKey : kPlain[place];
}

std::wstring KeyName(int virtualKey) {
    for (const KeyRun& run : kKeys) {
        if (const int step = virtualKey - run.virtualKey; step >= 0 && step < run.count) {
            return (run.keypad ? L"Num " : L"") + QKeySequence(run.qtKey + step).toString().toStdWString();
        }
    }
    return {};
}

} // namespace

std::wstring FormatHotkey(HotKey hotKey) {
    std::wstring text;
    for (const Modifier& modifier : kModifiers) {
        if ((hotKey.modifiers & modifier.flag) != 0) {
            text += modifier.prefix;
        }
    }
    return text + KeyName(hotKey.key);
}

HotKey ToHotKey(QKeyCombination keys) {
    HotKey hotKey;
    for (const Modifier& modifier : kModifiers) {
        if (keys.keyboardModifiers().testFlag(modifier.qtModifier)) {
            hotKey.modifiers |= modifier.flag;
        }
    }
    const bool onKeypad = keys.keyboardModifiers().testFlag(Qt::KeypadModifier);
    const int qtKey = onKeypad ? keys.key() : Unshifted(keys.key());
    for (const KeyRun& run : kKeys) {
        if (const int step = qtKey - run.qtKey; step >= 0 && step < run.count && (onKeypad || !run.keypad)) {
            hotKey.key = static_cast<std::uint16_t>(run.virtualKey + step);
            break;
        }
    }
    return hotKey;
}

} // namespace mivo::SOUI
