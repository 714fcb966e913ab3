// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "process/process_runner.h"

#include "support/fixtures.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

// Starts a child with its streams redirected to files, and stops, resumes or kills it by signals.
// The object holds the pid from the constructor until waitpid has collected the child's end; reap
// then turns the status into a result, reads and deletes the output files and clears the pid.
// Waiting, killing at a time and killing in a chosen state all finish through reap, so just one of
// them may be called per object.
extern char** environ;

namespace kaltest {

namespace {

std::atomic<int> outputCounter{0};

void sleepUntil(Clock::time_point at) {
    const auto left = at - Clock::now();
    if (left > Clock::duration::zero()) std::this_thread::sleep_for(left);
}

} // namespace

KaloviraProcess::KaloviraProcess(const std::vector<std::string>& args,
                                 const std::filesystem::path& outputDir, const std::string& program,
                                 const std::filesystem::path& cwd) {
    // The number keeps the output names apart when several processes of this test program share
    // one outputDir.
    const int n = outputCounter++;
    outPath_ = outputDir / ("proc" + std::to_string(n) + ".out");
    errPath_ = outputDir / ("proc" + std::to_string(n) + ".err");

    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers refer into the strings of argv, so argv must not change before the spawn.
    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::filesystem::path outPath = std::filesystem::absolute(outPath_);
    const std::filesystem::path errPath = std::filesystem::absolute(errPath_);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The child carries out the actions in the order they were added, so its streams are open
    // before the folder changes.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    started_ = Clock::now();
    const int rc = posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start kalovira: ") + std::strerror(rc));
    }
}

KaloviraProcess::~KaloviraProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

Finished KaloviraProcess::reap(int status) {
    Finished f;
    f.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    // After waitpid the system may give this pid to another process; clearing it keeps the
    // destructor from killing that one.
    pid_ = -1;
    if (WIFEXITED(status)) f.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) f.signal = WTERMSIG(status);
    f.out = readFile(outPath_);
    f.err = readFile(errPath_);
    std::filesystem::remove(outPath_);
    std::filesystem::remove(errPath_);
    return f;
}

Finished KaloviraProcess::killAt(Clock::time_point at) {
    sleepUntil(at);
    ::kill(pid_, SIGKILL);
    // A child that ended before the signal is still waiting to be collected, so its real exit code
    // is reported here, not signal 9.
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return reap(status);
}

Finished KaloviraProcess::wait(double timeoutSeconds) {
    // The limit counts from the start of the process, not from this call.
    const auto deadline = started_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        // Checked before the deadline, so a child that has already ended counts as finished even
        // when the time is up.
        if (done == pid_) return reap(status);
        if (Clock::now() >= deadline) {
            Finished f = killAt(Clock::now());
            f.timedOut = true;
            return f;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool KaloviraProcess::killWhen(const std::function<bool()>& caught, int maxPauseMicros,
                               unsigned pauseSeed, double timeoutSeconds) {
    const auto deadline = started_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(timeoutSeconds));
    std::mt19937 rng(pauseSeed);
    std::uniform_int_distribution<int> pause(0, maxPauseMicros);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        ::kill(pid_, SIGSTOP);
        int status = 0;
        pid_t got;
        // WUNTRACED makes waitpid return for a stop as well as an end. Waiting for it ensures the
        // child no longer runs while caught() looks at the disk.
        while ((got = ::waitpid(pid_, &status, WUNTRACED)) < 0 && errno == EINTR) {
        }
        if (got == pid_ && !WIFSTOPPED(status)) { // ended before the stop
            reap(status);
            return false;
        }
        if (caught()) {
            // SIGKILL also ends a stopped process, so no SIGCONT is sent that would let it write
            // on.
            killAt(Clock::now());
            return true;
        }
        if (Clock::now() >= deadline) {
            killAt(Clock::now());
            return false;
        }
        ::kill(pid_, SIGCONT);
    }
}

} // namespace kaltest
