// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// A change of a file another process holds locked waits for the lock a little, then gives up
// with a message naming the file and leaves the file as it was.
#include "process/big_files.h"
#include "process/process_runner.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kaltest {
namespace {

#ifdef _WIN32
// An exclusive lock held by this test process as another kalovira holds it: LockFileEx on the
// one byte at 2^62 that stands for the whole file.
class HeldLock {
  public:
    explicit HeldLock(const std::filesystem::path& p)
        : file_(CreateFileW(p.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(file_, INVALID_HANDLE_VALUE);
        OVERLAPPED at{};
        at.OffsetHigh = 1u << 30;
        EXPECT_TRUE(
            LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    }
    ~HeldLock() { release(); }
    void release() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE file_;
};
#else
// An exclusive flock held by this test process, as another program would hold it.
class HeldLock {
  public:
    // Close-on-exec: a kalovira started meanwhile must not inherit the lock.
    explicit HeldLock(const std::filesystem::path& p) : fd_(::open(p.c_str(), O_RDWR | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};
#endif

class FileLock : public ::testing::Test {
  protected:
    TempDir dir;
    const std::string before =
        fileOf({simpleStation("A", 2), simpleStation("B", 3), simpleStation("C", 1)});
    const std::string after = fileOf({simpleStation("B", 3), simpleStation("C", 1)});
    const std::string path = dir.write("DATA.BIN", before);
    const std::vector<std::string> deleteFirst = {"delete", path, "--offset", "0"};
};

TEST_F(FileLock, DeleteGivesUpOnAHeldLockWithAMessageNamingTheFile) {
    HeldLock lock(path);
    const Finished f = runKalovira(deleteFirst, dir.path(""), 30);
    ASSERT_FALSE(f.timedOut) << "delete waits for ever on a held lock";
    EXPECT_EQ(f.exitCode, 1) << describe(f);
    EXPECT_NE(f.err.find(path), std::string::npos) << describe(f);
    // The system's own English texts are no message for the user.
    for (const char* english : {"Resource temporarily unavailable", "would block", "locked"})
        EXPECT_EQ(f.err.find(english), std::string::npos) << describe(f);
    EXPECT_GE(f.seconds, 0.5) << "gave up without waiting for the lock";
    EXPECT_TRUE(readFile(path) == before) << "the file was changed";
    EXPECT_FALSE(fileThere(path + ".journal"));
}

TEST_F(FileLock, DeleteGoesAheadWhenTheLockIsReleasedWhileItWaits) {
    HeldLock lock(path);
    KaloviraProcess p(deleteFirst, dir.path(""));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(readFile(path) == before) << "delete went ahead despite the lock";
    lock.release();
    const Finished f = p.wait();
    EXPECT_EQ(f.exitCode, 0) << describe(f);
    EXPECT_TRUE(readFile(path) == after) << "the first station was not deleted";
}

} // namespace
} // namespace kaltest
