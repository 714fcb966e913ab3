// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/error.h"
#include "services/settings.h"
#include "services/settings_location.h"
#include "support/environment_value.h"
#include "support/file_access.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>

using namespace kal;
using kaltest::EnvironmentValue;
namespace fs = std::filesystem;

TEST(SettingsLocation, BesideTheProgramOnlyWhenWritableElseTheUsersConfigFolder) {
    struct {
        bool besideWritable; // false: absent or read-only
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {true, "/x/cfg", "/home/u", "/opt/kal/KALOVIRAinBEB.INI"}, // a portable copy
        {false, "/x/cfg", "/home/u", "/x/cfg/KALOVIRAinBEB.INI"},
        {false, "/x/cfg/", "/home/u", "/x/cfg/KALOVIRAinBEB.INI"},
        {false, "", "/home/u", "/home/u/.config/KALOVIRAinBEB.INI"},    // unset
        {false, "cfg", "/home/u", "/home/u/.config/KALOVIRAinBEB.INI"}, // relative: invalid
        {false, "", "/", "/.config/KALOVIRAinBEB.INI"},
        {false, "", "", "/opt/kal/KALOVIRAinBEB.INI"}, // no other place known
    };
    for (const auto& c : cases) {
        const SettingsPlaces places{"/opt/kal/KALOVIRAinBEB.INI", c.besideWritable, c.xdgConfigHome,
                                    c.home};
        EXPECT_EQ(chooseSettingsFile(places), c.expected)
            << c.besideWritable << " '" << c.xdgConfigHome << "' '" << c.home << "'";
    }
}

TEST(SettingsLocation, LooksAtTheFileBesideTheProgramAndTheEnvironment) {
    kaltest::TempDir dir;
    fs::create_directories(dir.path("prog"));
    const std::string program = dir.path("prog/KALOVIRAinBEB").string();
    const std::string beside = dir.path("prog/KALOVIRAinBEB.INI").string();
    const std::string xdgFile = dir.path("xdg/KALOVIRAinBEB.INI").string();
    const std::string homeFile = dir.path("home/.config/KALOVIRAinBEB.INI").string();
    EnvironmentValue home(kaltest::kHomeVariable, dir.path("home").string());
    {
        EnvironmentValue xdg(kaltest::kConfigFolderVariable, dir.path("xdg").string());
        EXPECT_EQ(settingsFileFor(program), xdgFile) << "no file beside the program";

        dir.write("prog/KALOVIRAinBEB.INI", "");
        EXPECT_EQ(settingsFileFor(program), beside) << "a writable file beside the program";

        kaltest::makeReadOnly(beside);
        // Root may write to any file, so only another user sees it as read-only.
        if (kaltest::writeProtectionHolds()) {
            EXPECT_EQ(settingsFileFor(program), xdgFile) << "read-only";
        }
        fs::permissions(beside, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(beside);
    }
    EnvironmentValue noXdg(kaltest::kConfigFolderVariable, std::nullopt);
    EXPECT_EQ(settingsFileFor(program), homeFile);
}

TEST(SettingsLocation, FirstSaveMakesTheConfigFolder) {
    // Whatever is saved first in a new home: the limits, the recent files (on the first
    // opening) or the Gama standard deviations.
    Limits limits;
    limits.MaxDI = 0.012;
    GamaStdevs stdevs;
    stdevs.zenithMgon = 0.7;
    struct {
        const char* what;
        std::function<void(const std::string&)> save;
        std::function<bool(const std::string&)> kept;
    } cases[] = {
        {"limits", [&](const std::string& p) { SaveIniFile(p, limits); },
         [](const std::string& p) { return ReadIniFile(p).MaxDI == 0.012; }},
        {"recent files", [](const std::string& p) { SaveRecentFiles(p, {"/daten/A.BIN"}); },
         [](const std::string& p) {
             return ReadRecentFiles(p) == std::vector<std::string>{"/daten/A.BIN"};
         }},
        {"gama", [&](const std::string& p) { SaveGamaStdevs(p, stdevs); },
         [](const std::string& p) { return ReadGamaStdevs(p).zenithMgon == 0.7; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kaltest::TempDir dir;
        const std::string path = dir.path("home/.config/KALOVIRAinBEB.INI").string();
        c.save(path);
        EXPECT_TRUE(c.kept(path));
#ifndef _WIN32 // there the folder's access list is inherited, as %APPDATA%'s is the user's own
        EXPECT_EQ(fs::status(dir.path("home/.config")).permissions(), fs::perms(0700))
            << "a new config folder is the user's own";
#endif

        // A file where a folder must go: the save fails with a message and writes nothing.
        dir.write("blocked", "");
        const std::string blocked = dir.path("blocked/.config/KALOVIRAinBEB.INI").string();
        EXPECT_THROW(c.save(blocked), KaloviraError);
        EXPECT_EQ(kaltest::readFile(dir.path("blocked")), "");
    }
}
