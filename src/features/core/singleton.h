#pragma once

#include <memory>

namespace mivo {

/// One object for the whole process, made on first use and ended on request. There is no lock: the first use comes
/// before other threads exist, and the end after they are gone.
template <class T>
class CSingleton {
public:
    static T& GetInstance() {
        if (!instance_) {
            instance_ = std::make_unique<T>();
        }
        return *instance_;
    }

    static void DestroyInstance() { instance_.reset(); }

private:
    static inline std::unique_ptr<T> instance_;
};

} // namespace mivo
