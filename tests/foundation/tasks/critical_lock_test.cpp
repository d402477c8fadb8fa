#include "foundation/tasks/critical_lock.h"

#include <gtest/gtest.h>

#include <future>

#include "foundation/tasks/state_util.h"

namespace mivo {
namespace {

TEST(CriticalLock, OnlyItsHolderReleasesItAndAsOftenAsItLocked) {
    CCriticalLock lock;
    const auto anotherThreadGetsIt = [&] {
        return std::async(std::launch::async,
                          [&] {
                              lock.Unlock();
                              const bool got = lock.TryLock();
                              lock.Unlock();
                              return got;
                          })
            .get();
    };
    lock.Lock();
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
    EXPECT_FALSE(anotherThreadGetsIt());
    lock.Unlock();
    lock.Unlock();
    EXPECT_TRUE(anotherThreadGetsIt());
}

TEST(StateUtil, HasAStateOnlyWhenEveryBitIsSet) {
    CStateUtil state;
    EXPECT_TRUE(state.HasState(0));
    state.SetState(1);
    state.AddState(4);
    state.RemoveState(2);
    EXPECT_TRUE(state.HasState(1 | 4));
    EXPECT_FALSE(state.HasState(1 | 2));
    state.RemoveState(1);
    EXPECT_FALSE(state.HasState(1));
}

} // namespace
} // namespace mivo
