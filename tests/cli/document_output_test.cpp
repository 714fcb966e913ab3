// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The exports that write a document for the user name it when it cannot be written, and
// leave nothing behind.
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using kaltest::CliRun;
using kaltest::runCli;

TEST(CliDocuments, AFileThatCannotBeWrittenIsNamed) {
    kaltest::TempDir dir;
    kaltest::StationSpec a;
    a.name = "A";
    a.targets = {kaltest::sightTarget("B", 0, 30), kaltest::sightTarget("C", 100, 40)};
    const std::string path = dir.write("NETZ.BIN", kaltest::fileOf({a}));
    const std::string missing = dir.path("fehlt").string();
    struct {
        const char* command;
        std::string output;
        std::vector<std::string> args;
    } cases[] = {
        {"csv", missing + "/N.csv", {"csv", path, "--output", missing + "/N.csv"}},
        {"gama", missing + "/N.xml", {"gama", path, "--output", missing + "/N.xml"}},
        {"sketch", missing + "/N.svg", {"sketch", path, missing + "/N.svg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kalovira: " + c.output + ": Datei nicht gefunden\n");
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
}
