// The run lock on a file system with no room, on a read-only one, and with
// a loose file that cannot be removed. Needs the sandbox for the mounts.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include "fs/run_lock.h"
#include "sandbox.h"
#include "scratch_tmpfs.h"

namespace devctl {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMount = "/run/devctl-lock-test";
const std::string kLock = std::string(kMount) + "/tool.lock";

class RunLockOnMount : public testing::Test {
protected:
    void SetUp() override { test::reset_sandbox(); }
    void TearDown() override { ::umount2(kMount, MNT_DETACH); }

    // Within a second's limit, so a failure taken for a reason to wait
    // and retry shows up as a time-out.
    static void expect_failure(const std::string& cause) {
        const auto lock = RunLock::take(kLock, {.notice_after = 1s, .give_up_after = 1s, .on_long_wait = {}});
        ASSERT_FALSE(lock);
        EXPECT_EQ(lock.error().messages, (std::vector<std::string>{"failed to lock " + kLock, cause}));
        EXPECT_FALSE(run_lock_held());
    }
    static void expect_no_lock() {
        const auto lock = RunLock::take(kLock, {});
        ASSERT_TRUE(lock) << chain_form(lock.error());
        EXPECT_FALSE(lock->held());
        EXPECT_FALSE(run_lock_held());
    }
};

// Anyone who can fill the file system could otherwise turn the lock off.
TEST_F(RunLockOnMount, NoRoomForTheFileFailsTheRun) {
    testing_support::mount_scratch_tmpfs(kMount, "nr_inodes=1,mode=0755");
    expect_failure("No space left on device (os error 28)");
}

// Left in place, a loose file could be held by whoever opened it: the run
// fails instead, at once.
TEST_F(RunLockOnMount, ALooseFileThatCannotBeRemovedFailsTheRun) {
    testing_support::mount_scratch_tmpfs(kMount, "mode=0755");
    test::write_test_file(kLock, "", 0644);
    const std::string other = std::string(kMount) + "/other";
    test::write_test_file(other, "", 0644);
    ASSERT_EQ(::mount(other.c_str(), kLock.c_str(), nullptr, MS_BIND, nullptr), 0);  // unlink: EBUSY
    expect_failure("Device or resource busy (os error 16)");
}

// No run anywhere can lock there, so this one goes on without: with no file,
// and with a loose one that cannot be made afresh.
TEST_F(RunLockOnMount, AReadOnlyFileSystemMeansNoLock) {
    testing_support::mount_scratch_tmpfs(kMount, "mode=0755");
    testing_support::make_read_only(kMount);
    expect_no_lock();

    testing_support::mount_scratch_tmpfs(kMount, "mode=0755");
    test::write_test_file(kLock, "", 0644);
    testing_support::make_read_only(kMount);
    expect_no_lock();
    EXPECT_EQ(test::file_mode(kLock), 0644u);
}

}  // namespace
}  // namespace devctl
