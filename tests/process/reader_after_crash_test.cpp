// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Readers while the journal of an interrupted change lies beside the file: they restore the
// file first or refuse, but never show the half-changed file (where the delete of the first
// station has moved only part of the blocks down, one station stands twice).
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "support/fixtures.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace kaltest {
namespace {

struct ReaderOutput {
    int exitCode = -1;
    std::string out, beb;
};

TEST(ReaderAfterCrash, RestoresFirstOrRefusesButNeverShowsTheHalfChangedFile) {
    TempDir dir(bigFileBase());
    const std::filesystem::path out = dir.path("");
    ChangeRun run = deleteFirstOfManyRun(out);
    const std::filesystem::path beb = dir.path("DATA.BEB");
    run.sideFiles = {beb};
    const double duration = measureRun(run, out);
    ASSERT_GT(duration, 0);

    const std::string file = run.file.string();
    const std::vector<std::vector<std::string>> readers = {
        {"list", file}, {"show", file}, {"export", file}, {"verify", file}};
    auto read = [&](const std::vector<std::string>& args) {
        std::filesystem::remove(beb);
        const Finished f = runKalovira(args, out);
        EXPECT_FALSE(f.timedOut || f.signal) << args[0] << ": " << describe(f);
        return ReaderOutput{f.exitCode, f.out, readBytes(beb)};
    };
    // What each reader shows of the two images.
    std::vector<ReaderOutput> ofBefore, ofAfter;
    for (const auto& args : readers) {
        resetRun(run);
        ofBefore.push_back(read(args));
        writeBytes(run.file, run.after);
        ofAfter.push_back(read(args));
    }

    const unsigned seed = testSeed();
    std::cout << replayNote(seed) << "\n";
    std::mt19937 rng(seed);
    for (std::size_t r = 0; r < readers.size(); ++r) {
        const std::string reader = readers[r][0];
        SCOPED_TRACE(reader + ", " + replayNote(seed));
        ASSERT_TRUE(interruptInTheMiddle(run, rng, out))
            << "no kill left the delete cut short with its journal";
        const ReaderOutput got = read(readers[r]);
        const std::string bytes = readBytes(run.file);
        auto shows = [&](const ReaderOutput& image) {
            return got.exitCode == image.exitCode && got.out == image.out && got.beb == image.beb;
        };
        if (got.exitCode == 0) {
            const bool restoredBefore = bytes == run.before && shows(ofBefore[r]);
            const bool restoredAfter = bytes == run.after && shows(ofAfter[r]);
            EXPECT_TRUE(restoredBefore || restoredAfter)
                << reader << " succeeded without restoring the file first: "
                << stationDifference(bytes, run.before);
            EXPECT_FALSE(fileThere(run.journal()));
        } else {
            EXPECT_EQ(got.exitCode, 1);
            // A refusing reader shows nothing of the file; verify's report may list what it
            // found wrong.
            if (reader != "verify") {
                EXPECT_TRUE(got.out.empty() || got.out == ofBefore[r].out ||
                            got.out == ofAfter[r].out)
                    << reader << " refused but printed the half-changed file, "
                    << std::count(got.out.begin(), got.out.end(), '\n') << " lines";
            }
            EXPECT_TRUE(got.beb.empty() || got.beb == ofBefore[r].beb || got.beb == ofAfter[r].beb)
                << "a BEB file of the half-changed file was written";
        }
    }
}

} // namespace
} // namespace kaltest
