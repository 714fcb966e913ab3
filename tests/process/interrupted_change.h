// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// One changing kalovira command on a file, run to its end or killed at a chosen moment.
#include "process/process_runner.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace kaltest {

struct ChangeRun {
    std::filesystem::path file; // the file the command changes
    std::string before;         // its bytes before the command
    std::string after;          // and after an uninterrupted run (filled by measureRun)
    std::vector<std::string> args;
    std::filesystem::path cwd; // where the command runs (empty: here)
    // Files the command leaves beside the file (protocol, converted copy): removed before
    // each run.
    std::vector<std::filesystem::path> sideFiles;
    // A file that lies there only while the change is under way (none when empty), written
    // first under a temporary name beside it (".NAME.XXXXXXXX").
    std::filesystem::path workFile;

    std::filesystem::path journal() const { return file.string() + ".journal"; }
    bool inAnImage(const std::string& bytes) const { return bytes == before || bytes == after; }
};

// Writes `before` to `file`, runs the commands one after another (each must succeed) and
// returns the bytes they leave.
std::string imageAfter(const std::filesystem::path& file, const std::string& before,
                       const std::vector<std::vector<std::string>>& commands,
                       const std::filesystem::path& outputDir);

// The work file, or its temporary name, lies there.
bool workFileThere(const ChangeRun& run);

// Puts the before-image in place and removes journal, side files and temporary files.
void resetRun(const ChangeRun& run);

// `delete` of the first of 3000 stations in DATA.BIN in `folder`: long enough to be cut short.
ChangeRun deleteFirstOfManyRun(const std::filesystem::path& folder);

// Runs the command uninterrupted three times; fills run.after and returns the median
// duration in seconds. Fails the test (and returns 0) when a run does not succeed.
double measureRun(ChangeRun& run, const std::filesystem::path& outputDir);

// Starts the command on the before-image and kills it `seconds` after the start.
Finished killRunAfter(const ChangeRun& run, double seconds, const std::filesystem::path& outputDir);

// True when the last kill left a journal and a file in neither image, i.e. a change
// cut short in the middle.
bool leftInTheMiddle(const ChangeRun& run);

// Runs the command, stopping it now and then to look at the file, and kills it the first time
// it is caught in the middle of its change; false when no run within `tries` was caught.
bool interruptInTheMiddle(const ChangeRun& run, std::mt19937& rng,
                          const std::filesystem::path& outputDir, int tries = 40);

} // namespace kaltest
