#pragma once
// The one lock that every writing run of the tool holds, so that no two runs
// read and rewrite the same files at once.
#include <chrono>
#include <functional>
#include <string>

#include "error/chained_error.h"
#include "fs/unique_fd.h"

namespace devctl {

inline constexpr const char* kRunLockPath = "/run/orvex2-devctl-module-tool.lock";

struct RunLockWait {
    std::chrono::milliseconds notice_after{1000};
    std::chrono::milliseconds give_up_after{60000};
    // Called once when the wait passes notice_after.
    std::function<void()> on_long_wait;
};

// An exclusive flock on a root-only lock file (the caller's own, nothing
// for group or others), held until destroyed. The file is created 0600
// where missing, so it is root-only from its first moment whatever the
// umask. One that is not root-only may be open to others from before, so it
// is removed and made afresh: but only by a run that holds flock on it, and
// only while the path still names it, so that no run removes a file another
// run holds. Until then it is waited for like any held lock. The path must
// still name the locked file once the lock is had, or the wait starts over.
// Only a missing or read-only directory means no lock (the run goes on as it
// would without one): no run anywhere could lock there. Anything else that
// keeps the lock from being had (a link, a FIFO or a directory at the path,
// no room to create the file, a loose file that cannot be removed) fails,
// with "failed to lock PATH" over the cause.
class RunLock {
public:
    // Waits for the lock, over every start-over; past the wait the error is
    // "timed out waiting for PATH".
    static Result<RunLock> take(const std::string& path, const RunLockWait& wait);

    RunLock(RunLock&& other) noexcept = default;
    RunLock& operator=(RunLock&&) = delete;
    ~RunLock();

    bool held() const { return static_cast<bool>(fd_); }

private:
    RunLock() = default;
    UniqueFd fd_;
};

// Whether this process holds a run lock now: only then can no other run be
// writing beside the files this one writes.
bool run_lock_held();

}  // namespace devctl
