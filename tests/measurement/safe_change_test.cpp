#include "fault_runner.h"
#include "measurement/safe_change.h"
#include "support/fixtures.h"
#include "text/io_error.h"

#include <gtest/gtest.h>

#include <filesystem>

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
// journal goes. A complete one puts back size and bytes.
TEST(RecoverInterruptedChange, AppliesOnlyCompleteJournals) {
    TempDir dir;
    const std::string original(300, 'o');
    const std::string path = dir.path("F.BIN").string();
    std::string journal;
    {
        // Record the journal of a change that crashes after the file was changed.
        writeFileBytes(path, original);
        bool crashed = false;
        HookGuard guard([&](FileOp op) {
            if (op == FileOp::Remove) crashed = true;
            return crashed ? EIO : 0;
        });
        EXPECT_THROW(applyBlockPatches(path, {{10, "CHANGED"}}), KaloviraError);
    }
    journal = readFile(journalPath(path));
    ASSERT_FALSE(journal.empty());

    const std::string changed = readFile(path);
    ASSERT_NE(changed, original);
    struct Case {
        const char* name;
        std::string journalBytes;
        bool restores;
    } cases[] = {
        {"complete", journal, true},
        {"cut short", journal.substr(0, journal.size() - 3), false},
        {"one byte damaged", std::string(journal).replace(30, 1, "#"), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(path, changed + "grown");
        writeFileBytes(journalPath(path), c.journalBytes);
        EXPECT_EQ(recoverInterruptedChange(path), c.restores);
        EXPECT_EQ(readFile(path), c.restores ? original : changed + "grown");
        EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
    }
    EXPECT_FALSE(recoverInterruptedChange(path)); // no journal: nothing to do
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

} // namespace
