// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "fault_runner.h"
#include "io/error.h"
#include "measurement/safe_change.h"
#include "measurement/station_delete.h"
#include "measurement/station_write.h"
#include "records_from_spec.h"
#include "support/file_access.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kal;
using namespace kaltest;

namespace {

// A block takes 104 bytes of header and 153 per target, here 104 + 2 * 153 = 410. The literal
// offsets in the cases below depend on these sizes.
const StationSpec kA = simpleStation("A", 2); // 410 bytes
const StationSpec kB = simpleStation("B", 3); // 563 bytes

// Both strings hold the whole file, so a stray byte anywhere fails the comparison. The offset has
// to be the start of a block in the old contents.
struct DeleteCase {
    const char* name;
    std::string before;
    std::uint32_t offset;
    std::string after;
};

TEST(DeleteStandpunkt, RemovesTheBlockAndMovesTheRest) {
    const std::string ab = fileOf({kA, kB});
    // Stops here if the layout differs, because the cases use 410 as the start of B.
    ASSERT_EQ(ab.size(), 973u);
    const DeleteCase cases[] = {
        {"last block: cut at 410, nothing moves", ab, 410, fileOf({kA})},
        {"first block: B moves to 0", ab, 0, fileOf({kB})},
        {"middle block", fileOf({kA, kB, kA}), 410, fileOf({kA, kA})},
        {"only station: empty file", fileOf({kA}), 0, ""},
    };
    TempDir dir;
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("F.BIN", c.before);
        DeleteStandpunkt(path, c.offset);
        EXPECT_EQ(readFile(path), c.after);
        // A journal left behind would make the next change undo this finished one, so it must be
        // gone once the deletion succeeds.
        EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
    }
    // The moved block's link word is lowered by the removed length.
    const std::string path = dir.write("F.BIN", ab);
    DeleteStandpunkt(path, 0);
    // A link word holds the offset of the next block plus one. B's was 974 and drops by the 410
    // removed bytes to 564, one past the 563 bytes that remain.
    EXPECT_EQ(u32At(readFile(path), 0), 564u);
}

// Damaged files on which no block may move: each is refused by deleting and by a save that
// moves a block, and the file stays as it was.
struct DamagedCase {
    const char* name;
    std::string bytes;
    std::uint32_t offset;
    const char* says;
    ErrorKind kind;
    std::int64_t at; // the offset the error names
};

// The offset to delete and the offset named in the error mostly differ. Deleting block 0 is
// refused for damage at 410, and deleting block 410 for damage at 0, so the chain has to be
// checked on both sides of the block before anything is written.
std::vector<DamagedCase> damagedCases() {
    StationSpec bBack = kB;
    // A link of 5 means offset 4, which lies before B's own start at 410.
    bBack.link = 5; // leads backwards
    StationSpec aBeyond = kA;
    aBeyond.link = 2000; // beyond the end of the 973-byte file
    StationSpec aZero = kA;
    aZero.link = 0; // wraps: would end the walk with B left behind
    StationSpec big = simpleStation("G", 50);
    // The two A blocks behind it bring the file to 8574 bytes, so offset 8054 still exists. Only
    // the limit on the block length can catch this case, not the check against the end of the
    // file.
    big.link = 7754 + 300 + 1; // announces 8054 bytes, inside the file
    StationSpec tiny = kA;
    tiny.link = 50; // leads into its own header
    // DamagedFile stands for a broken chain, Refused for an offset at which no block begins.
    const ErrorKind damaged = ErrorKind::DamagedFile, refused = ErrorKind::Refused;
    return {
        {"link leading backwards", fileOf({kA, bBack}), 0, "verweist mit 5", damaged, 410},
        {"link beyond the end", fileOf({aBeyond, kB}), 410, "verweist mit 2000", damaged, 0},
        {"link word 0", fileOf({aZero, kB}), 410, "verweist mit 0", damaged, 0},
        {"link into its own header", fileOf({tiny, kB}), 410, "verweist mit 50", damaged, 0},
        {"block longer than 7754 bytes", fileOf({big, kA, kA}), 7754, "höchstens 7754", damaged, 0},
        {"block cut short at the end", fileOf({kA, kB}) + std::string(50, 'x'), 0, "abgeschnitten",
         damaged, 973},
        {"offset inside a block", fileOf({kA, kB}), 5, "Bei Offset 5 beginnt kein", refused, 5},
        {"empty file", "", 0, "Bei Offset 0 beginnt kein", refused, 0},
    };
}

TEST(DeleteStandpunkt, RefusesDamagedChainsWithoutChangingAnything) {
    TempDir dir;
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("F.BIN", c.bytes);
        try {
            DeleteStandpunkt(path, c.offset);
            // A non-fatal failure, so that the remaining cases still run and the file is compared
            // below even when nothing was thrown.
            ADD_FAILURE() << "not refused";
        } catch (const KaloviraError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message must also tell the user that the file was left as it was.
            EXPECT_NE(std::string(e.what()).find("nicht geändert"), std::string::npos) << e.what();
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.offset(), c.at);
        }
        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
    }
}

TEST(WriteStationBlock, RefusesToMoveBlocksOnDamagedChains) {
    TempDir dir;
    TStandpunkt ps;
    TZielpunkte pz;
    // Four targets make 104 + 4 * 153 = 716 bytes, which matches none of the blocks being
    // replaced.
    stationRecords(simpleStation("N", 4), ps, pz); // another length: the block would move
    for (const DamagedCase& c : damagedCases()) {
        // An empty file has no block that could move.
        if (c.bytes.empty()) continue;
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("F.BIN", c.bytes);
        EXPECT_THROW(writeStationBlock(path, c.offset, ps, pz, 4, 202000), KaloviraError);
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

TEST(DeleteStandpunkt, WriteProtectedFileIsRefused) {
    if (!writeProtectionHolds()) GTEST_SKIP() << "root may write any file";
    TempDir dir;
    const std::string bytes = fileOf({kA, kB});
    const std::string path = dir.write("F.BIN", bytes);
    // By default permissions() replaces the whole set, so this leaves reading by the owner and
    // takes writing away.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    try {
        DeleteStandpunkt(path, 0);
        ADD_FAILURE() << "not refused";
    } catch (const KaloviraError& e) {
        EXPECT_NE(std::string(e.what()).find(path + " ist schreibgeschützt"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(readFile(path), bytes);
}

TEST(DeleteStandpunkt, FirstUndoesAChangeThatACrashInterruptedThenStops) {
    TempDir dir;
    const std::string before = fileOf({kA, kB, kA});
    const std::string path = dir.write("F.BIN", before);
    crashWhileDeletingTheFirstStation(path);
    EXPECT_NE(readFile(path), before); // half done
    // Without the journal there is nothing to undo, and the rest of the test would have no
    // meaning.
    ASSERT_TRUE(std::filesystem::exists(journalPath(path)));
    // The next change restores the old contents first and, since the caller's offsets may
    // describe the interrupted state, stops there.
    try {
        DeleteStandpunkt(path, 410);
        ADD_FAILURE() << "went on after undoing an interrupted change";
    } catch (const KaloviraError& e) {
        EXPECT_NE(std::string(e.what()).find("neu einlesen"), std::string::npos) << e.what();
    }
    // B still stands at 410. Had the call gone on after the undo, the file would now hold only the
    // two A blocks.
    EXPECT_EQ(readFile(path), before);
    // The same offset works this time, because the journal was used up by the call before.
    DeleteStandpunkt(path, 410);
    EXPECT_EQ(readFile(path), fileOf({kA, kA}));
    EXPECT_FALSE(std::filesystem::exists(journalPath(path)));
}

} // namespace
