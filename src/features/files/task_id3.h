#pragma once

#include <filesystem>

#include "foundation/tasks/task.h"
#include "media/catalogue/format_catalogue.h"
#include "media/convert/converter.h"
#include "platform/messages/message.h"

namespace mivo {

/// Posted by CTaskId3 when it has run. wParam: its Result.
inline constexpr MessageId UM_ID3_DONE = 0x2F0B;

/// Gives a recording other tags. It writes a copy beside the file, which takes the file's place in one step once it is
/// complete and on disk. Whatever goes wrong before that, the recording is untouched.
class CTaskId3 final : public ITask {
public:
    enum class Result : std::intptr_t { Rewritten = 0, Cancelled = -1, Failed = -2 };

    CTaskId3(FormatId formatId, std::wstring path, MCMetadata tags, WindowHandle notifyWindow);

    bool Run() override;
    bool Cancel() override;

private:
    Result Rewrite();
    bool WriteCopy(const std::filesystem::path& file, const std::filesystem::path& copy);

    const FormatId formatId_;
    const std::wstring path_;
    const MCMetadata tags_;
    const WindowHandle notifyWindow_;
    MCConverter converter_;
};

} // namespace mivo
