// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using kaltest::BinBuilder;
using kaltest::simpleStation;

using kaltest::CliRun;
using kaltest::runCli;

// The order of the arguments carries the test: a good file, two that fail for different reasons,
// then a good one again. A command that stopped at the first failure would never reach D.BIN.
TEST(CliExport, ConvertsEachFileAndReportsEachFailure) {
    kaltest::TempDir dir;
    const std::string good = BinBuilder().station(simpleStation("ST01", 2)).bytes();
    const std::string a = dir.write("A.BIN", good);
    // The first 200 bytes end inside the only station block, so the export fails while reading the
    // file and not while opening it, which is what the missing C.BIN covers.
    const std::string cut = dir.write("B.BIN", good.substr(0, 200));
    const std::string missing = dir.path("C.BIN").string();
    const std::string d = dir.write("D.BIN", good);

    CliRun r = runCli({"export", a, cut, missing, d});
    EXPECT_EQ(r.status, 1);
    // Nothing but documents on standard output: the status lines go to standard error.
    EXPECT_EQ(r.out, "");
    // The whole of standard error is compared, so the status lines must come in the order of the
    // arguments, and the message for a cut file must also name the document that was not written.
    EXPECT_EQ(r.err, dir.path("A.BEB").string() + " geschrieben\nkalovira: " + cut +
                         ": Versuch hinter dem Dateiende zu lesen – " + dir.path("B.BEB").string() +
                         " wurde nicht geschrieben\nkalovira: " + missing +
                         ": Datei nicht gefunden\n" + dir.path("D.BEB").string() +
                         " geschrieben\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("B.BEB")));
    // The failures did not stop the file after them.
    EXPECT_NE(kaltest::readFile(dir.path("D.BEB")).find("\r\nSP ST01 "), std::string::npos);

    // A.BEB still lies there from the first call, so this run also shows that an existing document
    // is replaced without an error.
    r = runCli({"export", a});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, dir.path("A.BEB").string() + " geschrieben\n");
}

TEST(CliExport, ProgressOnlyOnATerminalAndClearedAfterwards) {
    kaltest::TempDir dir;
    BinBuilder b;
    // Four stations make each one a quarter of the work: 1 of 4 gives the 25 % looked for below, 4
    // of 4 the 100 %.
    for (int i = 0; i < 4; ++i)
        b.station(simpleStation("ST0" + std::to_string(i), 1));
    const std::string a = dir.write("A.BIN", b.bytes());
    CliRun r = runCli({"export", a}, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(a + ": 25 %"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(a + ": 100 %"), std::string::npos) << r.err;
    // The progress line is cleared before the status line.
    EXPECT_NE(r.err.find("\r" + dir.path("A.BEB").string() + " geschrieben\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(CliExport, NeedsAFile) {
    EXPECT_EQ(runCli({"export"}).status, 2);
}
