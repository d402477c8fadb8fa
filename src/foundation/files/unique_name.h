#pragma once

#include <string>

namespace mivo {

/// Claims a free name by creating it as an empty file, so no other thread or process can get the same one. For a taken
/// "a.mp3" it tries "a(0).mp3", "a(1).mp3" and so on; with the suffix, "a_convert.mp3", "a_convert(0).mp3" and so on.
/// Where no file can be created, the name is returned all the same.
std::wstring MakeUniqueConvertFileName(const std::wstring& path, bool addSuffix);

/// The same with the suffix "_mivoAudio", but nothing is created.
std::wstring MakeUniqueFileName(const std::wstring& path, bool addSuffix = true);

} // namespace mivo
