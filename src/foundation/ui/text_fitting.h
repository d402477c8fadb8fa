#pragma once

#include <QSize>
#include <string>

/// Measures and shortens texts in the font of a kit window. Unless noted, the width to fit is that of the window's
/// content rectangle.
namespace mivo {

namespace SOUI {
class SWindow;
}

/// 0 x 0 for an empty text or no window.
QSize MeasureWindowText(const SOUI::SWindow* window, std::wstring_view text);

/// Keeps the file name and as much of the start as fits: "/home/me/.../take.mp3".
std::wstring CompactPathText(const SOUI::SWindow& window, const std::wstring& path);

/// "A long na...", fitted to the client rectangle; empty if not even one character fits.
std::wstring TruncateTextToWidth(const SOUI::SWindow& window, const std::wstring& text);

/// "A long na... .mp3"; empty if not even one character fits.
std::wstring TruncateNameKeepExtension(const SOUI::SWindow& window, const std::wstring& text);

/// "A lo...name"; empty if not even the ellipsis fits.
std::wstring MiddleEllipsisText(const std::wstring& text, const SOUI::SWindow& window);

} // namespace mivo
