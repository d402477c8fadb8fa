#pragma once

#include <string>
#include <string_view>

namespace mivo {

/// The last failure of a component of the conversion engine.
struct MCErrorInfo {
    /// An AVERROR value; 0 for none.
    int code = 0;
    /// The operation that failed, as "Class::Method".
    std::string location;
    /// UTF-8 text for the user.
    std::string message;

    /// Records the failure with the text that belongs to its code. Returns the code.
    int SetError(int errorCode, std::string_view where);

    /// Records `result` when it is a failure, which "again" and end of file are not. Returns it either way.
    int Check(int result, std::string_view where);
};

/// Whether the result of a send or receive call is an error, rather than success, "again" or end of file.
bool IsFailure(int result);

} // namespace mivo
