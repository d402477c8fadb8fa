#pragma once

#include <QColor>
#include <QFont>
#include <QKeyCombination>
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Attribute values. Each parser answers false for a bad value and then leaves its target alone.
namespace mivo::SOUI {

class SSkin;
using SkinPtr = std::shared_ptr<const SSkin>;

std::string_view Trimmed(std::string_view text);

/// Splits at `separator` and trims the blanks around each piece.
std::vector<std::string_view> SplitValue(std::string_view text, char separator = ',');

bool ParseValue(std::string_view text, int& value);    ///< Decimal or "0x" hexadecimal, with or without "dp".
bool ParseValue(std::string_view text, double& value); ///< Always with a decimal point, whatever the locale.
bool ParseValue(std::string_view text, bool& value);   ///< Anything but "0" and "false" is true.
bool ParseValue(std::string_view text, std::string& value);
bool ParseValue(std::string_view text, QColor& value);          ///< "#RRGGBB", "#RRGGBBAA", "@color/name", "none".
bool ParseValue(std::string_view text, QSize& value);           ///< "width,height".
bool ParseValue(std::string_view text, QPoint& value);          ///< "x,y".
bool ParseValue(std::string_view text, QMargins& value);        ///< "all", "x,y" or "left,top,right,bottom".
bool ParseValue(std::string_view text, QFont& value);           ///< "size:14,bold:1"; changes only what it names.
bool ParseValue(std::string_view text, SkinPtr& value);         ///< A skin's name; empty for none.
bool ParseValue(std::string_view text, QKeyCombination& value); ///< "ctrl+shift+f1", "enter", "esc".

/// One of a fixed set of words, compared exactly.
template <class T>
bool ParseChoice(std::string_view text, T& value, std::initializer_list<std::pair<std::string_view, T>> choices) {
    for (const auto& [word, meaning] : choices) {
        if (word == text) {
            value = meaning;
            return true;
        }
    }
    return false;
}

/// "left", "center" or "right" across (`axis` Qt::AlignHorizontal_Mask), or "top", "center" or "bottom" along; the
/// other axis of `alignment` is kept.
bool ParseAlignment(std::string_view text, Qt::Alignment& alignment, Qt::Alignment axis);

/// A text as layouts and translation tables write it: "@string/name" is looked up, and \n is a line feed.
std::wstring ResolveText(std::string_view text);

} // namespace mivo::SOUI
