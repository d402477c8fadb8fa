/*
 * Translates FFmpeg and system error codes into texts for the user and records them together with
 * the place of failure. Check() is the filter in front of SetError(): it lets success and the two
 * flow signals of FFmpeg pass, and hands the rest on to be stored. A recorded error stays until
 * another one replaces it or the owner resets the object.
 */
#include "media/probe/error_info.h"

#include <algorithm>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace mivo {
namespace {

// The message is a view of a string literal, so the rows own nothing and the table can be built at
// compile time.
struct ErrorText {
    int code;
    std::string_view message;
};

/// The first row with a code counts.
constexpr ErrorText kErrorTexts[] = {
    {AVERROR_BSF_NOT_FOUND, "未找到相关比特流处理器"},
    {AVERROR_BUG, "未知内部错误"},
    {AVERROR_BUG2, "未知内部错误"},
    {AVERROR_BUFFER_TOO_SMALL, "缓冲区过小"},
    {AVERROR_DECODER_NOT_FOUND, "未找到解码器"},
    {AVERROR_DEMUXER_NOT_FOUND, "未找到解封装器"},
    {AVERROR_ENCODER_NOT_FOUND, "未找到编码器"},
    {AVERROR_EOF, "文件读取已结束"},
    {AVERROR_EXIT, "接收到退出请求"},
    {AVERROR_EXTERNAL, "外部库异常(请调低输出参数比特率、分辨率等重试)"},
    {AVERROR_FILTER_NOT_FOUND, "未找到过滤器"},
    {AVERROR_INPUT_CHANGED, "输入内容变更"},
    {AVERROR_INVALIDDATA, "检测到无效数据输入(检测输入文件)"},
    {AVERROR_MUXER_NOT_FOUND, "未找到封装器"},
    {AVERROR_OPTION_NOT_FOUND, "参数设置不合理"},
    {AVERROR_OUTPUT_CHANGED, "输出内容变更"},
    {AVERROR_PATCHWELCOME, "未被完美实现，欢迎您到ffmpeg的类库中实现"},
    {AVERROR_PROTOCOL_NOT_FOUND, "未实现的传输控制协议"},
    {AVERROR_STREAM_NOT_FOUND, "未找到对应流"},
    {AVERROR_UNKNOWN, "发生未知错误"},
    {AVERROR_EXPERIMENTAL, "实验性内容出错"},
    {AVERROR_INPUT_CHANGED | AVERROR_OUTPUT_CHANGED, "输出与输出发生变更"},
    {AVERROR_HTTP_BAD_REQUEST, "Server returned 400 Bad Request"},
    {AVERROR_HTTP_UNAUTHORIZED, "Server returned 401 Unauthorized (authorization failed)"},
    {AVERROR_HTTP_FORBIDDEN, "Server returned 403 Forbidden (access denied)"},
    {AVERROR_HTTP_NOT_FOUND, "Server returned 404 Not Found"},
    {AVERROR_HTTP_OTHER_4XX, "Server returned 4XX Client Error, but not one of 40{0,1,3,4}"},
    {AVERROR_HTTP_SERVER_ERROR, "Server returned 5XX Server Error reply"},
    {AVERROR(E2BIG), "参数列表内容过多"},
    {AVERROR(EACCES), "权限不足"},
    {AVERROR(EAGAIN), "资源暂时不可用，请重试"},
    {AVERROR(EBADF), "无效文件描述符"},
    {AVERROR(EBUSY), "硬件资源繁忙"},
    {AVERROR(ECHILD), "无子进程"},
    {AVERROR(EDEADLK), "避免资源死锁"},
    {AVERROR(EDOM), "域外数值参数"},
    {AVERROR(EEXIST), "文件已存在"},
    {AVERROR(EFAULT), "无效地址"},
    {AVERROR(EFBIG), "文件过大"},
    {AVERROR(EILSEQ), "无效字节序列"},
    {AVERROR(EINTR), "系统中断"},
    {AVERROR(EINVAL), "无效参数"},
    {AVERROR(EIO), "IO端口异常"},
    {AVERROR(EISDIR), "是一个文件夹"},
    {AVERROR(EMFILE), "文件资源耗尽"},
    {AVERROR(EMLINK), "连接资源耗尽"},
    {AVERROR(ENAMETOOLONG), "文件名过长"},
    {AVERROR(ENFILE), "系统文件资源耗尽"},
    {AVERROR(ENODEV), "未找到驱动"},
    {AVERROR(ENOENT), "未找到对应文件或文件夹"},
    {AVERROR(ENOEXEC), "执行格式错误"},
    {AVERROR(ENOLCK), "No locks available"},
    {AVERROR(ENOMEM), "内存不足"},
    {AVERROR(ENOSPC), "硬件(磁盘)存储空间不足"},
    {AVERROR(ENOSYS), "未实现逻辑"},
    {AVERROR(ENOTDIR), "不是一个文件夹"},
    {AVERROR(ENOTEMPTY), "文件夹非空"},
    {AVERROR(ENOTTY), "输入输出操作不当"},
    {AVERROR(ENXIO), "不存在对应驱动跟地址"},
    {AVERROR(EPERM), "操作不合法"},
    {AVERROR(EPIPE), "管道中断"},
    {AVERROR(ERANGE), "返回数据过多"},
    {AVERROR(EROFS), "只读文件"},
    {AVERROR(ESPIPE), "无效文件跳转"},
    {AVERROR(ESRCH), "不存在对应进程"},
    {AVERROR(EXDEV), "Cross-device link"},
};

// Searches the table from top to bottom by code. A code without a row falls back to FFmpeg's own
// description, so a new code works before it has a translation.
std::string MessageOf(int code) {
    const auto* row = std::ranges::find(kErrorTexts, code, &ErrorText::code);
    return row != std::end(kErrorTexts) ? std::string(row->message) : FfmpegErrorText(code);
}

} // namespace

// Stores without judging the code: even end of file is recorded when it is passed here directly.
// Returning the code lets a caller record and return in one statement.
int MCErrorInfo::SetError(int errorCode, std::string_view where) {
    code = errorCode;
    location = where;
    message = MessageOf(errorCode);
    return errorCode;
}

int MCErrorInfo::Check(int result, std::string_view where) {
    // On success the fields are not cleared, so they may describe an earlier call. Judge a call by
    // its returned value, not by `code`.
    return IsFailure(result) ? SetError(result, where) : result;
}

bool IsFailure(int result) {
    // AVERROR(EAGAIN) asks for more input or for output to be drained, and AVERROR_EOF ends a
    // stream; both are negative but belong to normal operation. Positive results count as success.
    return result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF;
}

} // namespace mivo
