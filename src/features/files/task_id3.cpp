/*
 * Rewrites a recording with other tags by converting it into a copy beside it and swapping the
 * two. Run does the work and posts the result to the window, whatever it is, while Cancel, called
 * from another thread, only signals the converter.
 */
#include "features/files/task_id3.h"

#include "foundation/files/unique_name.h"
#include "foundation/text/encoding.h"
#include "media/probe/media_probe.h"
#include "platform/messages/messages.h"
#include "platform/os/file_io.h"

namespace mivo {

namespace fs = std::filesystem;

CTaskId3::CTaskId3(FormatId formatId, std::wstring path, MCMetadata tags, WindowHandle notifyWindow)
    : formatId_(formatId), path_(std::move(path)), tags_(std::move(tags)), notifyWindow_(notifyWindow) {}

bool CTaskId3::Run() {
    const Result result = Rewrite();
    PostMessage(notifyWindow_, {.id = UM_ID3_DONE, .wParam = static_cast<std::uintptr_t>(result)});
    return result == Result::Rewritten;
}

bool CTaskId3::Cancel() {
    converter_.Cancel();
    return false;
}

CTaskId3::Result CTaskId3::Rewrite() {
    std::error_code error;
    const fs::path file = fs::canonical(ToPath(path_), error); // A symbolic link stays one.
    if (error) {
        return Result::Failed;
    }
    const fs::path copy = ToPath(MakeUniqueConvertFileName(FromPath(file), /*addSuffix=*/false));
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, error); // The recording may be private.
    // A cancel counts until this check. One that comes during the replacement doesn't undo it, and
    // the result is still Rewritten.
    if (WriteCopy(file, copy) && !converter_.IsCancelled() && os::ReplaceWithSibling(file, copy)) {
        return Result::Rewritten;
    }
    // A failure to remove the copy doesn't change the result.
    fs::remove(copy, error);
    return converter_.IsCancelled() ? Result::Cancelled : Result::Failed;
}

bool CTaskId3::WriteCopy(const fs::path& file, const fs::path& copy) {
    MCConvertOption options;
    options.tags = tags_;
    // Only this format names its muxer; for the others the option keeps its default.
    if (formatId_ == kFormatM4r) {
        options.muxerName = "ipod";
    }
    if (converter_.Convert(file, copy, &options) != 0) {
        return false;
    }
    // A conversion that reports success isn't enough: the copy must open and have sound before it
    // may replace the recording.
    const auto written = MCMediaProbe().Open(copy.string());
    return written && written->hasAudio;
}

} // namespace mivo
