/*
 * Checks the named instance lock: each name has one holder at a time, and different names do not
 * block each other. The name is freed both when the handle is dropped and when the holding process
 * is killed, and every name, even one with slashes or backslashes, maps into the same lock folder.
 */
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornik;

TEST(InstanceLock, OneHolderAtATime) {
    auto first = InstanceLock::acquire("Test_MUTEX");
    ASSERT_TRUE(first);
    EXPECT_FALSE(InstanceLock::acquire("Test_MUTEX"));
    EXPECT_TRUE(InstanceLock::acquire("Other_MUTEX"));
    first.reset();
    EXPECT_TRUE(InstanceLock::acquire("Test_MUTEX"));
}

TEST(InstanceLock, ReleasedWhenTheHolderDies) {
    int ready[2];
    // The pipe makes the parent wait until the child reports whether it got the lock, so the
    // parent's own attempt cannot get the lock first.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        auto lock = InstanceLock::acquire("Dying_MUTEX");
        const char byte = lock ? 1 : 0;
        [[maybe_unused]] auto n = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_FALSE(InstanceLock::acquire("Dying_MUTEX"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(InstanceLock::acquire("Dying_MUTEX"));
}

TEST(InstanceLock, NamesNeverLeaveTheLockFolder) {
    const auto path = InstanceLock::lockFilePath("../a/b\\c");
    EXPECT_EQ(path.parent_path(), InstanceLock::lockFilePath("x").parent_path());
}
