// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The command line under an address-space limit, as "ulimit -v" sets it: a real process that
// runs out of memory ends with the German message and exit 1, never with an abort.
#include "io/file_ops.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kaltest;

namespace {

struct Outcome {
    bool exited = false; // false: ended by a signal (an abort)
    int status = -1;
    std::string err;
};

std::string cliBinary() {
    // The test program lies in build/tests, the command line in build.
    return (std::filesystem::path(kal::executableDirectory()).parent_path() / "kalovira").string();
}

Outcome runLimited(const std::vector<std::string>& args, rlim_t bytes) {
    const std::string errPath =
        (std::filesystem::temp_directory_path() / ("kal_limit_" + std::to_string(getpid())))
            .string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nul = ::open("/dev/null", O_RDWR);
        if (fd < 0 || nul < 0) _exit(125);
        ::dup2(fd, 2);
        ::dup2(nul, 1);
        ::dup2(nul, 0);
        rlimit lim{bytes, bytes};
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(125);
        std::vector<char*> argv;
        const std::string bin = cliBinary();
        argv.push_back(const_cast<char*>(bin.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(126);
    }
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    Outcome o;
    o.exited = WIFEXITED(ws);
    o.status = o.exited ? WEXITSTATUS(ws) : -WTERMSIG(ws);
    o.err = readFile(errPath);
    std::filesystem::remove(errPath);
    return o;
}

} // namespace
#endif

TEST(CliMemoryLimit, RunningOutOfMemoryEndsWithAMessageNotAnAbort) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs fork and an address-space limit (setrlimit); a Windows job's memory "
                    "limit is not enforced under Wine";
#else
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit tried here";
#endif
    ASSERT_TRUE(std::filesystem::exists(cliBinary())) << cliBinary();
    // Many stations with distinct names: the station index alone needs several megabytes.
    TempDir dir;
    BinBuilder b;
    b.station(simpleStation("S0", 1)); // its target T1 is the knob
    for (int i = 1; i < 60000; ++i)
        b.station(simpleStation("S" + std::to_string(i), 0));
    const std::string path = dir.write("M.BIN", b.bytes());

    constexpr rlim_t kMiB = rlim_t{1} << 20;
    rlim_t base = 0; // the least limit under which the program starts at all
    for (rlim_t mb = 2; mb <= 256 && base == 0; ++mb)
        if (runLimited({"--help"}, mb * kMiB).status == 0) base = mb * kMiB;
    ASSERT_NE(base, 0u);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", path}, {"knob", path, "T1", "--yes"}}) {
        bool outOfMemory = false, ranThrough = false;
        for (rlim_t extra = 0; extra <= 40 * kMiB; extra += kMiB / 2) {
            const Outcome o = runLimited(args, base + extra);
            SCOPED_TRACE(args[0] + " with " + std::to_string((base + extra) / 1024) + " KiB");
            ASSERT_TRUE(o.exited) << "signal " << -o.status << ": " << o.err;
            EXPECT_EQ(o.err.find("terminate"), std::string::npos) << o.err;
            if (o.status == 0) {
                ranThrough = true;
                break;
            }
            EXPECT_EQ(o.status, 1) << o.err;
            EXPECT_EQ(o.err, "kalovira: Zu wenig Arbeitsspeicher\n");
            outOfMemory = true;
        }
        EXPECT_TRUE(outOfMemory) << args[0];
        EXPECT_TRUE(ranThrough) << args[0];
    }
#endif
}
