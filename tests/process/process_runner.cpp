// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "process/process_runner.h"

#include <cstdlib>

namespace kaltest {

// Picks the program to start, runs it once under a time limit and renders the outcome as text for
// a failure message.
std::string kaloviraProgram() {
    const char* named = std::getenv("KALOVIRA_PROGRAM");
    return named && *named ? named : KALOVIRA_BINARY;
}

Finished runKalovira(const std::vector<std::string>& args, const std::filesystem::path& outputDir,
                     double timeoutSeconds, const std::string& program,
                     const std::filesystem::path& cwd) {
    KaloviraProcess p(args, outputDir, program, cwd);
    return p.wait(timeoutSeconds);
}

std::string describe(const Finished& f) {
    // The timeout is tested first because a run killed at its deadline can also carry signal 9.
    // Exit code 3 with the error text "bad" and a newline gives "exit 3, stderr: bad".
    std::string s = f.timedOut ? "timed out"
                    : f.signal ? "signal " + std::to_string(f.signal)
                               : "exit " + std::to_string(f.exitCode);
    std::string err = f.err;
    while (!err.empty() && err.back() == '\n')
        err.pop_back();
    return s + (err.empty() ? "" : ", stderr: " + err);
}

} // namespace kaltest
