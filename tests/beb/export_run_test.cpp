// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/export_run.h"
#include "beb_test_support.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <limits>

using namespace kal;
using kaltest::BinBuilder;
using kaltest::simpleStation;

namespace {

// Everything one export leaves behind, so a test can look at the failure and the working records
// together. An empty error means the run completed, and an offset of -1 means none was reported.
struct ExportRunOutcome {
    ExportResult result;
    std::string error;
    std::int64_t errorOffset = -1;
    TStandpunkt PS;
    TZielpunkte PZ{};
    std::uint32_t iVer = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
};

// Turns a KaloviraError into fields of the outcome. The records are passed by reference, so they
// show the state the run had reached even when it threw. Exceptions of another type pass through
// and fail the test.
ExportRunOutcome exportFile(const std::string& path) {
    ExportRunOutcome r;
    try {
        r.result = KaloviraInBEB(
            path, 202, r.PS, r.PZ, r.iVer,
            [&](std::uint64_t done, std::uint64_t total) { r.progress.emplace_back(done, total); });
    } catch (const KaloviraError& e) {
        r.error = e.what();
        r.errorOffset = e.offset();
    }
    return r;
}

std::vector<std::string> spLines(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const auto& l : lines)
        if (l.rfind("SP ", 0) == 0) names.push_back(l.substr(3, 4));
    // Holds four characters for each SP line, from column 4 on, which is why the stations in these
    // tests have names of exactly four characters.
    return names;
}

// Installs a fault hook for one scope. The hook returns an errno value to make an operation fail,
// or 0 to let it through. Clearing it in the destructor keeps the fault out of later exports, also
// when an assertion leaves the test early.
struct FaultGuard {
    explicit FaultGuard(FileFaultHook hook) { setFileFaultHook(std::move(hook)); }
    ~FaultGuard() { setFileFaultHook({}); }
};

} // namespace

TEST(ExportRun, HeaderThenEveryStationInFileOrder) {
    kaltest::TempDir dir;
    auto s1 = simpleStation("ST01", 3);
    auto s2 = simpleStation("ST02", 0);
    auto s3 = simpleStation("ST03", 2);
    s3.version = 201000;
    // Without an EDM height the station writer falls back on the instrument height, so the 1.65
    // set next must turn up in dEDM after the run.
    s3.edm = 0;
    s3.fernrohr = 1.65;
    BinBuilder b;
    b.station(s1).station(s2).station(s3);
    const std::string bin = dir.write("NETZ.BIN", b.bytes());
    std::filesystem::path beb = dir.path("NETZ.BEB");
    dir.write("NETZ.BEB", std::string(100000, 'x')); // replaced without a question

    // The old BEB file of 100000 bytes is far longer than the new one. If it were overwritten
    // without being cut, the leftover x characters would fail the CR LF check.
    ExportRunOutcome r = exportFile(bin);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.result.bebPath, beb.string());
    EXPECT_EQ(r.result.stations, 3u);
    const auto lines = bebtest::crLfLines(kaltest::readFile(beb));
    // 67 header lines; stations of 3+3 targets*2, 3 and 3+2*2 lines plus one empty line each.
    ASSERT_EQ(lines.size(), 67u + 10u + 4u + 8u);
    EXPECT_EQ(lines[56], "AF " + bin.substr(0, bin.size() - 4));
    EXPECT_EQ(lines[57], "AU NETZ");
    EXPECT_EQ(spLines(lines), (std::vector<std::string>{"ST01", "ST02", "ST03"}));
    // Station ST01 takes 3 head lines, 3 times 2 target lines and one empty line, 10 in all, so
    // its empty line has index 67 + 9.
    EXPECT_EQ(lines[67 + 9], "");
    EXPECT_EQ(lines.back(), "");
    // The working record holds the last station, as the station writer left it.
    EXPECT_EQ(fieldText(r.PS.sNR), "ST03");
    EXPECT_EQ(r.PS.dEDM, 1.65);
    EXPECT_EQ(r.iVer, 201000u);
    // The records start out zeroed, so a value here shows that the height difference was worked
    // out and stored during the run.
    EXPECT_NE(r.PZ[0].dDH, 0);
    // Progress after each station, ending at the file size.
    ASSERT_EQ(r.progress.size(), 3u);
    // A station block is 104 bytes plus 153 for each target, so ST01 with three targets ends at
    // byte 563. The whole file has 3 * 104 + 5 * 153 = 1077 bytes.
    EXPECT_EQ(r.progress[0].first, 104u + 3 * 153);
    EXPECT_EQ(r.progress[2], std::make_pair(std::uint64_t{b.size()}, std::uint64_t{b.size()}));
}

// A file of zero bytes is not damage: the run succeeds and still writes the 67 header lines.
TEST(ExportRun, EmptyMeasurementFileGivesTheHeaderOnly) {
    kaltest::TempDir dir;
    ExportRunOutcome r = exportFile(dir.write("LEER.BIN", ""));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.result.stations, 0u);
    EXPECT_EQ(bebtest::crLfLines(kaltest::readFile(dir.path("LEER.BEB"))).size(), 67u);
}

TEST(ExportRun, DamagedBlocksStopAfterTheCompleteStations) {
    // With two targets this block is 104 + 2 * 153 = 410 bytes long, so the second block of each
    // case starts at offset 410.
    const std::string good = BinBuilder().station(simpleStation("ST01", 2)).bytes();
    const std::string next = BinBuilder().station(simpleStation("ST02", 3)).bytes();
    auto tooMany = simpleStation("ST02", 1);
    // Only the count is raised. The expected message shows that the limit of 50 is tested before
    // any attempt to read that many targets, which would end in the read error instead.
    tooMany.count = 51;
    auto topBit = simpleStation("ST02", 0);
    topBit.count = 0x80000001u; // no targets for every reader

    struct Case {
        const char* what;
        std::string bytes;
        const char* error; // empty: the run completes
        std::size_t stations;
        std::int64_t at; // where the damage is: the cut part of the block
    } cases[] = {
        {"cut inside the targets", good + next.substr(0, next.size() - 1), msg::ReadPastEnd, 1,
         410 + 104},
        {"cut inside the station part", good + next.substr(0, 50), msg::ReadPastEnd, 1, 410},
        {"51 targets announced", good + BinBuilder().station(tooMany).bytes() + good,
         "Beschädigter Standpunktblock bei Offset 410: 51 Zielpunkte angegeben, höchstens 50 "
         "möglich",
         1, 410},
        {"count with the top bit set", good + BinBuilder().station(topBit).bytes(), "", 2, -1},
        {"50 targets, the most a station may have",
         good + BinBuilder().station(simpleStation("ST02", 50)).bytes() + good, "", 3, -1},
    };
    const std::string earlier = "EIN VOLLSTAENDIGES FRUEHERES ERGEBNIS\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kaltest::TempDir dir;
        dir.write("D.BEB", earlier);
        ExportRunOutcome r = exportFile(dir.write("D.BIN", c.bytes));
        // Compares the beginning only, because the message goes on with the name of the partial
        // file. An empty expected text matches anything, so the completing cases rest on the
        // offset and the station count.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
        EXPECT_EQ(r.errorOffset, c.at);
        // A stop leaves the earlier BEB file as it was; what was read before the damage is
        // kept under a name that says so, and the message names it.
        const bool stopped = *c.error != '\0';
        // The suffix follows the full BEB name, so the partial result lies beside the earlier file
        // and cannot be mistaken for a complete one.
        const auto partial = dir.path("D.BEB.unvollständig");
        if (stopped) {
            EXPECT_EQ(kaltest::readFile(dir.path("D.BEB")), earlier);
            EXPECT_NE(r.error.find(dir.path("D.BEB").string() + ".unvollständig"),
                      std::string::npos)
                << r.error;
        }
        const auto lines =
            bebtest::crLfLines(kaltest::readFile(stopped ? partial : dir.path("D.BEB")));
        // The station count covers complete blocks only: a station whose targets are cut off must
        // not leave an SP line, even though its first 104 bytes could be read.
        EXPECT_EQ(spLines(lines).size(), c.stations);
        EXPECT_EQ(lines.back(), ""); // the last complete station is whole
    }
}

// Damage in the first block: nothing worth keeping, and no file is written at all.
TEST(ExportRun, DamageInTheFirstBlockWritesNothing) {
    kaltest::TempDir dir;
    const std::string good = BinBuilder().station(simpleStation("ST01", 2)).bytes();
    // 200 bytes hold the station part and 96 of the 153 bytes of the first target, so not a single
    // station is complete.
    ExportRunOutcome r = exportFile(dir.write("D.BIN", good.substr(0, 200)));
    EXPECT_EQ(r.error.rfind(msg::ReadPastEnd, 0), 0u) << r.error;
    EXPECT_FALSE(std::filesystem::exists(dir.path("D.BEB")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("D.BEB.unvollständig")));
}

// NAN or INF in the adjustment's input would be taken for numbers or stop it somewhere else:
// the run stops at the value, names it, and keeps nothing, not even the stations before it.
TEST(ExportRun, ANumberThatIsNoFiniteValueStopsItAndNothingIsKept) {
    kaltest::TempDir dir;
    auto bad = simpleStation("ST02", 2);
    // The value sits in the second target of the second station, which the message must name as T2
    // and Nr. 2.
    bad.targets[1].dist = std::numeric_limits<double>::infinity();
    const std::string bin =
        dir.write("N.BIN", BinBuilder().station(simpleStation("ST01", 1)).station(bad).bytes());
    const std::string earlier = dir.write("N.BEB", "from an earlier run\r\n");
    ExportRunOutcome r = exportFile(bin);
    EXPECT_EQ(r.error,
              "Standpunkt ST02, Zielpunkt T2 (Nr. 2), Feld dDist: +unendlich statt einer Zahl "
              "(Block bei Offset 257) – " +
                  dir.path("N.BEB").string() +
                  " wurde nicht geschrieben; \"kalovira verify\" nennt alle solchen Werte");
    // The offset is the start of the block, not of the value: ST01 with one target fills 104 + 153
    // = 257 bytes. Unlike a cut block, this error leaves no partial file, although ST01 itself was
    // complete.
    EXPECT_EQ(r.errorOffset, 257);
    EXPECT_EQ(kaltest::readFile(earlier), "from an earlier run\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("N.BEB.unvollständig")));
}

TEST(ExportRun, BebPathBesideTheMeasurementFile) {
    struct {
        const char* bin;
        const char* beb;
    } cases[] = {{"C:\\PROJ\\TEST.BIN", "C:\\PROJ\\TEST.BEB"},
                 {"/daten/test.bin", "/daten/test.BEB"},
                 {"/daten/DATA", "/daten/DBEB"},
                 {"/daten/AB", "/daten/BEB"}, // never reaches into the directory name
                 {"AB", "BEB"}};
    // Cutting three characters off the whole path would turn "/daten/AB" into "/datenBEB", a file
    // in another directory. Hence the length of the name decides, and a shorter name is replaced
    // whole.
    for (const auto& c : cases)
        EXPECT_EQ(bebPathFor(c.bin), c.beb) << c.bin;
}

TEST(ExportRun, FailuresLeaveTheMeasurementFileAlone) {
    kaltest::TempDir dir;
    const std::string bytes = BinBuilder().station(simpleStation("ST01", 2)).bytes();
    const std::string bin = dir.write("M.BIN", bytes);
    {
        // The failure comes when the output is created, before there is anything to clean up.
        FaultGuard g([](FileOp op) { return op == FileOp::Create ? EACCES : 0; });
        EXPECT_EQ(exportFile(bin).error, msg::AccessDenied);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("M.BEB")));
    // A complete BEB file of an earlier run stays whole whatever call fails.
    const std::string earlier = dir.write("M.BEB", "FRUEHER\r\n");
    // Each of these steps comes after the output was created. The earlier BEB file can survive
    // them only if the new text goes to another name first and takes its place by the rename.
    for (FileOp failing : {FileOp::Write, FileOp::Sync, FileOp::Rename}) {
        FaultGuard g([&](FileOp op) { return op == failing ? ENOSPC : 0; });
        EXPECT_EQ(exportFile(bin).error, msg::DiskFull);
        EXPECT_EQ(kaltest::readFile(dir.path("M.BEB")), "FRUEHER\r\n");
    }
    EXPECT_EQ(kaltest::readFile(bin), bytes);
    // Runs after all the injected faults, so a temporary file left by any one of them would show
    // up here.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
        EXPECT_TRUE(entry.path().filename() == "M.BIN" || entry.path().filename() == "M.BEB")
            << "left behind: " << entry.path();

    EXPECT_EQ(exportFile(dir.path("FEHLT.BIN").string()).error, msg::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir.path("FEHLT.BEB")));
}

TEST(ExportRun, RefusesToOverwriteTheMeasurementFileItself) {
    kaltest::TempDir dir;
    const std::string bytes = BinBuilder().station(simpleStation("ST01", 2)).bytes();
    // The measurement file already ends in BEB, so the derived output path is the input path
    // itself.
    const std::string bin = dir.write("X.BEB", bytes);
    ExportRunOutcome r = exportFile(bin);
    EXPECT_NE(r.error.find("Messdatei selbst"), std::string::npos) << r.error;
    EXPECT_EQ(kaltest::readFile(bin), bytes);

    // A second name of the same file.
    std::filesystem::create_hard_link(bin, dir.path("Y.BIN"));
    // Removes just one name. The data lives on under Y.BIN, which then gets Y.BEB as a second
    // link. The two paths differ as text, so comparing names would not notice that writing one
    // destroys the other.
    std::filesystem::remove(bin);
    std::filesystem::create_hard_link(dir.path("Y.BIN"), dir.path("Y.BEB"));
    r = exportFile(dir.path("Y.BIN").string());
    EXPECT_NE(r.error, "");
    EXPECT_EQ(kaltest::readFile(dir.path("Y.BIN")), bytes);
}
