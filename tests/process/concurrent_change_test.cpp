// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Two processes changing one file at once: both changes stand, in one order or the other,
// or one is refused with a message and the file holds exactly the other's result.
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kaltest {
namespace {

struct TwoChanges {
    std::string name;
    std::string initial;
    std::vector<std::string> first, second; // the second starts while the first runs
};

TwoChanges changesNamed(const std::string& name, const TempDir& dir) {
    const std::string file = dir.path("DATA.BIN").string();
    if (name == "twoAppends") {
        const std::string a = dir.write("SRC1.BIN", manyStations("A", 2000, 20));
        const std::string b = dir.write("SRC2.BIN", manyStations("B", 2000, 20));
        return {name, manyStations("D", 50, 5), {"append", file, a}, {"append", file, b}};
    }
    if (name == "deleteDuringAppend") {
        const std::string a = dir.write("SRC1.BIN", manyStations("A", 3000, 20));
        return {name,
                manyStations("D", 1000, 20),
                {"append", file, a},
                {"delete", file, "--offset", "0"}};
    }
    // The appended stations see the knob too and bring a triangle of their own, so the
    // order of the two changes shows in the board heights. A short knob run on a small file
    // comes in the middle of the long append.
    const std::string a = dir.write("SRC1.BIN", knobStations("Q", 1500, 45));
    return {name, knobStations("P", 100, 10), {"append", file, a}, {"knob", file, "K", "--yes"}};
}

class TwoProcessesAtOnce : public ::testing::TestWithParam<const char*> {};

TEST_P(TwoProcessesAtOnce, BothStandInSomeOrderOrOneIsRefusedCleanly) {
    TempDir dir(bigFileBase());
    const TwoChanges c = changesNamed(GetParam(), dir);
    const std::filesystem::path file = dir.path("DATA.BIN");
    const std::filesystem::path out = dir.path("");

    // Every result the two may leave, from runs one after the other.
    const auto started = Clock::now();
    const std::string onlyFirst = imageAfter(file, c.initial, {c.first}, out);
    const double firstSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const std::string onlySecond = imageAfter(file, c.initial, {c.second}, out);
    const std::string firstThenSecond = imageAfter(file, c.initial, {c.first, c.second}, out);
    const std::string secondThenFirst = imageAfter(file, c.initial, {c.second, c.first}, out);

    for (double delay : {0.0, 0.2, 0.4, 0.7}) {
        SCOPED_TRACE("second started after " + std::to_string(delay * firstSeconds) + " s");
        writeBytes(file, c.initial);
        std::filesystem::remove(file.string() + ".KNH");

        KaloviraProcess first(c.first, out);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay * firstSeconds));
        KaloviraProcess second(c.second, out);
        const Finished a = first.wait();
        const Finished b = second.wait();
        ASSERT_FALSE(a.timedOut || b.timedOut) << describe(a) << " / " << describe(b);

        const std::string bytes = readBytes(file);
        if (a.exitCode == 0 && b.exitCode == 0) {
            EXPECT_TRUE(bytes == firstThenSecond || bytes == secondThenFirst)
                << "both succeeded: " << stationDifference(bytes, firstThenSecond);
        } else if (a.exitCode == 1 && b.exitCode == 0) {
            EXPECT_NE(a.err.find(file.string()), std::string::npos) << describe(a);
            EXPECT_TRUE(bytes == onlySecond) << "first refused (" << describe(a)
                                             << "): " << stationDifference(bytes, onlySecond);
        } else if (a.exitCode == 0 && b.exitCode == 1) {
            EXPECT_NE(b.err.find(file.string()), std::string::npos) << describe(b);
            EXPECT_TRUE(bytes == onlyFirst) << "second refused (" << describe(b)
                                            << "): " << stationDifference(bytes, onlyFirst);
        } else {
            ADD_FAILURE() << "first: " << describe(a) << "; second: " << describe(b);
        }
        const Finished verify = runKalovira({"verify", file.string()}, out);
        EXPECT_EQ(verify.exitCode, 0) << verify.out.substr(0, 300);
        EXPECT_FALSE(fileThere(file.string() + ".journal"));
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, TwoProcessesAtOnce,
                         ::testing::Values("twoAppends", "deleteDuringAppend", "knobDuringAppend"),
                         [](const auto& instance) { return std::string(instance.param); });

} // namespace
} // namespace kaltest
