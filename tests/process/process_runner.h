// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Runs the built kalovira program as a real process: stdin from /dev/null (NUL), stdout and
// stderr into files, killed on request (SIGKILL; on Windows TerminateProcess), always waited
// for. process_runner_posix.cpp and process_runner_windows.cpp start, stop and kill.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kaltest {

using Clock = std::chrono::steady_clock;

struct Finished {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;    // on Windows 9 (as SIGKILL) when TerminateProcess ended it
    bool timedOut = false;
    std::string out, err;
    double seconds = 0; // from the start to the end as seen here
};

// The program the tests start: the one built here, or the one named by $KALOVIRA_PROGRAM (to
// show that a test fails with an earlier build).
std::string kaloviraProgram();

class KaloviraProcess {
  public:
    // Starts kalovira (the built one unless another copy is named) with these arguments, in
    // `cwd` when given; its output goes to files in outputDir.
    KaloviraProcess(const std::vector<std::string>& args, const std::filesystem::path& outputDir,
                    const std::string& program = kaloviraProgram(),
                    const std::filesystem::path& cwd = {});
    ~KaloviraProcess(); // kills and reaps a process that was not waited for
    KaloviraProcess(const KaloviraProcess&) = delete;
    KaloviraProcess& operator=(const KaloviraProcess&) = delete;

    Clock::time_point started() const { return started_; }
    // SIGKILL at `at` (or at once when that has passed), then waits for the end.
    Finished killAt(Clock::time_point at);
    // Waits for the end; after timeoutSeconds the process is killed and timedOut set.
    Finished wait(double timeoutSeconds = 20);
    // Stops the process again and again (SIGSTOP; on Windows NtSuspendProcess, which stops its
    // threads a moment later), up to maxPauseMicros apart, the pauses drawn from pauseSeed, and
    // asks `caught` about the state it left on disk. The first time it says yes, the process is
    // killed while still stopped, so the kill lands in that state. Returns whether that happened
    // before the process ended or timeoutSeconds passed; the process is reaped.
    bool killWhen(const std::function<bool()>& caught, int maxPauseMicros, unsigned pauseSeed,
                  double timeoutSeconds = 20);

  private:
#ifdef _WIN32
    Finished reap(bool killed);
    void* process_ = nullptr;
#else
    Finished reap(int status);
    int pid_ = -1;
#endif
    Clock::time_point started_;
    std::filesystem::path outPath_, errPath_;
};

// Runs kalovira to its end.
Finished runKalovira(const std::vector<std::string>& args, const std::filesystem::path& outputDir,
                     double timeoutSeconds = 20, const std::string& program = kaloviraProgram(),
                     const std::filesystem::path& cwd = {});

// One line for failure messages: exit code or signal and stderr.
std::string describe(const Finished& f);

} // namespace kaltest
