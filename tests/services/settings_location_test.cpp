#include "io/error.h"
#include "services/settings.h"
#include "services/settings_location.h"
#include "support/environment_value.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
    EnvironmentValue home("HOME", dir.path("home").string());
    {
        EnvironmentValue xdg("XDG_CONFIG_HOME", dir.path("xdg").string());
        EXPECT_EQ(settingsFileFor(program), xdgFile) << "no file beside the program";

        dir.write("prog/KALOVIRAinBEB.INI", "");
        EXPECT_EQ(settingsFileFor(program), beside) << "a writable file beside the program";

        ::chmod(beside.c_str(), 0444);
        // Root may write to any file, so only another user sees it as read-only.
        if (::geteuid() != 0) {
            EXPECT_EQ(settingsFileFor(program), xdgFile) << "read-only";
        }
        fs::remove(beside);
    }
    EnvironmentValue noXdg("XDG_CONFIG_HOME", std::nullopt);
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
        struct stat st {};
        ASSERT_EQ(::stat(dir.path("home/.config").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "a new config folder is the user's own";

        // A file where a folder must go: the save fails with a message and writes nothing.
        dir.write("blocked", "");
        const std::string blocked = dir.path("blocked/.config/KALOVIRAinBEB.INI").string();
        EXPECT_THROW(c.save(blocked), KaloviraError);
        EXPECT_EQ(kaltest::readFile(dir.path("blocked")), "");
    }
}
