/*
 * Turns the text of attributes into typed values. Numbers go through ParseWhole, and sizes, points
 * and margins are lists of them. A parser that returns false leaves its target as it was, so a
 * caller can keep a default there. References by "@color/" and "@string/" are looked up in the
 * application's UI definition, so the application must exist by then.
 */
#include "platform/kit/values.h"

#include <QKeySequence>
#include <charconv>

#include "platform/kit/application.h"
#include "platform/kit/diagnostics.h"
#include "platform/kit/skin.h"
#include "platform/kit/text.h"

namespace mivo::SOUI {
namespace {

constexpr std::string_view kColorPrefix = "@color/";
constexpr std::string_view kStringPrefix = "@string/";

template <class T, class... Base>
bool ParseWhole(std::string_view text, T& value, Base... base) {
    // Parsed into a local first, so that a number that is out of range or has characters after it
    // doesn't touch `value`. `base` is a pack because from_chars takes no base for a double.
    T parsed{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed, base...);
    if (error != std::errc() || stop != end) {
        return false;
    }
    value = parsed;
    return true;
}

/// Empty unless every piece is an integer.
std::vector<int> ParseIntegers(std::string_view text) {
    std::vector<int> numbers;
    for (const std::string_view piece : SplitValue(text)) {
        // One bad piece discards the whole list. Empty text is one empty piece, so it also gives
        // an empty list, a count that no caller accepts.
        if (!ParseValue(piece, numbers.emplace_back())) {
            return {};
        }
    }
    return numbers;
}

template <class Pair>
bool ParsePair(std::string_view text, Pair& value) {
    const std::vector<int> numbers = ParseIntegers(text);
    if (numbers.size() == 2) {
        value = Pair(numbers[0], numbers[1]);
    }
    return numbers.size() == 2;
}

bool ApplyFontProperty(std::string_view key, std::string_view text, QFont& font) {
    if (key == "face") {
        font.setFamily(ToQString(text));
        return true;
    }
    int number = 0;
    if (!ParseValue(text, number)) {
        return false;
    }
    // A size of 0 or less matches no branch and ends in the refusal below, like an unknown key.
    if (key == "size" && number > 0) {
        font.setPixelSize(number);
    } else if (key == "bold") {
        font.setBold(number != 0);
    } else if (key == "underline") {
        font.setUnderline(number != 0);
    } else {
        return false;
    }
    return true;
}

} // namespace

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    // A character that isn't blank exists here, so the second search can't fail. For " a b " it
    // finds 3, and 3 - 1 + 1 keeps "a b".
    return first == text.npos ? std::string_view() : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string_view> SplitValue(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // There is always one piece more than there are separators, and pieces may be empty. They are
    // views into the caller's text and must not outlive it.
    for (size_t end = text.find(separator); end != text.npos; end = text.find(separator)) {
        pieces.push_back(Trimmed(text.substr(0, end)));
        text.remove_prefix(end + 1);
    }
    pieces.push_back(Trimmed(text));
    return pieces;
}

bool ParseValue(std::string_view text, int& value) {
    text = Trimmed(text);
    if (text.ends_with("dp")) {
        // The unit has no effect on the number: "12dp" is 12, and "0x10" is 16. Blanks are trimmed
        // before the suffix is removed, so "12 dp" is refused.
        text.remove_suffix(2);
    }
    return text.starts_with("0x") ? ParseWhole(text.substr(2), value, 16) : ParseWhole(text, value);
}

bool ParseValue(std::string_view text, double& value) {
    return ParseWhole(Trimmed(text), value);
}

bool ParseValue(std::string_view text, bool& value) {
    // Anything but "0" and "false", in upper or lower case, counts as true, even empty text. This
    // parser can't fail.
    value = text != "0" && FoldCase(text) != "false";
    return true;
}

bool ParseValue(std::string_view text, std::string& value) {
    value = text;
    return true;
}

bool ParseValue(std::string_view text, QColor& value) {
    if (text.starts_with(kColorPrefix)) {
        // The name is looked up once. An unknown one becomes empty text, and a value that is
        // itself a reference isn't followed; both fail the check for '#'.
        text = SApplication::Instance().GetUiDef().colors.Find(text.substr(kColorPrefix.size())).value_or("");
    }
    if (text == "none") {
        value = Qt::transparent;
        return true;
    }
    const bool hasAlpha = text.size() == 9;
    QRgb digits = 0;
    if (!text.starts_with('#') || (text.size() != 7 && !hasAlpha) || !ParseWhole(text.substr(1), digits, 16)) {
        return false;
    }
    // Alpha comes last in the text: "#11223380" gives the colour 0x112233 and an alpha of 0x80, or
    // 128. Without it the colour is opaque.
    value = QColor::fromRgb(hasAlpha ? digits >> 8 : digits);
    value.setAlpha(hasAlpha ? static_cast<int>(digits & 0xFF) : 0xFF);
    return true;
}

bool ParseValue(std::string_view text, QSize& value) {
    return ParsePair(text, value);
}

bool ParseValue(std::string_view text, QPoint& value) {
    return ParsePair(text, value);
}

bool ParseValue(std::string_view text, QMargins& value) {
    const std::vector<int> sides = ParseIntegers(text);
    const size_t count = sides.size();
    if (count != 1 && count != 2 && count != 4) {
        return false;
    }
    // The order is left, top, right, bottom. One number serves all sides; with two, the indexes 0,
    // 1, 0, 1 give the first to left and right and the second to top and bottom.
    value = {sides[0], sides[1 % count], sides[2 % count], sides[3 % count]};
    return true;
}

bool ParseValue(std::string_view text, QFont& value) {
    // Works on a copy, so that a bad property late in the list doesn't leave the font half
    // changed. Properties that aren't named keep their values.
    QFont font = value;
    for (const std::string_view property : SplitValue(text)) {
        const auto pair = SplitValue(property, ':');
        if (pair.size() != 2 || !ApplyFontProperty(pair[0], pair[1], font)) {
            return false;
        }
    }
    value = font;
    return true;
}

bool ParseValue(std::string_view text, SkinPtr& value) {
    // Empty text is valid and removes the skin; only a name that isn't found is a failure.
    SkinPtr skin = text.empty() ? nullptr : GetSkin(text);
    if (!skin && !text.empty()) {
        return false;
    }
    value = std::move(skin);
    return true;
}

bool ParseValue(std::string_view text, QKeyCombination& value) {
    const QKeySequence keys = QKeySequence::fromString(ToQString(text), QKeySequence::PortableText);
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown) {
        return false;
    }
    // The Enter key of the keypad is stored as Return, so both spellings give the same
    // combination. A sequence of several combinations is refused above.
    value = keys[0].key() == Qt::Key_Enter ? QKeyCombination(keys[0].keyboardModifiers(), Qt::Key_Return) : keys[0];
    return true;
}

std::wstring ResolveText(std::string_view text) {
    if (text.starts_with(kStringPrefix)) {
        if (const auto found = SApplication::Instance().GetUiDef().strings.Find(text.substr(kStringPrefix.size()))) {
            text = *found;
        } else {
            // The reference itself is then shown as the text, which makes the missing name visible
            // on screen.
            ReportProblem({"unknown string ", text});
        }
    }
    // A backslash followed by "n" becomes a line feed. This comes after the lookup, so it works in
    // named strings too.
    return ToQString(text).replace(QLatin1String("\\n"), QLatin1String("\n")).toStdWString();
}

bool ParseAlignment(std::string_view text, Qt::Alignment& alignment, Qt::Alignment axis) {
    const bool horizontal = axis == Qt::AlignHorizontal_Mask;
    Qt::AlignmentFlag flag{};
    if (!ParseChoice(text, flag,
                     {{horizontal ? "left" : "top", horizontal ? Qt::AlignLeft : Qt::AlignTop},
                      {"center", horizontal ? Qt::AlignHCenter : Qt::AlignVCenter},
                      {horizontal ? "right" : "bottom", horizontal ? Qt::AlignRight : Qt::AlignBottom}})) {
        return false;
    }
    // Only the bits of this axis are replaced: "right" turns left and vertically centred into
    // right and vertically centred.
    alignment = (alignment & ~axis) | flag;
    return true;
}

} // namespace mivo::SOUI
