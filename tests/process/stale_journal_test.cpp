// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// A journal left by a change cut short, then the file changed by other means: the journal
// belongs to the contents it was written for and must not be applied to others. And a change
// cut short is undone whichever name of the file is used next.
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "support/file_access.h"
#include "support/fixtures.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>

namespace kaltest {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

TEST(StaleJournal, FileCopiedOverTheNameIsNeverPatchedWithTheOldJournal) {
    TempDir dir(bigFileBase());
    const std::filesystem::path out = dir.path("");
    ChangeRun run = deleteFirstOfManyRun(out);
    const double duration = measureRun(run, out);
    ASSERT_GT(duration, 0);

    const std::string copied = manyStations("N", 40, 5);
    const std::string copiedWithoutFirst =
        imageAfter(dir.path("SEQ.BIN"), copied,
                   {{"delete", dir.path("SEQ.BIN").string(), "--offset", "0"}}, out);

    // The next access is a reader, or a change that would work on the copied file.
    struct NextAccess {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<NextAccess> accesses = {
        {"list", {"list", run.file.string()}},
        {"delete", {"delete", run.file.string(), "--offset", "0"}},
    };
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    for (const NextAccess& next : accesses) {
        SCOPED_TRACE(std::string(next.name) + ", seed " + std::to_string(seed));
        ASSERT_TRUE(interruptInTheMiddle(run, rng, out))
            << "no kill left the delete cut short with its journal";
        const std::uint64_t inode = fileIndexOf(run.file);
        overwriteInPlace(run.file, copied);
        ASSERT_EQ(fileIndexOf(run.file), inode);

        const Finished f = runKalovira(next.args, out);
        EXPECT_FALSE(f.timedOut || f.signal) << describe(f);
        const std::string bytes = readBytes(run.file);
        const std::string& expected =
            next.args[0] == "delete" && f.exitCode == 0 ? copiedWithoutFirst : copied;
        EXPECT_TRUE(bytes == expected)
            << "the old journal was applied to the copied file: "
            << stationDifference(bytes, expected) << "; " << next.name << ": " << describe(f);
        EXPECT_FALSE(fileThere(run.journal()))
            << "the unapplied journal still lies beside the file under its own name";
        EXPECT_NE(lower(f.err).find("journal"), std::string::npos)
            << "no message says the journal was not applied: " << describe(f);
    }
}

ChangeRun appendRun(const TempDir& dir, const std::string& fileArg) {
    ChangeRun run;
    run.file = dir.path("DATA.BIN");
    run.before = manyStations("S", 2000, 20);
    writeBytes(dir.path("SRC.BIN"), manyStations("Q", 2000, 20));
    run.args = {"append", fileArg, dir.path("SRC.BIN").string()};
    return run;
}

struct StaleCase {
    const char* name;
    // The change that is cut short.
    std::function<ChangeRun(const TempDir&)> change;
    // What is done to the file afterwards; returns what the file must then hold (empty: the
    // bytes from before the change, restored from the journal).
    std::function<std::string(const ChangeRun&, const TempDir&)> meddle;
    // The next reader, run in the given folder.
    std::function<std::vector<std::string>(const ChangeRun&)> next;
    bool makesALink = false;
};

void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> listOfTheFile(const ChangeRun& run) {
    return {"list", run.file.string()};
}

const StaleCase kStaleCases[] = {
    {"LongerSoundCopyOverAnAppend",
     [](const TempDir& dir) { return appendRun(dir, dir.path("DATA.BIN").string()); },
     [](const ChangeRun& run, const TempDir&) {
         // The same stations and 1000 more, as another program keeps the file.
         std::string longer = manyStations("S", 3000, 20);
         overwriteInPlace(run.file, longer);
         return longer;
     },
     listOfTheFile},
    {"SameSizeCopyEditedNearTheEndOverADelete",
     [](const TempDir& dir) { return deleteFirstOfManyRun(dir.path("")); },
     [](const ChangeRun& run, const TempDir&) {
         std::string edited = run.before;
         edited[edited.size() - 30] ^= 0x20; // a letter of the last remark
         overwriteInPlace(run.file, edited);
         return edited;
     },
     listOfTheFile},
    {"SoundBlocksAppendedByAnotherProgramAfterAnAppend",
     [](const TempDir& dir) { return appendRun(dir, dir.path("DATA.BIN").string()); },
     [](const ChangeRun& run, const TempDir&) {
         std::string grown = readBytes(run.file) + manyStations("X", 5, 3);
         overwriteInPlace(run.file, grown);
         return grown;
     },
     listOfTheFile},
    {"TheSameBytesRenamedOverTheName",
     [](const TempDir& dir) { return deleteFirstOfManyRun(dir.path("")); },
     [](const ChangeRun& run, const TempDir& dir) {
         std::string bytes = readBytes(run.file);
         writeBytes(dir.path("KOPIE.BIN"), bytes);
         std::filesystem::rename(dir.path("KOPIE.BIN"), run.file);
         return bytes;
     },
     listOfTheFile},
    {"AppendThroughALinkThenReadUnderTheRealName",
     [](const TempDir& dir) {
         std::filesystem::remove(dir.path("link.BIN"));
         std::filesystem::create_symlink(dir.path("DATA.BIN"), dir.path("link.BIN"));
         return appendRun(dir, dir.path("link.BIN").string());
     },
     [](const ChangeRun&, const TempDir&) { return std::string(); }, listOfTheFile, true},
    {"KnobWithARelativePathReadFromTheFolderAbove",
     [](const TempDir& dir) {
         std::filesystem::create_directories(dir.path("D"));
         ChangeRun run;
         run.file = dir.path("D/NETZ.BIN");
         run.before = knobStations("N", 3000, 10);
         run.args = {"knob", "NETZ.BIN", "--yes", "K"};
         run.cwd = dir.path("D");
         run.sideFiles = {dir.path("D/NETZ.KNH")};
         return run;
     },
     [](const ChangeRun&, const TempDir&) { return std::string(); },
     [](const ChangeRun&) {
         return std::vector<std::string>{"list", "D/NETZ.BIN"};
     }},
};

class StaleJournals : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleJournals, AreSetAsideOrApplyToTheFileTheyWereWrittenFor) {
    const StaleCase& c = GetParam();
    if (c.makesALink && !symbolicLinksCanBeMade())
        GTEST_SKIP() << "this system makes no symbolic links (Wine lacks CreateSymbolicLinkW)";
    TempDir dir(bigFileBase());
    ChangeRun run = c.change(dir);
    ASSERT_GT(measureRun(run, dir.path("")), 0);
    // The folder above holds a protocol of its own, which nothing here may touch.
    writeBytes(dir.path("NETZ.KNH"), "EIGENES PROTOKOLL\r\n");
    const unsigned seed = testSeed();
    SCOPED_TRACE(replayNote(seed));
    std::mt19937 rng(seed);
    ASSERT_TRUE(interruptInTheMiddle(run, rng, dir.path("")))
        << "no kill left the change cut short with its journal";

    const std::string meddled = c.meddle(run, dir);
    const std::string expected = meddled.empty() ? run.before : meddled;
    const Finished f = runKalovira(c.next(run), dir.path(""), 20, kaloviraProgram(), dir.path(""));
    EXPECT_FALSE(f.timedOut || f.signal) << describe(f);
    const std::string bytes = readBytes(run.file);
    EXPECT_TRUE(bytes == expected) << stationDifference(bytes, expected) << "; " << describe(f);
    EXPECT_FALSE(fileThere(run.journal())) << "the journal still lies under its own name";
    EXPECT_EQ(fileThere(run.journal().string() + ".nicht-angewendet"), !meddled.empty())
        << describe(f);
    EXPECT_NE(lower(f.err).find(meddled.empty() ? "zurückgenommen" : "nicht angewendet"),
              std::string::npos)
        << describe(f);
    EXPECT_EQ(readBytes(dir.path("NETZ.KNH")), "EIGENES PROTOKOLL\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleJournals, ::testing::ValuesIn(kStaleCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A file with a second name (a hard link) is not changed through either: a change cut short
// under one name would stay unnoticed under the other.
TEST(HardLinks, AFileWithTwoNamesIsNotChanged) {
    TempDir dir;
    const std::string before = manyStations("S", 20, 3);
    writeBytes(dir.path("DATA.BIN"), before);
    writeBytes(dir.path("SRC.BIN"), manyStations("Q", 5, 3));
    std::filesystem::create_hard_link(dir.path("DATA.BIN"), dir.path("H.BIN"));
    for (const char* name : {"H.BIN", "DATA.BIN"}) {
        SCOPED_TRACE(name);
        const Finished f = runKalovira(
            {"append", dir.path(name).string(), dir.path("SRC.BIN").string()}, dir.path(""));
        EXPECT_EQ(f.exitCode, 1) << describe(f);
        EXPECT_NE(f.err.find("mehrere Namen"), std::string::npos) << describe(f);
        EXPECT_EQ(readBytes(dir.path("DATA.BIN")), before);
    }
    EXPECT_EQ(runKalovira({"list", dir.path("H.BIN").string()}, dir.path("")).exitCode, 0);
}

} // namespace
} // namespace kaltest
