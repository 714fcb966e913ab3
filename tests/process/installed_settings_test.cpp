// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// An installed kalovira, whose folder the user cannot write to, reads the limits from the
// user's own settings file; a copy with a writable settings file beside it keeps that one.
#include "process/process_runner.h"
#include "support/environment_value.h"
#include "support/file_access.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace kaltest {
namespace {

namespace fs = std::filesystem;

// A distance limit of 0.01 m flags the 0.02 m between the two occupations; 0.05 m does not.
// The strict file also gives the Gama export its own standard deviation of directions.
const std::string kStrict =
    "[KALOVIRAPAR]\r\nMAXDI=0.01\r\nMAXDH=0.05\r\n[GAMA]\r\nRICHTUNG_MGON=7\r\n";
const std::string kLoose = "[KALOVIRAPAR]\r\nMAXDI=0.05\r\nMAXDH=0.05\r\n";

class InstalledSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path("bin"));
        fs::create_directories(dir.path("xdg"));
        fs::create_directories(dir.path("home/.config"));
        fs::copy_file(KALOVIRA_BINARY, program);
        StationSpec first = simpleStation("P1", 2); // three points: enough for gama-local
        StationSpec second = first;
        second.targets[0].dist += 0.02;
        data = dir.write("C.BIN", BinBuilder().station(first).station(second).bytes());
    }
    void TearDown() override {
        fs::permissions(dir.path("bin"), fs::perms::owner_all, fs::perm_options::add);
    }

    // True when check flags the distance, i.e. it read the strict limit.
    bool checkFlagsTheDistance() {
        const Finished f = runKalovira({"check", data}, dir.path(""), 20, program.string());
        const bool flagged = f.out.find("fDist") != std::string::npos;
        EXPECT_EQ(f.exitCode, flagged ? 3 : 0) << describe(f); // 3: a difference over its limit
        return flagged;
    }

    // True when the Gama export took the strict file's standard deviation of directions.
    bool gamaTakesTheStrictStdev() {
        const std::string xml = dir.path("C.xml").string();
        const Finished f =
            runKalovira({"gama", data, "--output", xml}, dir.path(""), 20, program.string());
        EXPECT_EQ(f.exitCode, 0) << describe(f);
        return readFile(xml).find("direction-stdev=\"70") != std::string::npos;
    }

    TempDir dir;
    const fs::path program = dir.path("bin/kalovira");
    std::string data;
};

TEST_F(InstalledSettings, CheckReadsTheSameFileAsTheEditor) {
    struct {
        const char* what;
        std::optional<std::string> beside;
        std::string xdgFile, homeFile;
        bool xdgSet;
        bool flagged;
    } cases[] = {
        {"installed: the XDG file", std::nullopt, kStrict, kLoose, true, true},
        {"installed, no XDG_CONFIG_HOME: ~/.config", std::nullopt, kLoose, kStrict, false, true},
        {"portable copy: the file beside it", kLoose, kStrict, kStrict, true, false},
    };
    EnvironmentValue home(kHomeVariable, dir.path("home").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(dir.path("bin"), fs::perms::owner_all, fs::perm_options::add);
        fs::remove(dir.path("bin/KALOVIRAinBEB.INI"));
        if (c.beside) dir.write("bin/KALOVIRAinBEB.INI", *c.beside);
        dir.write("xdg/KALOVIRAinBEB.INI", c.xdgFile);
        dir.write("home/.config/KALOVIRAinBEB.INI", c.homeFile);
        // As after an install: the user cannot write to the program's folder.
        if (!c.beside) fs::permissions(dir.path("bin"), fs::perms(0555));
        EnvironmentValue xdg(kConfigFolderVariable,
                             c.xdgSet ? std::optional(dir.path("xdg").string()) : std::nullopt);
        EXPECT_EQ(checkFlagsTheDistance(), c.flagged);
        EXPECT_EQ(gamaTakesTheStrictStdev(), c.flagged);
    }
}

TEST_F(InstalledSettings, ReadOnlyFileBesideTheProgramGivesWayToTheUsersFile) {
    if (!writeProtectionHolds()) GTEST_SKIP() << "root may write to any file";
    dir.write("bin/KALOVIRAinBEB.INI", kLoose);
    makeReadOnly(dir.path("bin/KALOVIRAinBEB.INI"));
    fs::permissions(dir.path("bin"), fs::perms(0555));
    dir.write("xdg/KALOVIRAinBEB.INI", kStrict);
    EnvironmentValue xdg(kConfigFolderVariable, dir.path("xdg").string());
    EXPECT_TRUE(checkFlagsTheDistance());
}

} // namespace
} // namespace kaltest
