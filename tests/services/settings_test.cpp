// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/error.h"
#include "io/file_hooks.h"
#include "services/settings.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using namespace kal;

// The settings file is found from the program's path, read leniently and rewritten with as little
// change as possible. Limits and recently opened files sit in sections of their own, and saving
// either must keep what else the file holds. Reading falls back to defaults without an error,
// whereas a failed save throws and leaves the old file whole. Most checks compare the complete
// file text, so key order, line ends and blanks are part of what is fixed here.
TEST(SettingsPath, ExtensionReplacedOrAdded) {
    // Only a dot within the last part of the path starts an extension: the one in the folder v1.2
    // does not count, nor does the leading dot of .kal.
    struct {
        const char* exe;
        const char* ini;
    } cases[] = {
        {"/opt/kal/KALOVIRAinBEB", "/opt/kal/KALOVIRAinBEB.INI"},
        {"/opt/kal/KALOVIRAinBEB.EXE", "/opt/kal/KALOVIRAinBEB.INI"},
        {"/opt/v1.2/kalovira", "/opt/v1.2/kalovira.INI"},
        {"/home/u/.kal", "/home/u/.kal.INI"},
        {"prog.bin", "prog.INI"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsPathFor(c.exe), c.ini) << c.exe;
}

TEST(ReadIniFile, ValuesOrSilentDefaults) {
    kaltest::TempDir dir;
    EXPECT_EQ(ReadIniFile(dir.path("none.INI").string()).MaxHz, 0.005);

    // A value that is no number, negative, too large (1e999) or written with a decimal comma gives
    // the default, but zero is a valid limit. The first key wins over a repeat, and a second
    // section of the same name is not read, so its MAXDI=0.5 has no effect. Quotes around a value
    // and a byte order mark before the first section are skipped.
    struct {
        const char* text;
        double hz, di;
    } cases[] = {
        {"[KALOVIRAPAR]\r\nMAXHZ=0.00016\r\nMAXDI=0.1\r\n", 0.00016, 0.1},
        {"[kalovirapar]\nmaxhz = 0.00016\nMaxDi=\t1E-6 ", 0.00016, 1e-6},
        {"[KALOVIRAPAR]\r\nMAXHZ=abc\r\nMAXDI=\r\n", 0.005, 0.03},
        {"[KALOVIRAPAR]\r\nMAXHZ=-0.1\r\nMAXDI=nan\r\n", 0.005, 0.03},
        {"[KALOVIRAPAR]\r\nMAXHZ=1e999\r\nMAXDI=0,5\r\n", 0.005, 0.03},
        {"[KALOVIRAPAR]\r\nMAXHZ=\"0.002\"\r\n;MAXDI=0.5\r\n", 0.002, 0.03},
        {"MAXHZ=0.5\r\n[OTHER]\r\nMAXHZ=0.5\r\n[KALOVIRAPAR]\r\nMAXDI=0.5\r\n", 0.005, 0.5},
        {"[KALOVIRAPAR]\r\nMAXHZ=0.001\r\nMAXHZ=0.002\r\n[KALOVIRAPAR]\r\nMAXDI=0.5\r\n", 0.001,
         0.03},
        {"\xEF\xBB\xBF[KALOVIRAPAR]\nMAXHZ=0", 0, 0.03},
    };
    for (const auto& c : cases) {
        std::string path = dir.write("K.INI", c.text);
        Limits l = ReadIniFile(path);
        EXPECT_EQ(l.MaxHz, c.hz) << c.text;
        EXPECT_EQ(l.MaxDI, c.di) << c.text;
        // These two keys occur in none of the texts, so bad neighbours must not disturb their
        // defaults.
        EXPECT_EQ(l.MaxZD, 0.005) << c.text;
        EXPECT_EQ(l.MaxDH, 0.03) << c.text;
    }
}

TEST(SaveIniFile, FreshFileHoldsTheDefaults) {
    kaltest::TempDir dir;
    std::string path = dir.path("K.INI").string();
    // The file does not exist yet; saving creates it with the section and its four keys.
    SaveIniFile(path, Limits{});
    EXPECT_EQ(kaltest::readFile(path),
              "[KALOVIRAPAR]\r\nMAXDH=0.03\r\nMAXDI=0.03\r\nMAXHZ=0.005\r\nMAXZD=0.005\r\n");
}

TEST(SaveIniFile, ReplacesInPlaceAndKeepsEveryOtherByte) {
    kaltest::TempDir dir;
    // Line ends are mixed on purpose, and the bytes beyond ASCII are not valid UTF-8, so a save
    // that normalised or converted the text would show.
    const std::string before = "; Einstellungen \xE4\xF6\xFC\r\n"
                               "[Pfade]\r\n"
                               "Letzte=C:\\Messung\\T\xFCR.BIN\r\n"
                               "\r\n"
                               "[kalovirapar]\n"
                               "maxhz = 0.005   \n"
                               "; Kommentar\r\n"
                               "EXTRA=1\r\n"
                               "\r\n"
                               "[Z]\r\n"
                               "a=b";
    std::string path = dir.write("K.INI", before);
    Limits l;
    l.MaxHz = 0.0002;
    l.MaxDI = 1e-6;
    SaveIniFile(path, l);
    // In the line of maxhz only what follows the equals sign is replaced; its spelling and its
    // bare line feed stay. The three missing keys go after the last filled line of the section,
    // before the blank line that parts it from [Z].
    EXPECT_EQ(kaltest::readFile(path), "; Einstellungen \xE4\xF6\xFC\r\n"
                                       "[Pfade]\r\n"
                                       "Letzte=C:\\Messung\\T\xFCR.BIN\r\n"
                                       "\r\n"
                                       "[kalovirapar]\n"
                                       "maxhz =0.0002\n"
                                       "; Kommentar\r\n"
                                       "EXTRA=1\r\n"
                                       "MAXDH=0.03\r\n"
                                       "MAXDI=1E-6\r\n"
                                       "MAXZD=0.005\r\n"
                                       "\r\n"
                                       "[Z]\r\n"
                                       "a=b");
    Limits back = ReadIniFile(path);
    EXPECT_EQ(back.MaxHz, 0.0002);
    EXPECT_EQ(back.MaxDI, 1e-6);

    // A file without the section, its last line without a line end.
    path = dir.write("L.INI", "[A]\r\nx=1");
    SaveIniFile(path, Limits{});
    EXPECT_EQ(kaltest::readFile(path), "[A]\r\nx=1\r\n[KALOVIRAPAR]\r\nMAXDH=0.03\r\nMAXDI=0.03\r\n"
                                       "MAXHZ=0.005\r\nMAXZD=0.005\r\n");
}

TEST(SaveIniFile, FailureKeepsTheOldFile) {
    kaltest::TempDir dir;
    const std::string old = "[KALOVIRAPAR]\r\nMAXHZ=0.001\r\n[Mine]\r\nkeep=me\r\n";
    std::string path = dir.write("K.INI", old);
    // Each step of a save fails in turn, up to the renaming. Whichever it is, the message is the
    // same, the old bytes remain and the folder holds just the one file.
    for (FileOp failing : {FileOp::Create, FileOp::Write, FileOp::Sync, FileOp::Rename}) {
        // Returning an error number makes that operation fail with it; 0 lets it go ahead.
        setFileFaultHook([&](FileOp op) { return op == failing ? ENOSPC : 0; });
        try {
            SaveIniFile(path, Limits{});
            ADD_FAILURE() << "no error for op " << static_cast<int>(failing);
        } catch (const KaloviraError& e) {
            EXPECT_STREQ(e.what(), msg::DiskFull);
        }
        // The hook outlives the save, so it is cleared before the next round or a later test
        // writes a file.
        setFileFaultHook({});
        EXPECT_EQ(kaltest::readFile(path), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("")),
                                std::filesystem::directory_iterator()),
                  1)
            << "a temporary file was left";
    }
    // A missing folder is made; a file where the folder must be is an error.
    EXPECT_THROW(SaveIniFile(dir.path("K.INI/sub/K.INI").string(), Limits{}), KaloviraError);
}

TEST(RecentFiles, OwnSectionWrittenAndReadBackTheRestKept) {
    kaltest::TempDir dir;
    const std::string before = "; Kommentar\r\n[KALOVIRAPAR]\r\nMAXHZ=0.001\r\n[Mine]\r\nkeep=me";
    const std::string path = dir.write("K.INI", before);
    // The second path contains an equals sign: only the first one in a line parts key from value,
    // so the path has to come back whole.
    SaveRecentFiles(path, {"/m/B.BIN", "/m/A B=1.BIN"});
    EXPECT_EQ(kaltest::readFile(path), before + "\r\n[ZULETZTGEOEFFNET]\r\nDATEI1=/m/B.BIN\r\n"
                                                "DATEI2=/m/A B=1.BIN\r\n");
    EXPECT_EQ(ReadRecentFiles(path), (std::vector<std::string>{"/m/B.BIN", "/m/A B=1.BIN"}));
    SaveRecentFiles(path, {"/m/C.BIN"}); // a shorter list leaves no stale key behind
    EXPECT_EQ(kaltest::readFile(path), before + "\r\n[ZULETZTGEOEFFNET]\r\nDATEI1=/m/C.BIN\r\n");
    EXPECT_EQ(ReadIniFile(path).MaxHz, 0.001);

    EXPECT_TRUE(ReadRecentFiles(dir.path("none.INI").string()).empty());
    // Gaps, repeats and empty values in a file edited by hand.
    const std::string hand =
        dir.write("H.INI", "[zuletztgeoeffnet]\nDATEI3=/x/C.BIN\nDATEI1=/x/A.BIN\nDATEI2=\n"
                           "DATEI4=/x/A.BIN\nDATEI9=/x/Z.BIN\n");
    // The number in the key sets the order, not the place in the file, so A comes before C. The
    // empty DATEI2 is passed over without ending the list, DATEI4 repeats A and is dropped, and
    // DATEI9 lies beyond the eight entries.
    EXPECT_EQ(ReadRecentFiles(hand), (std::vector<std::string>{"/x/A.BIN", "/x/C.BIN"}));
}

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostEight) {
    std::vector<std::string> list;
    // Each new path goes to the front. After ten of them 10 leads, 3 is last, and 1 and 2 have
    // fallen off the end.
    for (int i = 1; i <= 10; ++i)
        list = withRecentFile(std::move(list), "/f/" + std::to_string(i) + ".BIN");
    ASSERT_EQ(list.size(), kRecentFileCount);
    EXPECT_EQ(list.front(), "/f/10.BIN");
    EXPECT_EQ(list.back(), "/f/3.BIN");
    // A path already in the list moves to the front instead of being added, so nothing else is
    // pushed out and 10 becomes second.
    list = withRecentFile(std::move(list), "/f/5.BIN");
    EXPECT_EQ(list.size(), kRecentFileCount);
    EXPECT_EQ(list[0], "/f/5.BIN");
    EXPECT_EQ(list[1], "/f/10.BIN");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/f/5.BIN"), 1);
}
