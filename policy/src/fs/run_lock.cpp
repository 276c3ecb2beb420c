#include "fs/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace devctl {
namespace {

int locks_held = 0;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path names the file st describes, itself and not through a link.
bool still_named(const std::string& path, const struct stat& st, struct stat& named) {
    return ::lstat(path.c_str(), &named) == 0 && same_file(named, st);
}

// Nothing for group or others: a file this tool made is so from its first
// moment, whatever the umask, and never taken for a loose one.
bool root_only(const struct stat& st) {
    return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

// No /run, or a read-only one: no run anywhere could lock.
bool nowhere_to_lock(int error) { return error == ENOENT || error == EROFS; }

// What one turn of the wait found: go on with this file, start over (after
// a pause, or at once where this run removed the file), or go on without a
// lock.
enum class Step { Ready, StartOver, Removed, NoLock };

struct LockFile {
    UniqueFd fd;
    struct stat st {};
    bool made = false;  // by this run, just now
};

// Opened without following a link and without blocking (a FIFO in its place
// would otherwise wait for a writer). A new file is made 0600 whatever the
// umask.
Result<Step> open_lock_file(const std::string& path, LockFile& file) {
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    file.fd = UniqueFd(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
    file.made = static_cast<bool>(file.fd);
    if (!file.made) {
        const int create_error = errno;
        if (nowhere_to_lock(create_error)) return Step::NoLock;
        if (create_error != EEXIST) return fail(system_error(create_error));
        file.fd = UniqueFd(::open(path.c_str(), kFlags));
        if (!file.fd) {
            const int open_error = errno;
            // Removed since: by the run that held it, to make it afresh.
            if (open_error == ENOENT) return Step::StartOver;
            return fail(system_error(open_error));
        }
    }
    if (::fstat(file.fd.get(), &file.st) != 0) return fail(system_error(errno));
    if (!S_ISREG(file.st.st_mode)) {
        return fail(make_error(std::string("is ") + kind_of(file.st.st_mode) + ", not a regular file"));
    }
    if (file.made && ::fchmod(file.fd.get(), 0600) != 0) return fail(system_error(errno));
    return Step::Ready;
}

enum class Attempt { Locked, Busy };

Result<Attempt> try_lock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::Locked;
        const int error = errno;
        if (error == EWOULDBLOCK) return Attempt::Busy;
        if (error != EINTR) return fail(system_error(error));
    }
}

// With flock had on the file: Ready when it is the lock to keep. A lock on
// a file removed meanwhile keeps no one out. One this run made counts as its
// own, as it was made, even where the file system will not show it
// root-only.
Result<Step> keep_or_remove(const std::string& path, const LockFile& file) {
    struct stat named {};
    if (!still_named(path, file.st, named)) return Step::StartOver;
    if (file.made || root_only(named)) return Step::Ready;
    // Loose: whoever opened it meanwhile still reaches it, so it is made
    // afresh. Removed only by its holder, so a fresh file another run has
    // just made and locked never goes with it; runs waiting on this one find
    // it gone and start over too.
    if (::unlink(path.c_str()) == 0) return Step::Removed;
    const int error = errno;
    if (error == ENOENT) return Step::StartOver;
    if (error == EROFS) return Step::NoLock;
    return fail(system_error(error));
}

}  // namespace

Result<RunLock> RunLock::take(const std::string& path, const RunLockWait& wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool noticed = false;
    auto pause = std::chrono::milliseconds(1);
    // One more turn of the wait, over every start-over; false once it is
    // too long. Polled rather than waited for in flock(): a blocking flock()
    // has no time limit short of a signal.
    const auto wait_more = [&] {
        const auto waited = Clock::now() - start;
        if (waited >= wait.give_up_after) return false;
        if (!noticed && waited >= wait.notice_after) {
            noticed = true;
            if (wait.on_long_wait) wait.on_long_wait();
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
        return true;
    };
    const auto timed_out = [&path] { return fail(make_error("timed out waiting for " + path)); };
    const auto cannot_lock = [&path](ChainedError cause) {
        return fail(with_context(std::move(cause), "failed to lock " + path));
    };
    RunLock lock;
    for (;;) {
        LockFile file;
        const Result<Step> opened = open_lock_file(path, file);
        if (!opened) return cannot_lock(opened.error());
        if (*opened == Step::NoLock) return lock;
        if (*opened == Step::Ready) {
            Result<Attempt> attempt;
            while ((attempt = try_lock(file.fd.get())) && *attempt == Attempt::Busy) {
                if (!wait_more()) return timed_out();
            }
            if (!attempt) return cannot_lock(attempt.error());
            const Result<Step> kept = keep_or_remove(path, file);
            if (!kept) return cannot_lock(kept.error());
            if (*kept == Step::NoLock) return lock;
            if (*kept == Step::Ready) {
                lock.fd_ = std::move(file.fd);
                ++locks_held;
                return lock;
            }
            // Its fresh file can be made and locked at once.
            if (*kept == Step::Removed) continue;
        }
        file.fd.reset();
        if (!wait_more()) return timed_out();
    }
}

RunLock::~RunLock() {
    if (fd_) --locks_held;
}

bool run_lock_held() { return locks_held > 0; }

}  // namespace devctl
