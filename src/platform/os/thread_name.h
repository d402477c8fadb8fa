#pragma once

#include <cstddef>

namespace mivo::os {

/// What a thread is called in top -H, gdb and crash reports: a literal of at most 15 bytes, all that Linux keeps.
class ThreadName {
public:
    template <std::size_t kSize>
    constexpr ThreadName(const char (&name)[kSize]) : name_(name) { // Implicit: a literal is a name.
        static_assert(kSize <= 16, "Linux keeps 15 bytes of a thread's name");
    }

    constexpr const char* Get() const { return name_; }

private:
    const char* name_;
};

/// Names the calling thread. Each thread that the program starts calls it first.
void NameThisThread(ThreadName name);

} // namespace mivo::os
