#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <future>
#include <system_error>

namespace mivo::test {

/// Runs the work on a thread that file permissions apply to, also when the tests run as root.
template <class Work>
void RunUnprivileged(Work work) {
    std::async(std::launch::async, [&work] {
        __user_cap_header_struct thisThread{_LINUX_CAPABILITY_VERSION_3, 0};
        const std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> none{};
        if (syscall(SYS_capset, &thisThread, none.data()) != 0) {
            throw std::system_error(errno, std::generic_category(), "capset");
        }
        work();
    }).get();
}

} // namespace mivo::test
