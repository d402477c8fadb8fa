/*
 * Asks the MediaInfo library, loaded at run time, for durations and bit rates. The public
 * functions go through Query(), which opens the file, reads one field as text and closes it again;
 * the text is then converted to a number. Without the library the text is simply empty, so the
 * program runs without it being installed.
 */
#include "media/probe/media_info.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <memory>
#include <optional>

#include "foundation/text/encoding.h"
#include "foundation/text/numbers.h"
#include "platform/os/file_descriptor.h"

namespace mivo {
namespace {

constexpr char kLibraryName[] = "libmediainfo.so.0";
constexpr int kInfoName = 0;
constexpr int kInfoText = 1;

// The values cross the C interface as plain ints, so they have to keep the library's numbering.
enum class StreamKind : int { General = 0, Video = 1, Audio = 2 };

/// The entry points of the library's C interface.
struct Library {
    // dlsym checks no types: these signatures must agree with the library's by hand.
    void* (*create)();
    std::size_t (*open)(void* handle, const wchar_t* path);
    const wchar_t* (*get)(void* handle, StreamKind kind, std::size_t stream, const wchar_t* field, int infoKind,
                          int searchKind);
    void (*close)(void* handle);
    void (*destroy)(void* handle);
};

template <class Function>
bool Resolve(void* module, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(dlsym(module, name));
    return function != nullptr;
}

/// A library that loads stays loaded until the process ends.
std::optional<Library> Load() {
    void* module = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return std::nullopt;
    }
    Library library{};
    if (Resolve(module, "MediaInfo_New", library.create) && Resolve(module, "MediaInfo_Open", library.open) &&
        Resolve(module, "MediaInfo_Get", library.get) && Resolve(module, "MediaInfo_Close", library.close) &&
        Resolve(module, "MediaInfo_Delete", library.destroy)) {
        return library;
    }
    // A library that lacks one of the functions is treated like one that is absent.
    dlclose(module);
    return std::nullopt;
}

std::wstring Query(const std::wstring& path, StreamKind kind, const wchar_t* field) {
    // Loaded by the first query, and a failure is remembered too, so it isn't tried again.
    static const std::optional<Library> library = Load();
    // Has to stay open until the library is done, because the path under /proc/self/fd exists only
    // as long as the descriptor.
    const os::FileDescriptor file(::open(WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!library || !file) {
        return {};
    }
    const std::unique_ptr<void, void (*)(void*)> handle(library->create(), library->destroy);
    // The library narrows a path by the locale, which loses Chinese names, and takes some paths for URLs.
    library->open(handle.get(), (L"/proc/self/fd/" + std::to_wstring(file.Get())).c_str());
    const wchar_t* answer = library->get(handle.get(), kind, 0, field, kInfoText, kInfoName);
    // Copied before the close, since the answer points into memory of the library.
    std::wstring text = answer != nullptr ? answer : L"";
    library->close(handle.get());
    return text;
}

/// Removes the number before the first colon, and the colon. Without a colon: 0, and the text stays.
double TakeField(std::wstring& text) {
    const std::size_t colon = text.find(L':');
    if (colon == std::wstring::npos) {
        return 0;
    }
    const double value = ParseDouble(text.substr(0, colon));
    text.erase(0, colon + 1);
    return value;
}

} // namespace

double MediaInfoGetDuration(const std::wstring& path) {
    return ParseDurationText(Query(path, StreamKind::General, L"Duration/String3"));
}

double MediaInfoGetAudioBitRate(const std::wstring& path) {
    // Turns bit/s into kbit/s and keeps the fraction: 128500 gives 128.5.
    return static_cast<double>(ParseInt64(Query(path, StreamKind::Audio, L"BitRate"))) / 1000.0;
}

int MediaInfoGetVideoBitRate(const std::wstring& path) {
    // Integer division drops the fraction here: 128500 gives 128.
    return static_cast<int>(ParseInt64(Query(path, StreamKind::Video, L"BitRate")) / 1000);
}

// Takes the fields from left to right: "00:03:25.120" gives 0 hours, 3 minutes and 25.12 seconds,
// so 205.12. The number before the first colon always counts as hours, so a text with minutes
// needs the hours in front; one without colons is read as seconds.
double ParseDurationText(std::wstring text) {
    const double hours = TakeField(text);
    const double minutes = TakeField(text);
    return hours * 3600 + minutes * 60 + ParseDouble(text);
}

} // namespace mivo
