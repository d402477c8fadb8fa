/*
 * Runs child programs with memory files as their standard streams and collects their exit status,
 * processor time and output. The constructor forks; from then on IsRunning alone reaps the child,
 * and Signal, Wait and the destructor all go through it. The destructor ends a child that still
 * runs and then searches its errors for a sanitizer's report. RunCommand wraps all this for
 * commands that are expected to succeed.
 */
#include "support/process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <system_error>

namespace mivo::test {
namespace {

constexpr int kCannotExecute = 127;
constexpr int kSignalBase = 128;

/// Every sanitizer sums up each of its reports on a line that starts so, such as
/// "SUMMARY: AddressSanitizer: heap-use-after-free" or "SUMMARY: ThreadSanitizer: data race".
constexpr std::string_view kSummary = "SUMMARY: ";
constexpr std::string_view kSanitizer = "Sanitizer: ";
/// The first line of a report by the address and leak, thread and undefined-behaviour sanitizers.
constexpr std::string_view kReportStarts[] = {"==ERROR: ", "WARNING: ThreadSanitizer: ", "runtime error: "};

std::atomic<int> sanitizerReports{0};

/// A file in memory. Unlike a pipe it never fills, so a child never waits for its reader.
os::FileDescriptor MakeMemoryFile(std::string_view content = {}) {
    os::FileDescriptor file(memfd_create("child", MFD_CLOEXEC));
    // pwrite leaves the file position at 0, where the child starts to read. O_APPEND comes only
    // afterwards, because on Linux it makes pwrite ignore its offset.
    if (!file || (!content.empty() && pwrite(file.Get(), content.data(), content.size(), 0) != std::ssize(content)) ||
        fcntl(file.Get(), F_SETFL, O_APPEND) != 0) {
        throw std::system_error(errno, std::generic_category(), "memory file");
    }
    return file;
}

std::string ReadAll(const os::FileDescriptor& file) {
    std::string content;
    char block[1 << 16];
    while (true) {
        // The child shares this file's position, which pread neither uses nor moves. Reading on
        // from the length gathered so far, every call of ReadAll returns the text from its
        // beginning.
        const auto count = pread(file.Get(), block, sizeof block, std::ssize(content));
        if (count <= 0) {
            return content;
        }
        content.append(block, count);
    }
}

Arguments MakeEnvironment(const std::vector<std::string>& changes) {
    Arguments variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    for (const std::string& change : changes) {
        const auto equals = change.find('=');
        // Both "A=1" and "A" give the prefix "A=", which takes out an older "A=0" but not "AB=2".
        // Only the form with a value is then added.
        const std::string prefix = change.substr(0, equals) + '=';
        std::erase_if(variables, [&](const std::string& variable) { return variable.starts_with(prefix); });
        if (equals != std::string::npos) {
            variables.push_back(change);
        }
    }
    return variables;
}

// The pointers lead into `texts`, which must outlive them unchanged. The null at the end is what
// exec needs to find the end of the list.
std::vector<char*> Pointers(const Arguments& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::chrono::duration<double> ToDuration(timeval time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
}

/// From the line where the first report begins to the end of the last report's summary; empty without a report.
std::string_view SanitizerReport(std::string_view errors) {
    std::size_t end = std::string_view::npos;
    for (auto at = errors.find(kSummary); at != std::string_view::npos; at = errors.find(kSummary, at + 1)) {
        // On a last line without a line break the count becomes huge, and substr cuts it to what
        // is there.
        const std::string_view line = errors.substr(at, errors.find('\n', at) - at);
        if (line.find(kSanitizer) != std::string_view::npos) {
            end = at + line.size();
        }
    }
    if (end == std::string_view::npos) {
        return {};
    }
    std::size_t first = std::string_view::npos;
    for (const std::string_view reportStart : kReportStarts) {
        // npos is the greatest value, so a start that isn't found never wins over one that is.
        first = std::min(first, errors.find(reportStart));
    }
    // A start is found within its line: in "hi\n==7==ERROR: " the match is at 6, the line break
    // before it at 2, so the report begins at 3. Without a start before the summary the text is
    // taken from 0.
    const auto lineStart = first < end ? errors.rfind('\n', first) : std::string_view::npos;
    const std::size_t start = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    return errors.substr(start, end - start);
}

} // namespace

Process::Process(const Arguments& arguments, const ProcessOptions& options)
    : output_(MakeMemoryFile()), errors_(MakeMemoryFile()), ours_(options.ours) {
    // Whatever allocates is made before the fork: in the child, a lock that another thread held at
    // that moment would never be released.
    const auto input = MakeMemoryFile(options.input);
    const auto environment = MakeEnvironment(options.environment);
    const auto argv = Pointers(arguments);
    const auto envp = Pointers(environment);

    id_ = fork();
    if (id_ < 0) {
        throw std::system_error(errno, std::generic_category(), "fork");
    }
    if (id_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(input.Get(), STDIN_FILENO);
        dup2(output_.Get(), STDOUT_FILENO);
        dup2(errors_.Get(), STDERR_FILENO);
        // The PATH that is searched is this process's own, not one from `options.environment`.
        // Only a failed exec returns, and _exit then leaves without running the parent's exit
        // handlers or flushing its copied buffers.
        execvpe(argv.front(), argv.data(), envp.data());
        _exit(kCannotExecute);
    }
}

Process::~Process() {
    Signal(SIGTERM);
    // A stopped child acts on SIGTERM only once it is continued.
    Signal(SIGCONT);
    if (!Wait(std::chrono::seconds(5))) {
        Signal(SIGKILL);
        Wait();
    }
    // Read only after the child has ended, so that its report is complete.
    const std::string errors = ours_ ? Errors() : "";
    if (const std::string_view report = SanitizerReport(errors); !report.empty()) {
        ++sanitizerReports;
        std::cerr << "The child " << id_ << " ended with a sanitizer's report:\n" << report << std::endl;
    }
}

bool Process::IsRunning() {
    int status = 0;
    rusage usage{};
    // WNOHANG makes wait4 return 0 while the child runs. Once `status_` is set the child is reaped
    // and must not be waited for again, as the system may give its id to another process.
    if (!status_ && wait4(id_, &status, WNOHANG, &usage) == id_) {
        // An exit with 3 gives 3; an end by SIGKILL, which is 9, gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
        cpuTime_ = ToDuration(usage.ru_utime) + ToDuration(usage.ru_stime);
    }
    return !status_;
}

void Process::Signal(int signal) {
    // A child that has ended but isn't reaped keeps its id, so the signal can't reach a stranger.
    if (IsRunning()) {
        kill(id_, signal);
    }
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    return WaitUntil([this] { return !IsRunning(); }, timeout) ? status_ : std::nullopt;
}

std::string Process::Output() const {
    return ReadAll(output_);
}

std::string Process::Errors() const {
    return ReadAll(errors_);
}

int SanitizerReportsOfChildren() {
    return sanitizerReports;
}

std::string RunCommand(const Arguments& arguments, const ProcessOptions& options) {
    Process process(arguments, options);
    const auto status = process.Wait(4 * kPatience);
    // An empty status also differs from 0, so a command that ran out of time throws too, and
    // `process` ends it on the way out.
    if (status != 0) {
        std::string command;
        for (const std::string& argument : arguments) {
            command += argument + ' ';
        }
        const std::string outcome = status ? "ended with " + std::to_string(*status) : "did not end";
        throw std::runtime_error(command + outcome + '\n' + process.Errors());
    }
    return process.Output();
}

} // namespace mivo::test
