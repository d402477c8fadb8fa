/*
 * Remembers what an environment variable held, and on destruction puts that back or removes the
 * variable if it wasn't set.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace mivo::test {

/// Sets an environment variable for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            // Copied, because setenv may invalidate what getenv returned.
            before_ = before;
        }
        setenv(name, value.c_str(), 1);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { before_ ? setenv(name_, before_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a literal does.
    const char* name_;
    std::optional<std::string> before_;
};

} // namespace mivo::test
