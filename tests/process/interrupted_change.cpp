// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "process/interrupted_change.h"

#include "process/big_files.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace kaltest {

// The commands build on one another: each starts from the bytes the one before left. A nonzero
// exit records a failure but does not stop the loop, so the returned bytes are an image to trust
// only when every command succeeded.
std::string imageAfter(const std::filesystem::path& file, const std::string& before,
                       const std::vector<std::vector<std::string>>& commands,
                       const std::filesystem::path& outputDir) {
    writeBytes(file, before);
    for (const auto& args : commands) {
        const Finished f = runKalovira(args, outputDir);
        EXPECT_EQ(f.exitCode, 0) << args[0] << " alone: " << describe(f);
    }
    return readBytes(file);
}

bool workFileThere(const ChangeRun& run) {
    // Without this return, the parent path of an empty name would be empty too, and the directory
    // iterator below would throw.
    if (run.workFile.empty()) return false;
    if (fileThere(run.workFile)) return true;
    const std::string temporary = "." + run.workFile.filename().string() + ".";
    for (const auto& entry : std::filesystem::directory_iterator(run.workFile.parent_path()))
        if (entry.path().filename().string().rfind(temporary, 0) == 0) return true;
    return false;
}

void resetRun(const ChangeRun& run) {
    writeBytes(run.file, run.before);
    // Removing a path that does not exist is no error, so this also works before the first run.
    std::filesystem::remove(run.journal());
    for (const auto& side : run.sideFiles)
        std::filesystem::remove(side);
    // What a killed run was still writing under a temporary name.
    const std::string temporary = "." + run.file.stem().string();
    // The prefix is the stem without a closing dot: for DATA.BIN it is ".DATA", which matches
    // temporary names of DATA.BIN and equally those of a side file such as DATA.KNH.
    for (const auto& entry : std::filesystem::directory_iterator(run.file.parent_path()))
        if (entry.path().filename().string().rfind(temporary, 0) == 0)
            std::filesystem::remove(entry.path());
}

ChangeRun deleteFirstOfManyRun(const std::filesystem::path& folder) {
    ChangeRun run;
    run.file = folder / "DATA.BIN";
    run.before = manyStations("S", 3000, 20);
    run.args = {"delete", run.file.string(), "--offset", "0"};
    return run;
}

// Has to come before anything that asks inAnImage(), since run.after is empty until the first run
// here succeeds.
double measureRun(ChangeRun& run, const std::filesystem::path& outputDir) {
    std::vector<double> seconds;
    for (int i = 0; i < 3; ++i) {
        resetRun(run);
        const Finished f = runKalovira(run.args, outputDir, 20, kaloviraProgram(), run.cwd);
        if (f.exitCode != 0) {
            ADD_FAILURE() << "uninterrupted run: " << describe(f);
            return 0;
        }
        const std::string after = readBytes(run.file);
        // The first pass has nothing to compare with: run.after is still empty or stems from an
        // earlier measurement.
        if (i > 0 && after != run.after) ADD_FAILURE() << "uninterrupted runs differ";
        run.after = after;
        seconds.push_back(f.seconds);
    }
    EXPECT_NE(run.after, run.before) << "the command changed nothing";
    std::sort(seconds.begin(), seconds.end());
    // The middle of three sorted values, so one slow run does not count: 0.9, 4.0 and 1.0 s give
    // 1.0 s.
    return seconds[1];
}

Finished killRunAfter(const ChangeRun& run, double seconds,
                      const std::filesystem::path& outputDir) {
    resetRun(run);
    KaloviraProcess p(run.args, outputDir, kaloviraProgram(), run.cwd);
    return p.killAt(p.started() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds)));
}

bool leftInTheMiddle(const ChangeRun& run) {
    // A journal beside a file in either image does not count, as the bytes then show no partial
    // change.
    return fileThere(run.journal()) && !run.inAnImage(readBytes(run.file));
}

bool interruptInTheMiddle(const ChangeRun& run, std::mt19937& rng,
                          const std::filesystem::path& outputDir, int tries) {
    // Kills timed from the start miss the change when the machine is loaded; stopping the
    // process and looking does not depend on its speed. The pauses are random so that the
    // kills land at different points of the change.
    for (int i = 0; i < tries; ++i) {
        // A run that was not caught may have changed the file, so each try starts again from the
        // before-image.
        resetRun(run);
        KaloviraProcess p(run.args, outputDir, kaloviraProgram(), run.cwd);
        const int maxPauseMicros = std::uniform_int_distribution<int>(200, 3000)(rng);
        // On success the file and journal stay as the kill left them, for the caller to examine.
        if (p.killWhen([&] { return leftInTheMiddle(run); }, maxPauseMicros,
                       static_cast<unsigned>(rng())))
            return true;
    }
    return false;
}

} // namespace kaltest
