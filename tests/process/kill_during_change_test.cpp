// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// kill -9 of every changing command at moments spread over its run: the next access by a
// reader leaves the file in its before- or after-image and no journal behind.
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "support/fixtures.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace kaltest {
namespace {

// Multi-megabyte files, so that a kill lands inside the change more often than not.
ChangeRun changeNamed(const std::string& name, const TempDir& dir) {
    ChangeRun run;
    run.file = dir.path("DATA.BIN");
    const std::string file = run.file.string();
    if (name == "append") {
        run.before = manyStations("D", 100, 20);
        const std::string src = dir.write("SRC.BIN", manyStations("Q", 3000, 20));
        run.args = {"append", file, src};
    } else if (name == "deleteFirst") {
        run.before = manyStations("S", 4000, 20);
        run.args = {"delete", file, "--offset", "0"};
    } else if (name == "knob") {
        run.before = knobStations("P", 600, 45);
        run.args = {"knob", file, "K", "--yes"};
        run.sideFiles = {dir.path("DATA.KNH")};
    } else if (name == "convert") {
        run.before = manyStationsVersion1("V", 4000, 20);
        run.args = {"convert", file, "--yes"};
        run.workFile = dir.path("DATA.$$$");
        run.sideFiles = {run.workFile};
    }
    return run;
}

class KillDuringChange : public ::testing::TestWithParam<const char*> {};

TEST_P(KillDuringChange, NextReaderFindsBeforeOrAfterImageAndNoJournal) {
    TempDir dir(bigFileBase());
    ChangeRun run = changeNamed(GetParam(), dir);
    const double duration = measureRun(run, dir.path(""));
    ASSERT_GT(duration, 0);

    const unsigned seed = testSeed();
    std::cout << GetParam() << ": " << replayNote(seed) << "\n";
    SCOPED_TRACE(replayNote(seed) + ", uninterrupted run " + std::to_string(duration) + " s");
    std::mt19937 rng(seed);
    // A few moments before the change can have begun and after it must have ended, the
    // rest spread evenly (with jitter) over the run.
    std::vector<double> moments = {0, 0.001, 1.5 * duration, 2 * duration};
    const int spread = 24;
    std::uniform_real_distribution<double> jitter(0, 1);
    for (int i = 0; i < spread; ++i)
        moments.push_back((i + jitter(rng)) / spread * 1.1 * duration);

    enum class Found { Before, Middle, After }; // as the kill left the file
    std::vector<std::pair<double, Found>> kills;
    int middle = 0, restoredBefore = 0, restoredAfter = 0;
    auto caughtInTheMiddle = [&] {
        return fileThere(run.journal()) || workFileThere(run) ||
               !run.inAnImage(readBytes(run.file));
    };
    // What the kill (at `moment`, or -1 when stopped and looked at) left, then the next reader.
    auto nextAccess = [&](double moment) {
        SCOPED_TRACE(moment < 0 ? std::string("kill when caught in the middle")
                                : "kill after " + std::to_string(moment) + " s");
        const std::string killed = readBytes(run.file);
        const Found found = caughtInTheMiddle()    ? Found::Middle
                            : killed == run.before ? Found::Before
                                                   : Found::After;
        kills.emplace_back(moment, found);
        if (found == Found::Middle) ++middle;

        // Alternate readers as the next access.
        const char* reader = kills.size() % 2 ? "verify" : "list";
        const Finished next = runKalovira({reader, run.file.string()}, dir.path(""));
        EXPECT_FALSE(next.timedOut || next.signal) << reader << ": " << describe(next);
        const std::string bytes = readBytes(run.file);
        if (bytes == run.before)
            ++restoredBefore;
        else if (bytes == run.after)
            ++restoredAfter;
        else
            ADD_FAILURE() << "after " << reader << " the file is in neither image: "
                          << stationDifference(bytes, run.before);
        EXPECT_FALSE(fileThere(run.journal())) << "journal still there after " << reader;
    };
    for (double moment : moments) {
        killRunAfter(run, moment, dir.path(""));
        nextAccess(moment);
    }
    // A loaded machine stretches the runs and the timed kills may miss the change: then stop
    // the run now and then and kill it when it is caught in the middle.
    for (int extra = 0; middle < 3 && extra < 16; ++extra) {
        resetRun(run);
        KaloviraProcess p(run.args, dir.path(""));
        const int maxPauseMicros = std::uniform_int_distribution<int>(200, 3000)(rng);
        if (p.killWhen(caughtInTheMiddle, maxPauseMicros, static_cast<unsigned>(rng())))
            nextAccess(-1);
    }
    std::cout << GetParam() << ": " << kills.size() << " kills, " << middle
              << " in the middle of the change; the next access found " << restoredBefore
              << " before, " << restoredAfter << " after\n";
    EXPECT_GE(middle, 2) << "too few kills landed inside the change to show its recovery";
}

INSTANTIATE_TEST_SUITE_P(Commands, KillDuringChange,
                         ::testing::Values("append", "deleteFirst", "knob", "convert"),
                         [](const auto& instance) { return std::string(instance.param); });

} // namespace
} // namespace kaltest
