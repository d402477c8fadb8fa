#pragma once

#include <deque>
#include <string>
#include <vector>

namespace mivo {

class CAdpaterFilelist;
class CDataFileList;

/// The recordings that have started and whose end has not been handled yet, one first file's path a line, oldest
/// first. The file outlives a killed program, so that the next start can list what that left behind. UI thread only.
class CUnfinishedRecordings {
public:
    /// Nothing is read or written here.
    explicit CUnfinishedRecordings(std::wstring journalPath);

    /// The paths that a killed run left in the file, oldest first. Call it before the first start. A file that can't be
    /// read gives none; lines that aren't absolute paths are skipped.
    std::vector<std::wstring> ReadLeftOver() const;
    /// Removes the file once what it named has been dealt with.
    bool RemoveLeftOver() const;
    /// Puts at the top of the list, which it saves, the files of the recordings that ReadLeftOver names which are not
    /// listed yet and hold sound, then removes the file. Returns how many it added. Call it before the first start.
    int ListLeftOver(CAdpaterFilelist& list, CDataFileList& store) const;

    /// Before a recording starts. `firstFile` is the full path that its first file asks for. False when the file
    /// could not be written; the recording goes ahead all the same.
    bool Started(const std::wstring& firstFile);
    /// As the end of the oldest recording that Started() noted is handled. Recordings run one at a time, and their
    /// ends come in the order of their starts.
    bool Finished();

    /// The files that a recording may have written from that first path, oldest first. The first file may have got a
    /// free name, which adds "(n)" to the title. Each split file is named for the time of the split, like the first
    /// one, so those in the same folder with the same extension and a time from the first file's on, and before that
    /// of `nextFirstFile` (the first file of the recording that followed) if there is one, are counted in.
    static std::vector<std::wstring> FindFilesOf(const std::wstring& firstFile, const std::wstring& nextFirstFile);
    /// Whether the file opens as media and holds at least one packet of sound. A killed recording may have written no
    /// more than its header, and an M4A file that was never finished doesn't open.
    static bool HoldsSound(const std::wstring& path);

private:
    bool Write() const;

    std::wstring path_;
    std::deque<std::wstring> running_;
};

} // namespace mivo
