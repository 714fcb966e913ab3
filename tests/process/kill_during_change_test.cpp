// kill -9 of every changing command at moments spread over its run: the next access by a
// reader leaves the file in its before- or after-image and no journal behind.
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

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
        const std::string src = dir.write("SRC.BIN", manyStations("Q", 4000, 20));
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

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", uninterrupted run " +
                 std::to_string(duration) + " s");
    std::mt19937 rng(seed);
    // A few moments before the change can have begun and after it must have ended, the
    // rest spread evenly (with jitter) over the run.
    std::vector<double> moments = {0, 0.001, 1.5 * duration, 2 * duration};
    const int spread = 22;
    std::uniform_real_distribution<double> jitter(0, 1);
    for (int i = 0; i < spread; ++i)
        moments.push_back((i + jitter(rng)) / spread * 1.1 * duration);

    int middle = 0, before = 0, after = 0;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE("kill after " + std::to_string(moments[i]) + " s");
        killRunAfter(run, moments[i], dir.path(""));
        const std::string killed = readBytes(run.file);
        if (fileThere(run.journal()) || !run.inAnImage(killed) ||
            (!run.workFile.empty() && fileThere(run.workFile)))
            ++middle;

        // Alternate readers as the next access.
        const char* reader = i % 2 ? "verify" : "list";
        const Finished next = runKalovira({reader, run.file.string()}, dir.path(""));
        EXPECT_FALSE(next.timedOut || next.signal) << reader << ": " << describe(next);
        const std::string bytes = readBytes(run.file);
        if (bytes == run.before)
            ++before;
        else if (bytes == run.after)
            ++after;
        else
            ADD_FAILURE() << "after " << reader << " the file is in neither image: "
                          << stationDifference(bytes, run.before);
        EXPECT_FALSE(fileThere(run.journal())) << "journal still there after " << reader;
    }
    std::cout << GetParam() << ": " << moments.size() << " kills, " << middle
              << " in the middle of the change; next access found " << before << " before, "
              << after << " after\n";
    EXPECT_GE(middle, 3) << "too few kills landed inside the change to show its recovery";
}

INSTANTIATE_TEST_SUITE_P(Commands, KillDuringChange,
                         ::testing::Values("append", "deleteFirst", "knob", "convert"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace kaltest
