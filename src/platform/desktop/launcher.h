#pragma once

#include <string>
#include <system_error>
#include <vector>

/// Handing files, folders and addresses to other programs of the user's desktop. No shell is ever involved, and no
/// call waits for the program that it starts.
namespace mivo::desktop {

/// Starts a program that may outlive this one. A name without a slash is looked up in PATH. Returns why it could not
/// be started, or no error.
std::error_code StartDetached(const std::wstring& program, const std::vector<std::wstring>& arguments = {});

/// Opens a file in its default program, or a folder in the file manager.
bool OpenPath(const std::wstring& path);

/// Opens an http or https address in the browser. Addresses come from settings and web pages, so every other kind is
/// refused: the desktop would run or open whatever it names.
bool OpenWebAddress(const std::wstring& address);

/// Shows the file's folder with the file selected; just the folder where no file manager can select. UI thread.
void ShowInFolder(const std::wstring& path);

enum class SoundSettingsPage { Playback, Recording };

/// Opens the desktop's own sound settings, else pavucontrol.
bool OpenSoundSettings(SoundSettingsPage page);

} // namespace mivo::desktop
