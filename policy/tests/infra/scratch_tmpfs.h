#pragma once
// A tmpfs of a test's own in the sandbox's /run, for file systems that fail
// in a chosen way: full, out of inodes, read-only.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <string>

#include "sandbox.h"

namespace devctl::testing_support {

// A fresh tmpfs with these options at dir, in place of any before.
inline void mount_scratch_tmpfs(const std::string& dir, const char* options) {
    ::umount2(dir.c_str(), MNT_DETACH);
    test::remove_test_path(dir);
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, options), 0);
}

inline void make_read_only(const std::string& dir) {
    ASSERT_EQ(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
}

}  // namespace devctl::testing_support
