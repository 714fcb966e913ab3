// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/station_reading.h"
#include "editor/station_saving.h"
#include "io/error.h"
#include "io/file_hooks.h"
#include "measurement/records_from_spec.h"
#include "measurement/safe_change.h"
#include "measurement/station_index.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using namespace kal;
using namespace kaltest;

namespace {

// Both first-face readings repeat the mean (target 3 gets hz0 = hz1 = 30), and dh is already
// filled in, so that reading has nothing to complete and Editor::show finds Modified false.
TargetSpec savedTarget(const std::string& name, int i) {
    TargetSpec t;
    t.name = name;
    t.hz1 = t.hz0 = 10.0 * i;
    t.zd1 = t.zd0 = 99.5;
    t.dist = 100.0 + i;
    t.dh = 0.5;
    return t;
}

// A station whose stored face means and height differences are what reading computes, so
// that reading and saving it unchanged gives back the same bytes.
StationSpec savedStation(const std::string& name, int targets, std::uint32_t version = 202000) {
    // A block takes 104 bytes plus 153 per target: 257 for one target, 410 for two, 563 for three.
    // The offsets expected in the tests below are sums of these sizes.
    StationSpec s;
    s.name = name;
    s.version = version;
    s.druck = 1013.25;
    s.fernrohr = 1.5;
    for (int i = 1; i <= targets; ++i)
        s.targets.push_back(savedTarget("T" + std::to_string(i), i));
    return s;
}
// Holds just the state that SchreibKalovira works on, without dialogs or handlers. The tests
// therefore edit the records directly and must set Modified themselves, or the save does nothing.
struct Editor {
    TempDir dir;
    EditorState st;
    explicit Editor(const std::string& bytes, bool sorted = false) {
        st.AktFileName = dir.write("F.BIN", bytes);
        st.stationIndex.setSorted(sorted);
        BuildPIndex(st.AktFileName, st.stationIndex);
    }
    void show(std::uint32_t offset) {
        LiesStandpunkt(st, offset);
        // A read that completed a value would set Modified, and the save tests would then no
        // longer show that their own edit caused the write. A failing ASSERT leaves only this
        // helper; the test itself runs on.
        ASSERT_FALSE(st.Modified);
    }
    std::uint32_t current() const { return st.stationIndex.at(st.stationIndex.selected()).offset; }
    // Row 0 holds the headings, so target n is in row n and in PZ[n - 1]. With two targets
    // rowCount is 3, and the new one goes to row 3 and PZ[2]. PS.iZiele keeps the old count until
    // the save. At most 49 targets may be there before the call, since PZ has 50 places.
    void insertTarget(const TargetSpec& t) {
        const int row = st.grid.rowCount();
        st.grid.setRowCount(row + 1);
        st.PZ[static_cast<std::size_t>(row - 1)] = targetRecord(t);
        st.Modified = true;
    }
    // Changes only the station record; the index entry keeps the old name until the save replaces
    // it.
    void rename(const std::string& name) {
        setFieldText(st.PS.sNR, name);
        st.Modified = true;
    }
    std::string bytes() const { return readFile(st.AktFileName); }
    std::vector<std::pair<std::string, std::uint32_t>> index() const {
        std::vector<std::pair<std::string, std::uint32_t>> out;
        for (const IndexEntry& e : st.stationIndex.entries())
            out.push_back({e.text, e.offset});
        return out;
    }
};

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

TEST(SchreibKalovira, UnmodifiedWritesNothing) {
    // The version word 111111 would become 202000 in a save, so even a rewrite with otherwise
    // equal values would show in the bytes.
    Editor ed(fileOf({savedStation("A", 2, 111111)}));
    ed.show(0);
    ed.st.PS.dLuftDruck = 500; // changed, but not marked
    SchreibKalovira(ed.st, 0);
    EXPECT_EQ(ed.bytes(), fileOf({savedStation("A", 2, 111111)}));
    ed.st.AktFileName = ed.dir.path("GONE.BIN").string(); // not even opened
    EXPECT_NO_THROW(SchreibKalovira(ed.st, 0));
}

TEST(SchreibKalovira, SameNumberOfTargetsRewritesTheBlockInPlace) {
    Editor ed(fileOf({savedStation("A", 2), savedStation("B", 3, 111111), savedStation("C", 1)}));
    ed.show(410);
    ed.st.PS.dLuftDruck = 998.5;
    ed.st.PZ[1].dDist = 77.25;
    ed.st.Modified = true;
    SchreibKalovira(ed.st, 410);

    StationSpec b = savedStation("B", 3); // version word becomes 202000
    b.druck = 998.5;
    b.targets[1].dist = 77.25;
    EXPECT_EQ(ed.bytes(), fileOf({savedStation("A", 2), b, savedStation("C", 1)}));
    EXPECT_FALSE(ed.st.Modified);
    // The block keeps its 563 bytes, so C stays at 410 + 563 = 973 and no offset changes.
    EXPECT_EQ(ed.index(), (Entries{{"A", 0}, {"B", 410}, {"C", 973}}));
}

TEST(SchreibKalovira, AnotherNumberOfTargetsMovesTheStationToTheEnd) {
    Editor ed(fileOf({savedStation("A", 2), savedStation("B", 3)}));
    ed.show(0);
    ed.insertTarget(savedTarget("T3", 3));
    SchreibKalovira(ed.st, 0);

    const std::string out = ed.bytes();
    EXPECT_EQ(out, fileOf({savedStation("B", 3), savedStation("A", 3)}));
    EXPECT_EQ(out.size(), 1126u);
    // The link word at the start of a block is the offset of the next block plus 1: B is followed
    // by A at 563, giving 564. The last block points just past the end of the file, 1126 + 1 =
    // 1127.
    EXPECT_EQ(u32At(out, 0), 564u);
    EXPECT_EQ(u32At(out, 563), 1127u);
    // A keeps its place in the list although its block is now last in the file; only the offsets
    // change, so the selection still means A.
    EXPECT_EQ(ed.index(), (Entries{{"A", 563}, {"B", 0}}));
    EXPECT_EQ(ed.current(), 563u);
    EXPECT_EQ(ed.st.PS.iZiele, 3u);
    EXPECT_FALSE(ed.st.Modified);
}

TEST(SchreibKalovira, FewerTargetsShiftOnlyTheEntriesBehind) {
    Editor ed(fileOf({savedStation("A", 2), savedStation("B", 3), savedStation("C", 1)}));
    ed.show(410);
    // Lowering the row count is enough to drop the target: the number saved comes from the grid,
    // and the record left in PZ[2] is not written.
    ed.st.grid.setRowCount(ed.st.grid.rowCount() - 1); // last target deleted
    ed.st.Modified = true;
    SchreibKalovira(ed.st, 410);
    EXPECT_EQ(ed.bytes(),
              fileOf({savedStation("A", 2), savedStation("C", 1), savedStation("B", 2)}));
    // Taking out B's 563 bytes moves C from 973 to 410, and B, now 410 bytes long, follows C at
    // 410 + 257 = 667. A lies before the gap and stays at 0.
    EXPECT_EQ(ed.index(), (Entries{{"A", 0}, {"B", 667}, {"C", 410}}));
}

TEST(SchreibKalovira, RenamingReplacesTheEntry) {
    struct Case {
        const char* name;
        bool sorted;
        bool addTarget;
        Entries expected;
        int selected;
    } cases[] = {
        {"file order: the entry goes to the end",
         false,
         false,
         {{"A", 0}, {"C", 973}, {"AB", 410}},
         2},
        {"sorted: the entry takes its alphabetical place",
         true,
         false,
         {{"A", 0}, {"AB", 410}, {"C", 973}},
         1},
        {"renamed and moved: one entry, new name, new offset",
         false,
         true,
         {{"A", 0}, {"C", 410}, {"AB", 667}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor ed(fileOf({savedStation("A", 2), savedStation("B", 3), savedStation("C", 1)}),
                  c.sorted);
        ed.show(410);
        ed.rename("AB");
        if (c.addTarget) ed.insertTarget(savedTarget("T4", 4));
        SchreibKalovira(ed.st, 410);
        EXPECT_EQ(ed.index(), c.expected);
        // The selection has to follow the renamed entry to its new position, or the editor would
        // point at another station.
        EXPECT_EQ(ed.st.stationIndex.selected(), c.selected);
    }
}

TEST(SchreibKalovira, FailureLeavesFileIndexAndModifiedAsTheyWere) {
    const std::string before = fileOf({savedStation("A", 2), savedStation("B", 3)});
    const Entries entries{{"A", 0}, {"B", 410}};
    // Each round fails a different file operation of the same save. Expecting a throw in all six
    // also requires the save to make at least six operations that pass the hook.
    for (int failAt = 1; failAt <= 6; ++failAt) {
        SCOPED_TRACE(failAt);
        Editor ed(before);
        ed.show(0);
        ed.rename("Z");
        // The added target forces the block to move, so the failures hit a save that rearranges
        // the file, not a rewrite in place.
        ed.insertTarget(savedTarget("T3", 3));
        int calls = 0;
        // Only the call numbered failAt gets ENOSPC; later ones succeed, so operations that undo
        // the change are not disturbed.
        setFileFaultHook([&](FileOp) { return ++calls == failAt ? ENOSPC : 0; });
        EXPECT_THROW(SchreibKalovira(ed.st, 0), KaloviraError);
        // The hook refers to the local variable calls and must be removed before the round ends.
        // EXPECT_THROW does not leave the test when it fails, so this line is still reached.
        setFileFaultHook({});
        EXPECT_EQ(ed.bytes(), before);
        EXPECT_TRUE(ed.st.Modified);
        EXPECT_EQ(ed.index(), entries);
        EXPECT_FALSE(std::filesystem::exists(journalPath(ed.st.AktFileName)));
    }
}

TEST(SchreibKalovira, TheFiftiethTargetIsSaved) {
    Editor ed(fileOf({savedStation("A", 49), savedStation("B", 1)}));
    ed.show(0);
    // With 49 targets the new one goes to row 50 and PZ[49], the last place there is.
    ed.insertTarget(savedTarget("T50", 50));
    SchreibKalovira(ed.st, 0);
    EXPECT_EQ(ed.bytes(), fileOf({savedStation("B", 1), savedStation("A", 50)}));
    EXPECT_EQ(ed.st.PS.iZiele, 50u);
    EXPECT_FALSE(ed.st.Modified);
}

TEST(SchreibKalovira, MoreThanFiftyTargetsAreRefused) {
    Editor ed(fileOf({savedStation("A", 50)}));
    ed.show(0);
    // Only the row count is raised, because insertTarget would write to PZ[50], past the end.
    ed.st.grid.setRowCount(ed.st.grid.rowCount() + 1); // a 51st row; PZ holds 50
    ed.st.Modified = true;
    // Caught by hand instead of with EXPECT_THROW so that the message can be checked for the limit
    // it names.
    try {
        SchreibKalovira(ed.st, 0);
        ADD_FAILURE() << "not refused";
    } catch (const KaloviraError& e) {
        EXPECT_NE(std::string(e.what()).find("höchstens 50"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ed.st.Modified);
    EXPECT_EQ(ed.bytes(), fileOf({savedStation("A", 50)}));
}

} // namespace
