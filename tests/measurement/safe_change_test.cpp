// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "fault_runner.h"
#include "io/error.h"
#include "measurement/safe_change.h"
#include "measurement/station_delete.h"
#include "measurement/station_index.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace kal;
using namespace kaltest;

namespace {

TEST(ApplyBlockPatches, PatchBeyondTheEndIsRefusedBeforeAnyWrite) {
    TempDir dir;
    const std::string bytes(500, 'a');
    const std::string path = dir.write("F.BIN", bytes);
    EXPECT_THROW(applyBlockPatches(path, {{0, "xx"}, {499, "yy"}}), KaloviraError);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
    applyBlockPatches(path, {}); // nothing to do, no journal
    EXPECT_EQ(readFile(path), bytes);
}

// A journal that was never completed means the change had not begun: the file stays, the
// journal goes. A complete one puts back size and bytes, but only into the file it was
// written for: a file replaced or rewritten since is left as it is and the journal is kept
// aside, unapplied.
TEST(RecoverInterruptedChange, AppliesOnlyCompleteJournalsOfTheSameFile) {
    TempDir dir;
    const std::string original = fileOf({simpleStation("A", 2), simpleStation("B", 3)});
    const std::string path = dir.path("F.BIN").string();
    std::string journal;
    writeFileBytes(path, original);
    crashWhileDeletingTheFirstStation(path); // records the journal of a cut-short delete
    journal = readFile(journalPath(path));
    ASSERT_FALSE(journal.empty());
    const std::string changed = readFile(path);
    ASSERT_NE(changed, original);
    const std::string other = fileOf({simpleStation("X", 2), simpleStation("Y", 3)});
    ASSERT_EQ(other.size(), original.size());

    enum Outcome { Restored, Removed, SetAside };
    struct Case {
        const char* name;
        std::string journalBytes;
        std::string fileBytes;
        Outcome outcome;
        bool renamedOver = false; // the bytes come as a new file renamed over the name
    } cases[] = {
        {"complete", journal, changed, Restored},
        {"complete, crash before the first write", journal, original, Restored},
        {"cut short", journal.substr(0, journal.size() - 3), changed, Removed},
        {"one byte damaged", std::string(journal).replace(30, 1, "#"), changed, Removed},
        {"empty", "", changed, Removed},
        {"another file copied over it, same size", journal, other, SetAside},
        {"the file grown since", journal, changed + "grown", SetAside},
        {"the file cut since", journal, changed.substr(0, 300), SetAside},
        {"the same bytes renamed over the name", journal, changed, SetAside, true},
        {"the bytes from before renamed over the name", journal, original, SetAside, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(setAsideJournalPath(path));
        if (c.renamedOver) {
            // Every old file is kept under another name, so that its inode cannot come back.
            static int kept = 0;
            std::filesystem::create_hard_link(path, path + ".alt" + std::to_string(++kept));
            writeFileBytes(path + ".neu", c.fileBytes);
            std::filesystem::rename(path + ".neu", path);
        } else {
            writeFileBytes(path, c.fileBytes); // keeps the inode, as cp does
        }
        writeFileBytes(journalPath(path), c.journalBytes);
        std::vector<std::string> notices;
        setJournalNoticeHandler([&](const std::string& t) { notices.push_back(t); });
        EXPECT_EQ(recoverInterruptedChange(path), c.outcome == Restored);
        setJournalNoticeHandler({});
        EXPECT_EQ(readFile(path), c.outcome == Restored ? original : c.fileBytes);
        EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
        EXPECT_EQ(std::filesystem::exists(setAsideJournalPath(path)), c.outcome == SetAside);
        if (c.outcome == SetAside) {
            EXPECT_EQ(readFile(setAsideJournalPath(path)), journal);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find("nicht angewendet"), std::string::npos) << notices[0];
        }
    }
    EXPECT_FALSE(recoverInterruptedChange(path)); // no journal: nothing to do
}

// Readers settle a journal before they read: the editor's index, a listing or an export
// never sees a half-made change.
TEST(RecoverInterruptedChange, ReadersRestoreFirst) {
    TempDir dir;
    const std::string before = fileOf({simpleStation("A", 2), simpleStation("B", 3)});
    const std::string path = dir.write("F.BIN", before);
    crashWhileDeletingTheFirstStation(path);
    ASSERT_TRUE(std::filesystem::exists(journalPath(path)));
    std::vector<std::string> notices;
    setJournalNoticeHandler([&](const std::string& t) { notices.push_back(t); });
    IndexList index;
    BuildPIndex(path, index);
    setJournalNoticeHandler({});
    ASSERT_EQ(index.count(), 2);
    EXPECT_EQ(index.at(0).text, "A");
    EXPECT_EQ(index.at(1).text, "B");
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("zurückgenommen"), std::string::npos);
}

TEST(ChangeSafely, FailureThatCannotBeUndoedNamesTheJournal) {
    TempDir dir;
    const std::string path = dir.write("F.BIN", std::string(100, 'o'));
    // Journal sync, directory sync, then the file's sync fails, and so does every later call.
    int syncs = 0;
    HookGuard guard([&](FileOp op) {
        if (op == FileOp::Sync) ++syncs;
        return syncs >= 3 ? ENOSPC : 0;
    });
    try {
        applyBlockPatches(path, {{0, "X"}});
        ADD_FAILURE() << "failure not reported";
    } catch (const KaloviraError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Zu wenig Speicherplatz", 0), 0u);
        EXPECT_NE(text.find(journalPath(path)), std::string::npos) << text;
    }
}

// The order of a change's steps that reach the disk: the journal made durable (the file,
// then its folder) before the measurement file is touched, the file made durable before the
// journal goes. Calls are written as letters, runs of writes as one W.
TEST(ChangeSafely, MakesTheJournalDurableBeforeTheChangeAndTheChangeBeforeRemovingIt) {
    const std::string two = fileOf({simpleStation("A", 2), simpleStation("B", 3)});
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        const char* steps;
    } cases[] = {
        {"patches",
         [](const std::string& p) {
             applyBlockPatches(p, {{0, "X"}, {300, "Y"}});
         },
         "CWSSWSR"},
        {"patches and protocol",
         [](const std::string& p) {
             const std::vector<std::string> lines{"Zeile"};
             applyBlockPatches(p, {{0, "X"}}, nullptr, &lines);
         },
         // the protocol made first, so that the journal knows it; appended and synced inside
         "CCWSSCWSWSR"},
        {"delete", [](const std::string& p) { DeleteStandpunkt(p, 0); }, "CWSSWTSR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.write("F.BIN", two);
        std::string steps;
        {
            HookGuard guard([&](FileOp op) {
                static const char letters[] = {'W', 'T', 'S', 'N', 'R', 'C'};
                const char letter = letters[static_cast<int>(op)];
                if (letter != 'W' || steps.empty() || steps.back() != 'W') steps += letter;
                return 0;
            });
            c.change(path);
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
    }
}

} // namespace
