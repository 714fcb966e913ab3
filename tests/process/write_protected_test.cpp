// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// A measurement file the user may read but not write (write-protected, in a folder the user
// may not write, an archived project) is read like any other; every change is refused and says
// why. Root may write any file, so these run as an ordinary user (scripts/test-as-user.sh).
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "process/process_runner.h"
#include "support/file_access.h"
#include "support/fixtures.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace kaltest {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(WriteProtectedFiles, AreReadAndNeverChanged) {
    if (!writeProtectionHolds()) GTEST_SKIP() << "root may write any file";
    TempDir dir;
    const fs::path bin = dir.path("NETZ.BIN");
    const std::string bytes = knobStations("N", 30, 4);
    writeBytes(bin, bytes);
    writeBytes(dir.path("SRC.BIN"), manyStations("Q", 3, 2));
    makeReadOnly(bin);
    const std::string p = bin.string();
    const std::vector<std::vector<std::string>> readers = {
        {"list", p},  {"show", p},   {"verify", p},
        {"check", p}, {"coords", p}, {"export", p},
        {"csv", p},   {"gama", p},   {"sketch", p, dir.path("S.svg").string()}};
    for (const auto& args : readers) {
        SCOPED_TRACE(args[0]);
        const Finished f = runKalovira(args, dir.path(""));
        EXPECT_EQ(f.exitCode, 0) << describe(f);
    }
    const std::vector<std::vector<std::string>> changes = {
        {"delete", p, "--offset", "0"},
        {"append", p, dir.path("SRC.BIN").string()},
        {"knob", p, "--yes", "K"}};
    for (const auto& args : changes) {
        SCOPED_TRACE(args[0]);
        const Finished f = runKalovira(args, dir.path(""));
        EXPECT_EQ(f.exitCode, 1) << describe(f);
        EXPECT_TRUE(contains(f.err, p + " ist schreibgeschützt")) << describe(f);
    }
    EXPECT_EQ(readBytes(bin), bytes);
    EXPECT_FALSE(fs::exists(dir.path("NETZ.KNH")));
}

TEST(WriteProtectedFiles, InAFolderTheUserMayNotWriteAreRead) {
#ifdef _WIN32
    GTEST_SKIP() << "a folder's read-only attribute does not stop files being made in it on "
                    "Windows; its access list would, and Wine does not enforce access lists";
#endif
    if (!writeProtectionHolds()) GTEST_SKIP() << "root may write any folder";
    TempDir dir;
    fs::create_directory(dir.path("archiv"));
    const fs::path bin = dir.path("archiv/NETZ.BIN");
    const std::string bytes = manyStations("S", 20, 3);
    writeBytes(bin, bytes);
    fs::permissions(dir.path("archiv"), fs::perms(0555));
    for (const char* reader : {"list", "show", "verify", "check", "coords"}) {
        SCOPED_TRACE(reader);
        const Finished f = runKalovira({reader, bin.string()}, dir.path(""));
        EXPECT_EQ(f.exitCode, 0) << describe(f);
    }
    // What would be written beside it cannot be; the message names that file.
    const Finished f = runKalovira({"export", bin.string()}, dir.path(""));
    EXPECT_EQ(f.exitCode, 1) << describe(f);
    EXPECT_TRUE(contains(f.err, dir.path("archiv/NETZ.BEB").string())) << describe(f);
    fs::permissions(dir.path("archiv"), fs::perms(0755));
    EXPECT_EQ(readBytes(bin), bytes);
}

// A change cut short, then the file made write-protected: the journal cannot be applied; the
// reader says so, reads the file as it is and leaves the journal for its owner.
TEST(WriteProtectedFiles, WithAJournalAreReadAndTheJournalIsReported) {
    if (!writeProtectionHolds()) GTEST_SKIP() << "root may write any file";
    TempDir dir(bigFileBase());
    ChangeRun run = deleteFirstOfManyRun(dir.path(""));
    ASSERT_GT(measureRun(run, dir.path("")), 0);
    const unsigned seed = testSeed();
    SCOPED_TRACE(replayNote(seed));
    std::mt19937 rng(seed);
    ASSERT_TRUE(interruptInTheMiddle(run, rng, dir.path("")));
    const std::string halfChanged = readBytes(run.file);
    makeReadOnly(run.file);
    const Finished f = runKalovira({"verify", run.file.string()}, dir.path(""));
    EXPECT_FALSE(f.timedOut || f.signal) << describe(f);
    EXPECT_TRUE(contains(f.err, "schreibgeschützt")) << describe(f);
    EXPECT_TRUE(contains(f.err, "nicht angewendet")) << describe(f);
    EXPECT_EQ(readBytes(run.file), halfChanged);
    EXPECT_TRUE(fileThere(run.journal()));
    fs::permissions(run.file, fs::perms(0644));
}

} // namespace
} // namespace kaltest
