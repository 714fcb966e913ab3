// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// A conversion renames the converted file over the name while an append may be waiting for the
// lock of the old one: the append must then go into the file under the name, or be refused.
// An append reported as done whose stations are not in the file is lost work.
#include "process/big_files.h"
#include "process/process_runner.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace kaltest {
namespace {

int stationsNamed(const std::string& bytes, const std::string& prefix) {
    const std::vector<std::string> names = stationNames(bytes);
    return static_cast<int>(std::count_if(
        names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
}

TEST(ConvertDuringAppend, EveryAppendReportedAsDoneIsInTheFile) {
    TempDir dir(bigFileBase());
    const auto file = dir.path("DATA.BIN");
    const auto source = dir.path("SRC.BIN");
    const std::string version1 = manyStationsVersion1("V", 3000, 20);
    writeBytes(source, manyStations("Q", 18, 3));
    const std::vector<std::string> convert = {"convert", file.string(), "--yes"};
    const std::vector<std::string> append = {"append", file.string(), source.string()};

    writeBytes(file, version1);
    const Finished alone = runKalovira(convert, dir.path(""));
    ASSERT_EQ(alone.exitCode, 0) << describe(alone);
    int reportedDone = 0;
    for (const bool convertFirst : {true, false}) {
        for (int run = 0; run < 12; ++run) {
            SCOPED_TRACE(std::string(convertFirst ? "convert first" : "append first") + ", run " +
                         std::to_string(run));
            writeBytes(file, version1);
            std::filesystem::remove(dir.path("DATA.$$$"));
            // The second one starts at a different moment of the first one's run each time.
            const auto delay = std::chrono::duration<double>(alone.seconds * run / 12);
            KaloviraProcess first(convertFirst ? convert : append, dir.path(""));
            std::this_thread::sleep_for(convertFirst ? delay : delay / 10);
            KaloviraProcess second(convertFirst ? append : convert, dir.path(""));
            const Finished a = (convertFirst ? second : first).wait(60);
            const Finished c = (convertFirst ? first : second).wait(60);
            ASSERT_FALSE(a.timedOut || c.timedOut);
            const std::string bytes = readBytes(file);
            if (a.exitCode == 0) {
                ++reportedDone;
                EXPECT_NE(a.err.find("18 Standpunkte importiert"), std::string::npos)
                    << describe(a);
                EXPECT_EQ(stationsNamed(bytes, "Q"), 18)
                    << "append reported as done, its stations are not in the file; convert: "
                    << describe(c);
            } else {
                EXPECT_EQ(a.exitCode, 1) << describe(a);
                EXPECT_EQ(stationsNamed(bytes, "Q"), 0);
            }
            EXPECT_EQ(c.exitCode, 0) << describe(c);
            EXPECT_EQ(stationsNamed(bytes, "V"), 3000);
            EXPECT_EQ(runKalovira({"verify", file.string()}, dir.path("")).exitCode, 0);
        }
    }
    std::cout << reportedDone << " of 24 appends were done, the others refused\n";
}

} // namespace
} // namespace kaltest
