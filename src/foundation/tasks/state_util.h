#pragma once

#include <atomic>

namespace mivo {

/// A set of state bits, whose meaning belongs to the class that uses them. Each operation is atomic.
class CStateUtil {
public:
    CStateUtil() = default;
    CStateUtil(const CStateUtil& other) : state_(other.state_.load()) {}
    CStateUtil& operator=(const CStateUtil& other) {
        state_ = other.state_.load();
        return *this;
    }
    virtual ~CStateUtil() = default;

    virtual void SetState(int bits) { state_ = bits; }
    virtual void AddState(int bits) { state_ |= bits; }
    virtual void RemoveState(int bits) { state_ &= ~bits; }
    /// True when every one of the bits is set.
    virtual bool HasState(int bits) const { return (state_ & bits) == bits; }

private:
    std::atomic<int> state_ = 0;
};

} // namespace mivo
