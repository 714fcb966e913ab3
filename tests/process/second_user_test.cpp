// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Another user of the machine prepares the folder the owner of a measurement file works in: a
// journal of their own beside the file, links at every name the program writes. Whatever the
// owner then runs, no other file changes and the measurement file stays as it was.
#include <gtest/gtest.h>

#ifdef _WIN32
namespace kaltest {
namespace {

// Wine runs every program as the one user of its prefix; that a journal others may write to is
// not applied is tested on both systems by JournalTrust (journal_trust_test.cpp).
constexpr const char* kOneUser = "needs a second user of the machine (fork and setuid as root); "
                                 "under Wine every program runs as the same user";

TEST(SecondUser, AJournalOfAnotherUserIsNeverApplied) {
    GTEST_SKIP() << kOneUser;
}
TEST(SecondUser, LinksAtTheNamesTheProgramWritesAreNeverFollowed) {
    GTEST_SKIP() << kOneUser;
}
TEST(SecondUser, ALinkAtTheJournalNameLetsReadersReadAndStopsChanges) {
    GTEST_SKIP() << kOneUser;
}

} // namespace
} // namespace kaltest
#else
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "process/other_user.h"
#include "process/process_runner.h"
#include "support/fixtures.h"
#include "support/test_seed.h"

#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kaltest {
namespace {

namespace fs = std::filesystem;

// A folder the whole group works in: anyone may create and rename entries (no sticky bit, as
// on many project shares), so the kernel's protection of links in sticky folders plays no part.
fs::path sharedFolder(const TempDir& dir) {
    fs::path shared = dir.path("projekt");
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 0777);
    return shared;
}

// A file only the owner may touch, somewhere the other user cannot even look.
fs::path privateFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const fs::path folder = dir.path("privat");
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    writeBytes(folder / name, bytes);
    ::chmod((folder / name).c_str(), 0600);
    return folder / name;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool isLink(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(SecondUser, AJournalOfAnotherUserIsNeverApplied) {
    const auto other = otherUser();
    if (!other) GTEST_SKIP() << "needs root to act as a second user";
    TempDir dir(bigFileBase());
    const fs::path shared = sharedFolder(dir);

    // The owner's append is cut short: the file is half changed, its journal is the owner's.
    ChangeRun run;
    run.file = shared / "NETZ.BIN";
    run.before = manyStations("S", 2000, 20);
    const fs::path source = dir.path("QUELLE.BIN");
    writeBytes(source, manyStations("Q", 2000, 20));
    run.args = {"append", run.file.string(), source.string()};
    measureRun(run, dir.path(""));
    const unsigned seed = testSeed();
    SCOPED_TRACE(replayNote(seed));
    std::mt19937 rng(seed);
    ASSERT_TRUE(interruptInTheMiddle(run, rng, dir.path("")));
    const std::string journal = readBytes(run.journal());
    const std::string halfChanged = readBytes(run.file);

    // The other user puts the very same journal there as their own file.
    fs::remove(run.journal());
    ASSERT_TRUE(asUser(*other, [&] { writeBytes(run.journal(), journal); }));

    for (const char* reader : {"list", "verify"}) {
        SCOPED_TRACE(reader);
        const Finished f = runKalovira({reader, run.file.string()}, dir.path(""));
        EXPECT_EQ(readBytes(run.file), halfChanged) << "the other user's journal was applied";
        EXPECT_TRUE(contains(f.err, "nicht angewendet")) << describe(f);
        EXPECT_TRUE(contains(f.err, "gehört weder dem Besitzer")) << describe(f);
        EXPECT_EQ(readBytes(run.journal()), journal) << "the journal is not the owner's to remove";
    }
    // Changes refuse beside it, and say why.
    const Finished del = runKalovira({"delete", run.file.string(), "--offset", "0"}, dir.path(""));
    EXPECT_EQ(del.exitCode, 1) << describe(del);
    EXPECT_TRUE(contains(del.err, "wird nicht geändert")) << describe(del);
    EXPECT_EQ(readBytes(run.file), halfChanged);
}

TEST(SecondUser, LinksAtTheNamesTheProgramWritesAreNeverFollowed) {
    const auto other = otherUser();
    if (!other) GTEST_SKIP() << "needs root to act as a second user";
    TempDir dir;
    const fs::path shared = sharedFolder(dir);
    const std::string netz = knobStations("N", 30, 4);
    writeBytes(shared / "NETZ.BIN", netz);
    const std::string v1 = manyStationsVersion1("V", 20, 3);
    writeBytes(shared / "ALT.BIN", v1);

    struct Planted {
        const char* name; // in the shared folder
        std::vector<std::string> args;
        bool written; // the command writes a document there (else it must refuse)
    };
    const std::string bin = (shared / "NETZ.BIN").string();
    const std::vector<Planted> planted = {
        {"NETZ.KNH", {"knob", bin, "--yes", "K"}, false},
        {"NETZ.BEB", {"export", bin}, true},
        {"NETZ.xml", {"gama", bin}, true},
        {"NETZ.csv", {"csv", bin}, true},
        {"SKIZZE.svg", {"sketch", bin, (shared / "SKIZZE.svg").string()}, true},
        {"ALT.$$$", {"convert", (shared / "ALT.BIN").string(), "--yes"}, true},
    };
    std::vector<fs::path> secrets;
    for (const Planted& p : planted) {
        secrets.push_back(privateFile(dir, std::string("geheim-") + p.name, "GEHEIM\n"));
        ASSERT_TRUE(asUser(*other, [&] { fs::create_symlink(secrets.back(), shared / p.name); }));
    }

    for (std::size_t i = 0; i < planted.size(); ++i) {
        const Planted& p = planted[i];
        SCOPED_TRACE(p.name);
        const Finished f = runKalovira(p.args, dir.path(""));
        EXPECT_EQ(readBytes(secrets[i]), "GEHEIM\n") << "written through the link: " << describe(f);
        if (p.written) {
            EXPECT_EQ(f.exitCode, 0) << describe(f);
            EXPECT_FALSE(isLink(shared / p.name)) << "the link was kept, not replaced";
        } else {
            EXPECT_EQ(f.exitCode, 1) << describe(f);
            EXPECT_TRUE(contains(f.err, "Verknüpfung")) << describe(f);
        }
    }
    EXPECT_EQ(readBytes(shared / "NETZ.BIN"), netz) << "the refused knob changed the file";
    EXPECT_FALSE(isLink(shared / "ALT.BIN"));
    EXPECT_EQ(runKalovira({"verify", (shared / "ALT.BIN").string()}, dir.path("")).exitCode, 0);
}

TEST(SecondUser, ALinkAtTheJournalNameLetsReadersReadAndStopsChanges) {
    const auto other = otherUser();
    if (!other) GTEST_SKIP() << "needs root to act as a second user";
    TempDir dir;
    const fs::path shared = sharedFolder(dir);
    const std::string netz = manyStations("S", 20, 3);
    const fs::path bin = shared / "NETZ.BIN";
    writeBytes(bin, netz);
    const fs::path secret = privateFile(dir, "geheim.BIN", netz);
    struct Case {
        const char* what;
        fs::path target;
    } cases[] = {{"dangling", dir.path("nirgends")}, {"to the owner's file", secret}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(
            asUser(*other, [&] { fs::create_symlink(c.target, bin.string() + ".journal"); }));
        const Finished list = runKalovira({"list", bin.string()}, dir.path(""));
        EXPECT_EQ(list.exitCode, 0) << describe(list);
        EXPECT_TRUE(contains(list.err, "symbolische Verknüpfung")) << describe(list);
        EXPECT_FALSE(contains(list.err, "Datei nicht gefunden")) << describe(list);
        const Finished del = runKalovira({"delete", bin.string(), "--offset", "0"}, dir.path(""));
        EXPECT_EQ(del.exitCode, 1) << describe(del);
        EXPECT_EQ(readBytes(bin), netz);
        EXPECT_EQ(readBytes(secret), netz);
        EXPECT_TRUE(isLink(bin.string() + ".journal"));
        fs::remove(bin.string() + ".journal");
    }
}

} // namespace
} // namespace kaltest
#endif
