// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/station_index.h"
#include "support/file_access.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace kal;
using namespace kaltest;

namespace {
// Copies the entries into plain pairs, so that texts, offsets and order can be compared in one
// step.
std::vector<std::pair<std::string, std::uint32_t>> entriesOf(const IndexList& l) {
    std::vector<std::pair<std::string, std::uint32_t>> v;
    for (const auto& e : l.entries())
        v.emplace_back(e.text, e.offset);
    return v;
}
using Entries = std::vector<std::pair<std::string, std::uint32_t>>;
} // namespace

TEST(BlockLayout, TwoAndThreeTargetsGiveOffsetsAndLinks) {
    BinBuilder b;
    b.station(simpleStation("A", 2)).station(simpleStation("B", 3));
    ASSERT_EQ(b.size(), 973u);
    EXPECT_EQ(u32At(b.bytes(), 0), 411u);
    // The last block's link also points one past its end, 973 + 1. That leads exactly to the end
    // of the file, which ends the walk normally.
    EXPECT_EQ(u32At(b.bytes(), 410), 974u);
    // The length is given explicitly because the literal contains a zero byte, at which a plain C
    // string would end.
    EXPECT_EQ(b.bytes().substr(20, 4), std::string("\x10\x15\x03\x00", 4));

    TempDir dir;
    IndexList index;
    BuildPIndex(dir.write("ab.BIN", b.bytes()), index);
    EXPECT_EQ(entriesOf(index), (Entries{{"A", 0}, {"B", 410}}));
    // A build that succeeds with at least one entry selects the first.
    EXPECT_EQ(index.selected(), 0);
}

TEST(BuildPIndex, NameFieldRules) {
    StationSpec full = simpleStation("ABCDEFGHIJKLMNOP", 0); // 16 characters, no zero byte
    // The name ends at its first zero byte and what follows in the field is ignored. The length of
    // 8 keeps that zero byte inside the string.
    StationSpec leftover = simpleStation(std::string("XY\0ZZZZZ", 8), 0);
    StationSpec twin = simpleStation("XY", 1);
    TempDir dir;
    IndexList index;
    BuildPIndex(
        dir.write("n.BIN", BinBuilder().station(full).station(leftover).station(twin).bytes()),
        index);
    // Blocks without targets are 104 bytes long, which gives the offsets 104 and 208. Equal names
    // are not merged, as the offset tells the stations apart.
    EXPECT_EQ(entriesOf(index), (Entries{{"ABCDEFGHIJKLMNOP", 0}, {"XY", 104}, {"XY", 208}}));
}

// Neither link counts as an error when listing: the walk ends without an exception and C, which
// lies behind, is not listed. Deleting from files with such links is refused.
TEST(BuildPIndex, WalkEndsOnLinkZeroOrBeyondEnd) {
    StationSpec first = simpleStation("A", 1);
    first.link = 0;
    StationSpec beyond = simpleStation("B", 1);
    beyond.link = 999999;
    TempDir dir;
    IndexList index;
    BuildPIndex(
        dir.write("z.BIN", BinBuilder().station(first).station(simpleStation("C", 0)).bytes()),
        index);
    EXPECT_EQ(entriesOf(index), (Entries{{"A", 0}}));
    BuildPIndex(
        dir.write("b.BIN", BinBuilder().station(beyond).station(simpleStation("C", 0)).bytes()),
        index);
    // The same list is used again, so this also shows that a build drops the entries of the one
    // before.
    EXPECT_EQ(entriesOf(index), (Entries{{"B", 0}}));
}

TEST(BuildPIndex, DamagedFilesEndWithAMessageAndKeepEntries) {
    TempDir dir;
    IndexList index;
    // Empty file: the first read fails.
    EXPECT_THROW(
        {
            try {
                BuildPIndex(dir.write("e.BIN", ""), index);
            } catch (const KaloviraError& e) {
                // The inner handler checks the text and throws again, which lets EXPECT_THROW
                // check the type.
                EXPECT_STREQ(e.what(), "Versuch hinter dem Dateiende zu lesen");
                throw;
            }
        },
        KaloviraError);
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.selected(), -1);

    // A link leading backwards would walk forever: refused after the entries found so far.
    StationSpec back = simpleStation("B", 1);
    // A link of 1 means offset 0, the start of A. B itself is still listed, since its name is read
    // before its link is followed.
    back.link = 1;
    BinBuilder b;
    b.station(simpleStation("A", 1)).station(back);
    EXPECT_THROW(BuildPIndex(dir.write("back.BIN", b.bytes()), index), KaloviraError);
    EXPECT_EQ(entriesOf(index), (Entries{{"A", 0}, {"B", 257}}));
    // After a failed walk nothing is selected, even though entries are there.
    EXPECT_EQ(index.selected(), -1);

    // A link into a place where no full link word and name can be read.
    std::string cut = BinBuilder().station(simpleStation("A", 1)).bytes() + std::string(10, '\0');
    // A's link leads to 257, where only 10 bytes remain. Without those bytes the same link would
    // lead to the end of the file and finish the walk normally.
    EXPECT_THROW(BuildPIndex(dir.write("cut.BIN", cut), index), KaloviraError);
    EXPECT_EQ(entriesOf(index), (Entries{{"A", 0}}));
}

// Reading needs no write permission: an archived project's files are read as they are.
TEST(BuildPIndex, WriteProtectedFileIsRead) {
    if (!writeProtectionHolds()) GTEST_SKIP() << "root may write anything";
    TempDir dir;
    std::string p = dir.write("ro.BIN", BinBuilder().station(simpleStation("A", 0)).bytes());
    makeReadOnly(p);
    IndexList index;
    BuildPIndex(p, index);
    EXPECT_EQ(entriesOf(index), (Entries{{"A", 0}}));
}

TEST(BuildZPIndex, OneEntryPerTargetWithItsStation) {
    StationSpec s1 = simpleStation("S1", 3);
    s1.targets[0].name = "A";
    s1.targets[1].name = "B";
    s1.targets[2].name = "A";
    StationSpec s2 = simpleStation("S2", 1);
    s2.targets[0].name = "B";
    TempDir dir;
    IndexList index;
    std::string p = dir.write(
        "zp.BIN", BinBuilder().station(s1).station(simpleStation("E", 0)).station(s2).bytes());
    BuildZPIndex(p, index);
    // S1 takes 104 + 3 * 153 = 563 bytes and the empty station E another 104, so S2 starts at 667.
    // E adds no entry, and the repeated A stays in the list twice.
    EXPECT_EQ(entriesOf(index), (Entries{{"A", 0}, {"B", 0}, {"A", 0}, {"B", 667}}));
    EXPECT_EQ(index.selected(), 0);

    BuildZPIndex(dir.write("none.BIN", BinBuilder().station(simpleStation("E", 0)).bytes()), index);
    EXPECT_TRUE(index.empty());
    // No entry means no selection, also when the build succeeded.
    EXPECT_EQ(index.selected(), -1);
}

TEST(BuildZPIndex, BlockCutInsideItsTargetsStopsTheWalk) {
    std::string bytes =
        BinBuilder().station(simpleStation("A", 1)).station(simpleStation("B", 2)).bytes();
    // A fills 257 bytes and B 410, so 567 of 667 remain. B's first target ends at 514 and is
    // complete, its second is cut.
    bytes.resize(bytes.size() - 100);
    TempDir dir;
    IndexList index;
    EXPECT_THROW(BuildZPIndex(dir.write("cut.BIN", bytes), index), KaloviraError);
    // The single entry leaves no room for B's first target, so a block whose targets are not all
    // readable adds none of them.
    EXPECT_EQ(index.count(), 1);
    EXPECT_EQ(index.selected(), -1);
}

TEST(BuildZPIndex, MoreThanFiftyTargetsIsRefusedWithoutReadingThem) {
    StationSpec s = simpleStation("A", 1);
    // Changes only the count in the header; the block still has the bytes of one target. Trying to
    // read 51 would run into the end of the file, so the message about the count shows that it is
    // checked first.
    s.count = 51;
    StationSpec topBit = simpleStation("B", 0);
    topBit.count = 0x80000001u; // counts as no targets
    TempDir dir;
    IndexList index;
    BuildZPIndex(dir.write("top.BIN", BinBuilder().station(topBit).bytes()), index);
    EXPECT_TRUE(index.empty());
    // 50 are the most, not one too many.
    BuildZPIndex(dir.write("50.BIN", BinBuilder().station(simpleStation("F", 50)).bytes()), index);
    ASSERT_EQ(index.count(), 50);
    // Target names are numbered from 1, list positions from 0.
    EXPECT_EQ(index.at(49).text, "T50");
    try {
        BuildZPIndex(dir.write("51.BIN", BinBuilder().station(s).bytes()), index);
        FAIL();
    } catch (const KaloviraError& e) {
        EXPECT_NE(std::string(e.what()).find("51 Zielpunkte"), std::string::npos) << e.what();
        EXPECT_EQ(e.kind(), ErrorKind::DamagedFile);
        EXPECT_EQ(e.offset(), 0);
    }
}

TEST(IndexList, SortedModeIgnoresCaseAndKeepsOffsets) {
    IndexList l;
    l.add({"b", 1});
    l.add({"C", 2});
    l.add({"a", 3});
    // Switching the mode on also sorts the entries already present.
    l.setSorted(true);
    EXPECT_EQ(entriesOf(l), (Entries{{"a", 3}, {"b", 1}, {"C", 2}}));
    // In sorted mode add() returns the position where the entry landed: B2 comes after b and
    // before C, at 2.
    EXPECT_EQ(l.add({"B2", 4}), 2);
    // Moves the selection away from 1 first, so the result below can only come from
    // selectOffset().
    l.select(3);
    l.selectOffset(1);
    EXPECT_EQ(l.selected(), 1);
    l.selectOffset(99);
    // An offset that is not in the list clears the selection instead of keeping the old one.
    EXPECT_EQ(l.selected(), -1);
}

TEST(BuildPIndex, SortedModeListsAlphabeticallyWithEqualNamesInFileOrder) {
    TempDir dir;
    const std::string path =
        dir.write("s.BIN", fileOf({simpleStation("b", 0), simpleStation("A", 0),
                                   simpleStation("B", 0), simpleStation("a", 0)}));
    IndexList index;
    index.setSorted(true);
    BuildPIndex(path, index);
    EXPECT_TRUE(index.sorted());
    // In the file the names stand at 0, 104, 208 and 312. A and a count as equal, so 104 comes
    // before 312, and likewise b at 0 before B at 208. The build replaces the entries but keeps
    // the sorted mode.
    EXPECT_EQ(entriesOf(index), (Entries{{"A", 104}, {"a", 312}, {"b", 0}, {"B", 208}}));
    EXPECT_EQ(index.selected(), 0);
}
