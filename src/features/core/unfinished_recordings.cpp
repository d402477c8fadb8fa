#include "features/core/unfinished_recordings.h"

#include <algorithm>
#include <filesystem>
#include <ranges>
#include <string_view>
#include <tuple>

#include "features/files/adpater_filelist.h"
#include "features/files/data_file_list.h"
#include "foundation/files/file_contents.h"
#include "foundation/files/paths.h"
#include "foundation/text/encoding.h"
#include "media/probe/demuxer.h"

namespace mivo {
namespace {

/// Recordings run one at a time, so a journal that is whole holds one or two lines. More than this is not ours.
constexpr std::size_t kMaxLines = 16;

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

/// True for "", "(0)" and "(0)(12)": what free names add to a title.
bool IsFreeNameSuffix(std::wstring_view rest) {
    while (!rest.empty()) {
        const std::size_t close = rest.find(L')');
        if (rest.front() != L'(' || close == std::wstring_view::npos || close < 2 ||
            !std::ranges::all_of(rest.substr(1, close - 1), IsDigit)) {
            return false;
        }
        rest.remove_prefix(close + 1);
    }
    return true;
}

/// The title without the groups of a free name: "2025-06-01__07-05-03-0045(0).mp3" gives "2025-06-01__07-05-03-0045".
/// Empty when the file has another extension.
std::wstring_view BaseTitle(std::wstring_view name, std::wstring_view extension) {
    if (!name.ends_with(extension) || name.size() == extension.size()) {
        return {};
    }
    const std::wstring_view title = name.substr(0, name.size() - extension.size());
    const std::wstring_view base = title.substr(0, title.find(L'('));
    return IsFreeNameSuffix(title.substr(base.size())) ? base : std::wstring_view{};
}

/// Two names of times in the same form, whose order is that of the texts: the same length, digits in the same places
/// and the same characters in between.
bool HaveTheSameForm(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::ranges::equal(a, b, [](wchar_t x, wchar_t y) { return IsDigit(x) ? IsDigit(y) : x == y; });
}

/// Whether a file of that base title belongs to the recording that started with `first` and ended before `next`.
bool Belongs(std::wstring_view base, std::wstring_view first, std::wstring_view next) {
    if (base == first) {
        return true;
    }
    return !base.empty() && std::ranges::any_of(first, IsDigit) && HaveTheSameForm(base, first) && base > first &&
           (next.empty() || !HaveTheSameForm(next, first) || base < next);
}

} // namespace

CUnfinishedRecordings::CUnfinishedRecordings(std::wstring journalPath) : path_(std::move(journalPath)) {}

std::vector<std::wstring> CUnfinishedRecordings::ReadLeftOver() const {
    std::string bytes;
    ReadFileBytes(path_, bytes);

    std::vector<std::wstring> paths;
    for (const auto& piece : bytes | std::views::split('\n') | std::views::take(kMaxLines)) {
        std::string_view line(piece.begin(), piece.end());
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        std::wstring path = Utf8ToWide(line);
        if (path.starts_with(L'/') && !GetFileNameOfPath(path).empty()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

int CUnfinishedRecordings::ListLeftOver(CAdpaterFilelist& list, CDataFileList& store) const {
    const std::vector<CRecordFileInfo>& listed = store.GetRecords();
    const std::vector<std::wstring> firstFiles = ReadLeftOver();
    int added = 0;
    for (std::size_t i = 0; i < firstFiles.size(); ++i) {
        const std::wstring next = i + 1 < firstFiles.size() ? firstFiles[i + 1] : L"";
        for (const std::wstring& file : FindFilesOf(firstFiles[i], next)) {
            if (std::ranges::none_of(listed, [&](const CRecordFileInfo& entry) { return entry.FilePath == file; }) &&
                HoldsSound(file) && list.AddFile(file)) {
                ++added;
            }
        }
    }
    // Saved before the file that named them goes, so that another kill doesn't lose them again.
    if (added > 0) {
        store.Save();
    }
    RemoveLeftOver();
    return added;
}

bool CUnfinishedRecordings::Started(const std::wstring& firstFile) {
    running_.push_back(firstFile);
    return Write();
}

bool CUnfinishedRecordings::Finished() {
    if (!running_.empty()) {
        running_.pop_front();
    }
    return Write();
}

bool CUnfinishedRecordings::RemoveLeftOver() const {
    std::error_code error;
    std::filesystem::remove(ToPath(path_), error);
    return !error;
}

bool CUnfinishedRecordings::Write() const {
    if (running_.empty()) {
        return RemoveLeftOver();
    }
    std::string text;
    for (const std::wstring& path : running_) {
        // A line break in a name would split it into two lines that name nothing.
        if (path.find(L'\n') == std::wstring::npos) {
            text += WideToUtf8(path) + '\n';
        }
    }
    return WriteWholeFile(path_, text.data(), text.size());
}

std::vector<std::wstring> CUnfinishedRecordings::FindFilesOf(const std::wstring& firstFile,
                                                             const std::wstring& nextFirstFile) {
    const std::wstring folder = GetFolderOfPath(firstFile);
    const std::wstring extension = GetPathExtension(firstFile);
    const std::wstring first(BaseTitle(GetFileNameOfPath(firstFile), extension));
    const std::wstring next(BaseTitle(GetFileNameOfPath(nextFirstFile), GetPathExtension(nextFirstFile)));
    if (first.empty()) {
        return {};
    }
    std::vector<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ToPath(folder), error)) {
        std::wstring name = FromPath(entry.path().filename());
        std::error_code unreadable;
        if (entry.is_regular_file(unreadable) && Belongs(BaseTitle(name, extension), first, next)) {
            names.push_back(std::move(name));
        }
    }
    // In the order of the times in the names, and of the free names made for one time.
    std::ranges::sort(names, [&](const std::wstring& a, const std::wstring& b) {
        return std::tuple(BaseTitle(a, extension), a.size(), a) < std::tuple(BaseTitle(b, extension), b.size(), b);
    });
    std::vector<std::wstring> paths;
    for (const std::wstring& name : names) {
        paths.push_back(folder + name);
    }
    return paths;
}

bool CUnfinishedRecordings::HoldsSound(const std::wstring& path) {
    MCDeMuxerBase demuxer;
    const AVStream* sound =
        demuxer.InitDeMuxer(WideToUtf8(path).c_str()) < 0 ? nullptr : demuxer.GetStream(AVMEDIA_TYPE_AUDIO);
    const PacketPtr packet(av_packet_alloc());
    if (sound == nullptr || packet == nullptr) {
        return false;
    }
    while (demuxer.GetStreamPacket(*packet) == 0) {
        if (packet->stream_index == sound->index && packet->size > 0) {
            return true;
        }
    }
    return false;
}

} // namespace mivo
