/*
 * Looks an error code up in a small table of the user's texts and, for a code that isn't there,
 * falls back on FFmpeg's own message.
 */
#include "recording/output/recorder_errors.h"

#include <algorithm>

#include "foundation/text/encoding.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {
namespace {

struct ErrorText {
    int code;
    const wchar_t* text;
};

// An entry wins over FFmpeg's text for the same number: -22, which is also AVERROR(EINVAL), gives
// the one here.
constexpr ErrorText kErrorTexts[] = {
    {0, L""},
    {kErrorOpenDevice, L"无法打开设备"},
    {kErrorCreateFile, L"创建文件失败，参数有误"},
    {kErrorOpenEncoder, L"打开编码器失败"},
    {kErrorNoEncoder, L"编码器找不到"},
    {kErrorEncodeParameters, L"编码参数有误"},
    {kErrorChainInit, L"特效器链初始化异常"},
    {kErrorChainReset, L"特效器链重置异常"},
    {kErrorEffectStart, L"特效器启动异常"},
    {kErrorDiskFull, L"磁盘空间不足"},
    {kErrorNoEncoderContext, L"编码器上下文异常"},
};

} // namespace

std::wstring RecorderErrorText(int code) {
    const auto* entry = std::ranges::find(kErrorTexts, code, &ErrorText::code);
    return entry != std::end(kErrorTexts) ? entry->text : Utf8ToWide(FfmpegErrorText(code));
}

} // namespace mivo
