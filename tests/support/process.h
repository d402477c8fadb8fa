#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/file_descriptor.h"
#include "support/wait.h"

namespace mivo::test {

using Arguments = std::vector<std::string>;

struct ProcessOptions {
    /// "NAME=value" sets a variable for the child, "NAME" removes one.
    std::vector<std::string> environment;
    /// All that the child reads from its standard input.
    std::string input;
    /// A program of ours, maybe built with a sanitizer. A report that it leaves on its standard error, which a test
    /// that passes never shows, is passed on to this process's standard error and counted.
    bool ours = false;
};

/// A child process, found on the PATH. It is ended with this object, and killed when the thread that started it dies.
class Process {
public:
    explicit Process(const Arguments& arguments, const ProcessOptions& options = {});
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t Id() const { return id_; }
    bool IsRunning();
    void Signal(int signal);

    /// The exit code, or 128 plus the signal that ended it; nothing when it still runs after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout = kPatience);

    /// The processor time that it used. Known once it has ended.
    std::chrono::duration<double> CpuTime() const { return cpuTime_; }

    /// What it has written so far to its standard output and its standard error.
    std::string Output() const;
    std::string Errors() const;

private:
    os::FileDescriptor output_;
    os::FileDescriptor errors_;
    bool ours_ = false;
    pid_t id_ = -1;
    std::optional<int> status_;
    std::chrono::duration<double> cpuTime_{};
};

/// How many children that are ours have ended with a sanitizer's report. A test program fails unless none has.
int SanitizerReportsOfChildren();

/// Runs a command to its end and returns its standard output. Throws, with its errors, unless it exits with 0.
std::string RunCommand(const Arguments& arguments, const ProcessOptions& options = {});

} // namespace mivo::test
