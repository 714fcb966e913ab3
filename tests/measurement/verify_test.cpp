// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/records.h"
#include "measurement/safe_change.h"
#include "measurement/verify.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace kal;
using namespace kaltest;

namespace {

const StationSpec kA = simpleStation("A", 2); // 410 bytes at 0
const StationSpec kB = simpleStation("B", 3); // 563 bytes at 410

// The text only has to occur somewhere in the finding, so the wording around it may change.
struct Expect {
    std::uint64_t offset;
    const char* says;
};

struct VerifyCase {
    const char* name;
    std::string bytes;
    std::vector<Expect> findings; // exactly these, in this order
};

// Each case starts from sound blocks and spoils one thing, except the last, which spoils two
// fields. A wrong link word can give two findings: one for the wrong value and one for where it
// leads.
std::vector<VerifyCase> cases() {
    StationSpec bWrong = kB;
    bWrong.link = 5;
    StationSpec aZero = kA;
    aZero.link = 0;
    StationSpec bZero = kB;
    // On the last block a zero link cuts nothing off, so one finding is expected. On A, with B
    // behind it, the end of the chain is reported as well.
    bZero.link = 0;
    StationSpec aBeyond = kA;
    aBeyond.link = 5000;
    StationSpec many = simpleStation("M", 1);
    // The block really holds one target. The check goes by the count alone and must not add
    // findings about missing bytes or about the block that follows.
    many.count = 51;
    StationSpec negative = simpleStation("N", 0);
    // The top bit makes the count negative when read as a signed number. Such a block is treated
    // as having no targets, which fits the bytes written here.
    negative.count = 0x80000003u;
    StationSpec oldWord = kB;
    oldWord.version = 77;
    std::string cut = fileOf({kA, kB});
    // Takes the 10 bytes off B's third target; the finding must name both the announced count and
    // the missing bytes.
    cut.resize(cut.size() - 10);
    BinBuilder v1;
    v1.stationV1(simpleStation("OLD", 2));
    StationSpec notFinite = kB;
    // Bytes in these messages count from the start of the file: 442 lies 32 into B. The second
    // target begins at 410 + 104 + 153 = 667, and its field at 791 lies 124 further on.
    notFinite.druck = -std::numeric_limits<double>::infinity();
    notFinite.targets[1].exz = std::numeric_limits<double>::quiet_NaN();
    return {
        {"sound file", fileOf({kA, kB}), {}},
        {"empty file", "", {}},
        {"link leading backwards",
         fileOf({kA, bWrong}),
         {{410, "Verkettungswort 5 falsch, richtig wäre 974"}, {410, "führt zurück"}}},
        {"link word 0 in the middle",
         fileOf({aZero, kB}),
         {{0, "Verkettungswort 0 falsch"}, {0, "beendet die Kette"}}},
        {"link word 0 on the last block", fileOf({kA, bZero}), {{410, "Verkettungswort 0 falsch"}}},
        {"link beyond the end",
         fileOf({aBeyond, kB}),
         {{0, "Verkettungswort 5000 falsch"}, {0, "hinter das Dateiende"}}},
        {"block cut short",
         cut,
         {{410, "Block abgeschnitten: 3 Zielpunkte angegeben, es fehlen 10"}}},
        {"trailing bytes", fileOf({kA, kB}) + "xyz", {{973, "3 überzählige Bytes"}}},
        {"50 targets, the most a station may have", fileOf({kA, simpleStation("F", 50), kB}), {}},
        {"more than 50 targets", fileOf({kA, many, kB}), {{410, "51 Zielpunkte angegeben"}}},
        {"count with the top bit set", fileOf({kA, negative}), {{410, "wird als 0 gelesen"}}},
        {"version word of version 1", fileOf({kA, oldWord}), {{410, "Versionswort 77"}}},
        {"version-1 file", v1.bytes(), {{0, "Format Ver. 1"}}},
        {"NaN and infinity",
         fileOf({kA, notFinite}),
         {{410, "Standpunkt B, Feld dLuftDruck: -unendlich statt einer Zahl (Byte 442)"},
          {410, "Standpunkt B, Zielpunkt T2 (Nr. 2), Feld dExz: NaN statt einer Zahl (Byte "
                "791)"}}},
    };
}

TEST(VerifyMeasurementFile, ReportsEachInconsistencyAtItsBlock) {
    TempDir dir;
    for (const VerifyCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const VerifyReport rep = verifyMeasurementFile(dir.write("F.BIN", c.bytes));
        // A report is sound exactly when the case expects no findings.
        EXPECT_EQ(rep.sound(), c.findings.empty());
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter. The first finding is printed as a hint.
        ASSERT_EQ(rep.findings.size(), c.findings.size())
            << (rep.findings.empty() ? "" : rep.findings[0].text);
        for (std::size_t i = 0; i < c.findings.size(); ++i) {
            EXPECT_EQ(rep.findings[i].offset, c.findings[i].offset);
            EXPECT_NE(rep.findings[i].text.find(c.findings[i].says), std::string::npos)
                << rep.findings[i].text;
        }
    }
}

// A journal is settled before the file is read: a torn one (the change had not begun) is
// dropped and the file checked as it is.
TEST(VerifyMeasurementFile, SettlesAnInterruptedChangeFirst) {
    TempDir dir;
    const std::string path = dir.write("F.BIN", fileOf({kA}));
    // Four bytes that form no complete journal, put where the check looks for one beside F.BIN.
    dir.write("F.BIN.journal", "torn");
    const VerifyReport rep = verifyMeasurementFile(path);
    EXPECT_TRUE(rep.sound());
    // The block count shows that the file was really read after the journal was dropped.
    EXPECT_EQ(rep.blocks, 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path("F.BIN.journal")));
}

} // namespace

namespace {

// Findings as "offset count lastOffset text-start" for comparing whole reports.
std::vector<std::string> summary(const VerifyReport& rep) {
    std::vector<std::string> out;
    for (const VerifyFinding& f : rep.findings)
        out.push_back(std::to_string(f.offset) + " " + std::to_string(f.count) + " " +
                      std::to_string(f.lastOffset) + " " + f.text.substr(0, 20));
    return out;
}

} // namespace

TEST(VerifyMeasurementFile, RepeatedFindingsOverARunOfBlocksAreOne) {
    TempDir dir;
    // A zero-filled tail reads as ten empty blocks, each with version word 0 and link word 0.
    const std::string bytes =
        fileOf({kA, kB}) + std::string(std::size_t{10} * kStationHeaderV2, '\0');
    const VerifyReport rep = verifyMeasurementFile(dir.write("F.BIN", bytes));
    // The tenth empty block starts nine headers after the first, at 973 + 9 * 104 = 1909.
    const std::uint64_t last = 973 + 9 * kStationHeaderV2;
    // Findings of the same kind on neighbouring blocks become one entry with a count and the last
    // offset. The end of the chain is reported once, at the block where it first breaks.
    EXPECT_EQ(summary(rep), (std::vector<std::string>{
                                "973 10 " + std::to_string(last) + " Versionswort 0 ist k",
                                "973 10 " + std::to_string(last) + " Verkettungswort 0 fa",
                                "973 1 973 Verkettungswort 0 be",
                            }));
    // Two real blocks and ten empty ones: the check goes on past a zero link instead of stopping
    // where the chain ends.
    EXPECT_EQ(rep.blocks, 12u);
    EXPECT_FALSE(rep.sound());

    // Runs end where a sound block comes between.
    StationSpec old = simpleStation("O", 0);
    old.version = 7;
    const VerifyReport split =
        verifyMeasurementFile(dir.write("G.BIN", fileOf({kA, old, old, kB, old})));
    // The old blocks lie at 410 and 514, B at 618 and the last one at 618 + 563 = 1181. B
    // separates the two runs, so the same text appears twice.
    EXPECT_EQ(summary(split), (std::vector<std::string>{"410 2 514 Versionswort 7 ist k",
                                                        "1181 1 1181 Versionswort 7 ist k"}));
}

TEST(VerifyMeasurementFile, FindingsKeptAreBoundedAndTheRestCounted) {
    TempDir dir;
    StationSpec old = simpleStation("O", 0);
    old.version = 7;
    const StationSpec good = simpleStation("G", 0);
    BinBuilder b;
    // Each pair gives one finding, so there are 50 more than the report keeps.
    for (std::size_t i = 0; i < kMaxVerifyFindings + 50; ++i)
        b.station(good).station(old); // every other block: no run to merge into
    const VerifyReport rep = verifyMeasurementFile(dir.write("F.BIN", b.bytes()));
    EXPECT_EQ(rep.findings.size(), kMaxVerifyFindings);
    // The surplus is only counted, which keeps the report small for a badly damaged file while its
    // total stays known.
    EXPECT_EQ(rep.moreFindings, 50u);
    EXPECT_FALSE(rep.sound());
}
