// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Changes refuse a file that is not what the caller read, and files that are no measurement
// files at all; long names still get a journal.
#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/append.h"
#include "measurement/journal.h"
#include "measurement/safe_change.h"
#include "measurement/station_delete.h"
#include "measurement/station_index.h"
#include "measurement/station_write.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#endif

using namespace kal;
using namespace kaltest;

namespace {

const StationSpec kA = simpleStation("A", 2); // 410 bytes
const StationSpec kB = simpleStation("B", 3); // 563 bytes

FileView viewOf(const std::string& path, std::int64_t offset, const std::string& name) {
    ByteFile f(path);
    FileView v;
    v.stamp = f.stamp();
    v.blockOffset = offset;
    std::copy(name.begin(), name.end(), v.blockName.begin());
    return v;
}

void saveB(const std::string& path, std::uint32_t at, FileView* view) {
    TStandpunkt ps{};
    TZielpunkte pz{};
    std::copy_n("B", 1, ps.sNR.begin());
    writeStationBlock(path, at, ps, pz, 3, 202000, view);
}

// A save, delete or append based on what the editor read is refused once another program
// changed the file; nothing is written and the message says why.
TEST(FileView, ChangesRefuseAFileChangedByAnotherProgram) {
    TempDir dir;
    const std::string src = dir.write("S.BIN", fileOf({kA}));
    struct Case {
        const char* name;
        std::function<void(const std::string&, FileView*)> change;
    } cases[] = {
        {"save", [](const std::string& p, FileView* v) { saveB(p, 410, v); }},
        {"delete", [](const std::string& p, FileView* v) { DeleteStandpunkt(p, 410, v); }},
        {"append", [&](const std::string& p, FileView* v) { ImportKalovirabin(p, src, {}, v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("F.BIN", fileOf({kA, kB, kA}));
        FileView view = viewOf(path, 410, "B");
        DeleteStandpunkt(path, 0); // the other program: B now starts at 0
        const std::string changed = readFile(path);
        try {
            c.change(path, &view);
            ADD_FAILURE() << "change went ahead";
        } catch (const KaloviraError& e) {
            EXPECT_NE(std::string(e.what()).find("von einem anderen Programm geändert"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(readFile(path), changed);
        EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
    }
}

// The view follows the caller's own changes, so one change after another goes through; a
// block that no longer carries the station shown is refused even when the stamp agrees.
TEST(FileView, FollowsOwnChangesAndChecksTheBlock) {
    TempDir dir;
    const std::string path = dir.write("F.BIN", fileOf({kA, kB}));
    FileView view = viewOf(path, 410, "B");
    saveB(path, 410, &view);
    saveB(path, 410, &view);
    DeleteStandpunkt(path, 410, &view);
    EXPECT_EQ(readFile(path), fileOf({kA}));

    dir.write("F.BIN", fileOf({kA, kB}));
    FileView wrongBlock = viewOf(path, 410, "A");
    EXPECT_THROW(DeleteStandpunkt(path, 410, &wrongBlock), KaloviraError);
    EXPECT_EQ(readFile(path), fileOf({kA, kB}));
}

// A directory, a pipe or a device given as the file to change is refused before anything is
// written, and no journal is left in its folder.
TEST(FileProtection, OnlyRegularFilesAreChanged) {
    TempDir dir;
    const std::string src = dir.write("S.BIN", fileOf({kA}));
    const std::string folder = dir.path("FOLDER.BIN").string();
    std::filesystem::create_directory(folder);
#ifdef _WIN32
    // Windows keeps no pipes in folders; the null device has its reserved name in every folder.
    for (const std::string& target : {folder, std::string("NUL")}) {
#else
    const std::string fifo = dir.path("PIPE.BIN").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& target : {folder, fifo, std::string("/dev/null")}) {
#endif
        SCOPED_TRACE(target);
        for (int op = 0; op < 3; ++op) {
            try {
                if (op == 0) ImportKalovirabin(target, src);
                if (op == 1) DeleteStandpunkt(target, 0);
                if (op == 2) saveB(target, 0, nullptr);
                ADD_FAILURE() << "change of a non-regular file went ahead, op " << op;
            } catch (const KaloviraError& e) {
                EXPECT_NE(std::string(e.what()).find("keine gewöhnliche Datei"), std::string::npos)
                    << e.what();
            }
            EXPECT_FALSE(std::filesystem::exists(journalPath(target)));
        }
    }
}

// A name so long that ".journal" would not fit still gets a journal of its own, beside it.
TEST(FileProtection, LongNamesCanBeChanged) {
    TempDir dir;
    const std::string name = std::string(247, 'N') + ".BIN"; // 251 of at most 255 bytes
    const std::string path = dir.write(name, fileOf({kA, kB}));
    const std::string journal = journalPath(path);
    EXPECT_LE(std::filesystem::path(journal).filename().string().size(), 255u);
    EXPECT_EQ(std::filesystem::path(journal).parent_path(),
              std::filesystem::path(path).parent_path());
    EXPECT_NE(journal, journalPath(path.substr(0, path.size() - 1) + "X")); // names differ
    DeleteStandpunkt(path, 0);
    EXPECT_EQ(readFile(path), fileOf({kB}));
    EXPECT_FALSE(std::filesystem::exists(journal));
}

} // namespace
