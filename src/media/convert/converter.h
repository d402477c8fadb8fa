#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "media/convert/convert_option.h"

namespace mivo {

class IStateMachineHook;
class StateMachine;

/// Follows a conversion, on the converting thread. The figures are microseconds of the source's duration or, when
/// that is unknown, bytes of its size. They never go backwards.
class IConvertListener {
public:
    /// How much of the source has been read.
    virtual bool OnDemuxProgress(const std::wstring& name, std::int64_t current, std::int64_t total) = 0;
    /// How much has been written. Success ends with 100 of 100.
    virtual bool OnProgress(const std::wstring& name, std::int64_t current, std::int64_t total) = 0;

protected:
    ~IConvertListener() = default;
};

/// The entry to the conversion engine. One object does one conversion.
class MCConverter {
public:
    MCConverter();
    ~MCConverter();

    /// The listener gets `displayName`, or the source's path when that is empty. It must outlive Convert().
    void SetListener(IConvertListener* listener, std::wstring displayName = {});

    /// Converts on the caller's thread. The paths are UTF-8; null options are the defaults. Returns 0 when the
    /// destination is complete and closed, else an AVERROR value, AVERROR_EXIT when cancelled; what was written by then
    /// is the caller's to remove. A failure's text and place go to the log file, or to standard output without one.
    /// A second call only repeats the result.
    int Convert(const std::string& source, const std::string& destination, const MCConvertOption* options,
                const char* logFile = nullptr);

    /// Stops the conversion at its next step. Any thread may call it, also before Convert().
    void Cancel() { running_ = false; }
    bool IsCancelled() const { return !running_; }

    /// For the hooks. False when the listener was not told, else its answer.
    bool OnProgress(std::int64_t current, std::int64_t total, const std::wstring& name);
    bool OnDemuxProgress(std::int64_t current, std::int64_t total, const std::wstring& name);

private:
    /// Whether the listener should hear of this progress. If so, it becomes the one `reached`.
    bool Advances(double& reached, std::int64_t current, std::int64_t total) const;

    std::atomic<bool> running_{true};
    IConvertListener* listener_ = nullptr;
    std::wstring displayName_;
    double written_ = 0;
    double read_ = 0;
    std::unique_ptr<IStateMachineHook> hook_;
    std::unique_ptr<StateMachine> machine_;
};

} // namespace mivo
