// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/error.h"
#include "measurement/append.h"
#include "measurement/safe_change.h"
#include "support/file_access.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

using namespace kal;
using namespace kaltest;

namespace {

// Appends one measurement file to another with ImportKalovirabin and compares the destination byte
// for byte with a file built directly from the expected stations. Successful runs return the
// number of stations appended, and refused runs throw KaloviraError and leave the destination as
// it was. A block takes 104 bytes plus 153 per target, so kA2 has 410 bytes and kB3 has 563; the
// sizes and offsets below follow from that.
const StationSpec kA2 = simpleStation("A", 2);
const StationSpec kB3 = simpleStation("B", 3);

TEST(ImportKalovirabin, AppendsBehindTheLastBlockWithNewLinkWords) {
    TempDir dir;
    const std::string dest = dir.write("DEST.BIN", fileOf({kB3, simpleStation("A", 3)}));
    const std::string src = dir.write("SRC.BIN", fileOf({kA2, kB3}));
    ASSERT_EQ(readFile(dest).size(), 1126u);
    ASSERT_EQ(readFile(src).size(), 973u);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    EXPECT_EQ(ImportKalovirabin(dest, src,
                                [&](auto done, auto total) {
                                    progress.push_back({done, total});
                                }),
              2);
    const std::string out = readFile(dest);
    EXPECT_EQ(out, fileOf({kB3, simpleStation("A", 3), kA2, kB3}));
    EXPECT_EQ(out.size(), 2099u);
    // The link word opens a block and holds the next block's offset counted from 1: 1126 + 410 + 1
    // = 1537. The last block's link points just past the end of the file, 1536 + 563 + 1 = 2100.
    // These literals check the links independently of the builder behind fileOf.
    EXPECT_EQ(u32At(out, 1126), 1537u);
    EXPECT_EQ(u32At(out, 1536), 2100u);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, 973u);
    EXPECT_EQ(progress.back().second, 973u);
    EXPECT_EQ(importedMessage(2), "2 Standpunkte importiert");
}

TEST(ImportKalovirabin, CopiesFieldsByteForByteAndKeepsVersionWords) {
    // The explicit lengths keep the bytes after the NUL, which a plain literal would lose. They
    // must survive the append, so fields cannot be copied as C strings.
    StationSpec odd = simpleStation(std::string("AB\0leftover!", 12), 1);
    odd.bem = std::string("ok\0old remark here", 18);
    odd.version = 123456;
    odd.targets[0].name = std::string("P1\0xyz", 6);
    odd.targets[0].bem = std::string("\0hidden", 7);
    odd.link = 7; // a wrong link word in the source is not taken over
    StationSpec expected = odd;
    // Without a set link the builder writes the regular one, so expected differs from odd in the
    // link word alone.
    expected.link.reset();

    TempDir dir;
    const std::string dest = dir.write("DEST.BIN", fileOf({kA2}));
    const std::string src = dir.write("SRC.BIN", fileOf({odd}));
    EXPECT_EQ(ImportKalovirabin(dest, src), 1);
    EXPECT_EQ(readFile(dest), fileOf({kA2, expected}));
}

// 50 targets are the most a station may have, not one too many.
TEST(ImportKalovirabin, AppendsAStationWithTheMostTargets) {
    // Standing between two other stations, the full block also shows that the links before and
    // after it come out right.
    const StationSpec full = simpleStation("F", 50);
    TempDir dir;
    const std::string dest = dir.write("DEST.BIN", fileOf({kA2}));
    const std::string src = dir.write("SRC.BIN", fileOf({kB3, full, kA2}));
    EXPECT_EQ(ImportKalovirabin(dest, src), 3);
    EXPECT_EQ(readFile(dest), fileOf({kA2, kB3, full, kA2}));
}

TEST(ImportKalovirabin, EmptySourceAppendsNothing) {
    TempDir dir;
    const std::string dest = dir.write("DEST.BIN", fileOf({kA2}));
    const std::string src = dir.write("SRC.BIN", "");
    EXPECT_EQ(ImportKalovirabin(dest, src), 0);
    EXPECT_EQ(readFile(dest), fileOf({kA2}));
}

// Refusals and failures leave the destination exactly as it was.
TEST(ImportKalovirabin, RefusesOrFailsWithoutChangingTheDestination) {
    TempDir dir;
    const std::string destBytes = fileOf({kA2, kB3});
    const std::string dest = dir.path("DEST.BIN").string();

    StationSpec tooMany = simpleStation("M", 1);
    // Only the count says 51; the block still holds one target.
    tooMany.count = 51;
    BinBuilder v1;
    v1.stationV1(simpleStation("OLD", 2));
    std::string cut = fileOf({kA2, kB3});
    // 963 of 973 bytes remain: A is whole and B, from 410 on, is cut. A good first station must
    // not reach the destination either.
    cut.resize(cut.size() - 10);

    struct Case {
        const char* name;
        std::string destArg;  // path handed over as destination
        std::string srcBytes; // written to SRC.BIN unless srcArg is set
        std::string srcArg;   // path handed over as source
        const char* says;
    };
    const std::string link = dir.path("LINK.BIN").string();
    const bool linked = symbolicLinksCanBeMade();
    // The link may be made before its target exists, as DEST.BIN is first written inside the loop.
    if (linked)
        std::filesystem::create_symlink(dest, link);
    else
        std::cout << "The case through a link is left out: this system makes no symbolic links "
                     "(Wine lacks CreateSymbolicLinkW)\n";
    const Case cases[] = {
        {"no file open", "", fileOf({kA2}), "", "Keine Messdatei geöffnet"},
        {"the file itself", dest, "", dest, "nicht an sich selbst"},
        {"the file itself through a link", dest, "", link, "nicht an sich selbst"},
        {"version-1 source", dest, v1.bytes(), "", "ist nicht Ver. 2"},
        {"source ends inside a block", dest, cut, "", msg::ReadPastEnd},
        {"more than 50 targets", dest, fileOf({kA2, tooMany}), "", "höchstens 50"},
        {"missing source", dest, "", dir.path("NONE.BIN").string(), msg::FileNotFound},
    };
    for (const Case& c : cases) {
        if (!linked && c.srcArg == link) continue;
        SCOPED_TRACE(c.name);
        // Written anew for each case, so a case that damages the file cannot affect the next one.
        dir.write("DEST.BIN", destBytes);
        std::string src = c.srcArg.empty() ? dir.write("SRC.BIN", c.srcBytes) : c.srcArg;
        try {
            ImportKalovirabin(c.destArg, src);
            ADD_FAILURE() << "not refused";
        } catch (const KaloviraError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(readFile(dest), destBytes);
        // No journal may stay behind after a refusal.
        EXPECT_FALSE(std::filesystem::exists(journalPath(dest)));
    }
}

} // namespace
