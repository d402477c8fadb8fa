/*
 * Shortens texts by measuring candidates in the window's own font and text format. Each public
 * function first returns a text that already fits, then chooses which part to give up: the end,
 * the folders, the name before the extension, or the middle. All but the middle variant hand the
 * cutting to LongestFit, which adds characters until the result is too wide.
 */
#include "foundation/ui/text_fitting.h"

#include "platform/kit/window.h"

namespace mivo {
namespace {

const std::wstring kEllipsis = L"...";

int WidthOf(const SOUI::SWindow& window, std::wstring_view text) {
    return MeasureWindowText(&window, text).width();
}

/// The longest start of `text`, followed by `tail`, that fits; empty if there is none.
std::wstring LongestFit(const SOUI::SWindow& window, std::wstring_view text, const std::wstring& tail, int width) {
    std::wstring best;
    for (size_t length = 1; length <= text.size(); ++length) {
        // The tail is measured together with the start, so the limit holds for the whole result.
        // If one character plus the tail is too wide, the result is empty even where the tail
        // alone would fit.
        std::wstring candidate = std::wstring(text.substr(0, length)) + tail;
        if (WidthOf(window, candidate) > width) {
            break;
        }
        best = std::move(candidate);
    }
    return best;
}

} // namespace

QSize MeasureWindowText(const SOUI::SWindow* window, std::wstring_view text) {
    if (!window) {
        return {0, 0};
    }
    return SOUI::MeasureText(SOUI::ToQString(text), window->font(), window->GetStyle().textFormat, SOUI::kUnbounded);
}

std::wstring CompactPathText(const SOUI::SWindow& window, const std::wstring& path) {
    const int width = window.GetContentRect().width();
    if (path.empty() || WidthOf(window, path) <= width) {
        return path;
    }
    const size_t slash = path.rfind(L'/');
    if (slash == path.npos) {
        return LongestFit(window, path, kEllipsis, width);
    }
    const std::wstring shortest = kEllipsis + path.substr(slash);
    if (WidthOf(window, shortest) > width) {
        // Even the file name is too long, so its end is cut as well, as in ".../ta...".
        return LongestFit(window, shortest, kEllipsis, width);
    }
    const std::wstring compacted = LongestFit(window, path.substr(0, slash), shortest, width);
    // Nothing of the folders fits, or the path's only slash is its first character. The short form
    // was measured above and does fit.
    return compacted.empty() ? shortest : compacted;
}

std::wstring TruncateTextToWidth(const SOUI::SWindow& window, const std::wstring& text) {
    const int width = window.GetClientRect().width();
    // A text exactly as wide as the rectangle is shortened too. Leaving out its last character
    // below ensures that the ellipsis replaces something.
    if (text.empty() || WidthOf(window, text) < width) {
        return text;
    }
    return LongestFit(window, text.substr(0, text.size() - 1), kEllipsis, width);
}

std::wstring TruncateNameKeepExtension(const SOUI::SWindow& window, const std::wstring& text) {
    const int width = window.GetContentRect().width();
    if (WidthOf(window, text) <= width) {
        return text;
    }
    const size_t point = text.rfind(L'.');
    if (point == text.npos) {
        return TruncateTextToWidth(window, text);
    }
    // The point stays with the extension, so "A long name.mp3" gets the tail "... .mp3".
    return LongestFit(window, text.substr(0, point), kEllipsis + L' ' + text.substr(point), width);
}

std::wstring MiddleEllipsisText(const std::wstring& text, const SOUI::SWindow& window) {
    const int width = window.GetContentRect().width();
    if (WidthOf(window, text) < width) {
        return text;
    }
    const int spare = width - WidthOf(window, kEllipsis);
    if (spare < 0) {
        return {};
    }
    // Each search receives its own copy of this lambda, so both counts start at 0. With a width of
    // 100, an ellipsis of 10 and characters of 10, each side may use 45 and keeps 4 characters.
    const auto pastHalf = [&, used = 0](wchar_t character) mutable {
        return (used += WidthOf(window, {&character, 1})) > spare / 2;
    };
    const auto headEnd = std::find_if(text.begin(), text.end(), pastHalf);
    // base() turns the reverse position into the one just after the rejected character, which is
    // where the tail begins.
    const auto tailStart = std::find_if(text.rbegin(), text.rend(), pastHalf).base();
    return std::wstring(text.begin(), headEnd) + kEllipsis + std::wstring(tailStart, text.end());
}

} // namespace mivo
