// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/data_check.h"
#include "io/error.h"
#include "measurement/station_index.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace kal;
using kaltest::BinBuilder;
using kaltest::StationSpec;
using kaltest::TargetSpec;

namespace {

// A target observed in face I only, so that the mean values are exactly the given ones. The
// stored mean zenith distance of 100 gon makes a derived height difference practically 0.
TargetSpec tgt(const std::string& name, double hz, double zd = 100, double dist = 0) {
    TargetSpec t;
    t.name = name;
    t.hz1 = hz;
    t.zd0 = 100;
    t.zd1 = zd;
    t.dist = dist;
    return t;
}

StationSpec stn(const std::string& name, std::vector<TargetSpec> targets) {
    StationSpec s;
    s.name = name;
    s.targets = std::move(targets);
    return s;
}

// Both names padded to 16 columns as in every result line.
std::string row(std::string station, std::string target, const std::string& values) {
    // The larger of length and 16 is taken because a plain resize to 16 would cut longer names.
    // Both names come by value, so only copies are padded.
    station.resize(std::max<std::size_t>(station.size(), 16), ' ');
    target.resize(std::max<std::size_t>(target.size(), 16), ' ');
    return station + " " + target + " " + values;
}

// Holds one measurement file in a temporary folder together with its index. Tests that need
// callbacks or a damaged file fill path and index themselves; check fills both and leaves them
// set, so a test can go on using them afterwards.
class DataCheck : public ::testing::Test {
  protected:
    std::vector<std::string> check(const BinBuilder& file, const Limits& limits = {},
                                   bool sorted = false) {
        path = dir.write("M.BIN", file.bytes());
        // Each call starts from an empty list, because some tests call check several times on one
        // fixture.
        index = IndexList{};
        BuildPIndex(path, index);
        // The order has to be switched after indexing and before the check, since pairs are formed
        // in index order.
        if (sorted) index.setSorted(true);
        return CheckDoppelmessungen(path, index, limits);
    }
    kaltest::TempDir dir;
    std::string path;
    IndexList index;
};

} // namespace

TEST_F(DataCheck, PairsFollowTheIndexOrderAcrossInterleavedGroups) {
    BinBuilder f;
    f.station(stn("P1", {tgt("T1", 10, 100, 100.0)}))
        .station(stn("Q", {tgt("T1", 10, 100, 50.0)}))
        .station(stn("P1", {tgt("T1", 10, 100, 100.1)}))
        .station(stn("Q", {tgt("T1", 10, 100, 50.5)}))
        .station(stn("P1", {tgt("T1", 10, 100, 100.3)}))
        .station(stn("P2", {tgt("T1", 10, 100, 7.0)}));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    std::vector<std::string> lines;
    path = dir.write("M.BIN", f.bytes());
    BuildPIndex(path, index);
    EXPECT_TRUE(CheckDoppelmessungen(
        path, index, Limits{}, [&](const std::string& l) { lines.push_back(l); },
        [&](std::uint64_t done, std::uint64_t total) {
            calls.push_back({done, total});
            return true;
        }));
    // Counting the blocks from 0, the pairs are P1 (0,2) and (0,4), then Q (1,3), then P1 (2,4).
    // The position of the earlier block leads, so the pair of Q falls between pairs of P1. P2
    // occurs once and gives no pair.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         row("P1", "T1", "  100.000   100.100 fDist     0.100"),
                         row("P1", "T1", "  100.000   100.300 fDist     0.300"),
                         row("Q", "T1", "   50.000    50.500 fDist     0.500"),
                         row("P1", "T1", "  100.100   100.300 fDist     0.200"),
                     }));
    // Three pairs of P1 and one of Q.
    ASSERT_FALSE(calls.empty());
    // Progress counts pairs, not stations or lines: it is reported once before the first pair and
    // ends with done equal to total.
    EXPECT_EQ(calls.front(), (std::pair<std::uint64_t, std::uint64_t>{0, 4}));
    EXPECT_EQ(calls.back(), (std::pair<std::uint64_t, std::uint64_t>{4, 4}));
}

TEST_F(DataCheck, SortedIndexDecidesWhichBlockIsA) {
    BinBuilder f;
    f.station(stn("B", {tgt("T1", 10, 100, 20.0)}))
        .station(stn("A", {tgt("T1", 10, 100, 10.0)}))
        .station(stn("b", {tgt("T1", 10, 100, 99.0)})) // other case: not paired with B
        .station(stn("B", {tgt("T1", 10, 100, 21.0)}))
        .station(stn("A", {tgt("T1", 10, 100, 12.0)}));
    std::vector<std::string> fileOrder = {row("B", "T1", "   20.000    21.000 fDist     1.000"),
                                          row("A", "T1", "   10.000    12.000 fDist     2.000")};
    EXPECT_EQ(check(f), fileOrder);
    // Sorting moves the pair of A ahead of that of B. Within one name the file order must survive,
    // 10 before 12 and 20 before 21, otherwise the two value columns would change places.
    EXPECT_EQ(check(f, {}, true), (std::vector<std::string>{fileOrder[1], fileOrder[0]}));
}

TEST_F(DataCheck, SameLinesAsReadingEveryPairInTurn) {
    // Station and target names drawn from small pools, so that groups interleave and names
    // repeat inside a station; values noisy enough for many lines.
    std::mt19937 rng(7);
    // Gives 0 to n - 1; n must be above 0. The seed fixes the sequence of the engine, but the
    // standard leaves the algorithm of the distribution open, so the noise may differ between
    // libraries. The test therefore compares two runs over the same file and expects no fixed
    // lines.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    BinBuilder f;
    for (int s = 0; s < 40; ++s) {
        StationSpec st = stn("S" + std::to_string(pick(6)), {});
        // A station gets 0 to 7 targets out of six names: empty stations are possible, and seven
        // targets must repeat a name.
        for (int k = pick(8); k > 0; --k) {
            int t = pick(6);
            TargetSpec z = tgt("Z" + std::to_string(t), 50 + 40 * t + jitter(rng),
                               100 + jitter(rng), 100 + t + jitter(rng));
            if (pick(10) == 0) z.bem = "SONNE";
            z.dh = pick(2) ? 1 + jitter(rng) : 0;
            st.targets.push_back(z);
        }
        f.station(st);
    }
    // Two jitters can lie up to 0.02 apart, five times the limit, so differences fall on both
    // sides of it.
    Limits tight{0.004, 0.004, 0.004, 0.004};
    for (bool sorted : {false, true}) {
        auto all = check(f, tight, sorted);
        std::vector<std::string> pairwise;
        // The call of check above left path and index set, so this loop walks the same order as
        // the run it is compared with, sorted or not.
        for (int i = 0; i < index.count(); ++i)
            for (int j = i + 1; j < index.count(); ++j) {
                if (index.at(i).text != index.at(j).text) continue;
                // A list of two entries holds a single pair, so nothing can be carried over from
                // other blocks. The entry added first becomes A, which keeps the value columns in
                // the order of the full run.
                IndexList two;
                two.add(index.at(i));
                two.add(index.at(j));
                for (auto& l : CheckDoppelmessungen(path, two, tight))
                    pairwise.push_back(l);
            }
        // Two empty results would also be equal; this makes sure that there was something to
        // compare.
        EXPECT_GT(pairwise.size(), 50u);
        EXPECT_EQ(all, pairwise) << (sorted ? "sorted" : "file order");
        // Blocks that do not fit into the held budget are read again for every pair.
        for (std::size_t held : {std::size_t{0}, std::size_t{3000}}) {
            std::vector<std::string> reread;
            CheckDoppelmessungen(
                path, index, tight, [&](const std::string& l) { reread.push_back(l); }, {}, held);
            EXPECT_EQ(reread, pairwise) << held << " bytes held";
        }
    }
}

TEST_F(DataCheck, LinesArriveAsTheyAreFoundAndTheUserCanStop) {
    // Three occupations of P1: pairs (1,2), (1,3), (2,3), one fDist line each.
    BinBuilder f;
    for (double d : {100.0, 100.1, 100.3})
        f.station(stn("P1", {tgt("T1", 10, 100, d)}));
    path = dir.write("M.BIN", f.bytes());
    BuildPIndex(path, index);

    std::vector<std::string> events;
    // The last 9 characters are the column of the difference, enough to tell the three lines
    // apart.
    auto sink = [&](const std::string& l) { events.push_back(l.substr(l.size() - 9)); };
    auto log = [&](std::uint64_t done, std::uint64_t total) {
        events.push_back(std::to_string(done) + "/" + std::to_string(total));
        return true;
    };
    EXPECT_TRUE(CheckDoppelmessungen(path, index, Limits{}, sink, log));
    // Each line comes before the count that includes its pair. Lines gathered and handed over at
    // the end would all stand behind 3/3 or directly before it.
    EXPECT_EQ(events, (std::vector<std::string>{"0/3", "    0.100", "1/3", "    0.300", "2/3",
                                                "    0.200", "3/3"}));

    events.clear();
    // Returns true for the report of 0 pairs and false after the first one. The check then returns
    // false, and the line already passed on stays with the caller.
    auto stopAfterFirstPair = [&](std::uint64_t done, std::uint64_t) { return done < 1; };
    EXPECT_FALSE(CheckDoppelmessungen(path, index, Limits{}, sink, stopAfterFirstPair));
    EXPECT_EQ(events, std::vector<std::string>{"    0.100"});
}

// Two occupations of the same station: a goes into the file first and is the A side of the
// comparison, b is the B side. The expected lines must match in order as well; what names the case
// when it fails.
struct PairCase {
    const char* what;
    std::vector<TargetSpec> a, b;
    Limits limits;
    std::vector<std::string> expected;
};

TEST_F(DataCheck, ComparesEachPairOfTargets) {
    // Without a distance the reader keeps the stored height difference, so the given value reaches
    // the comparison unchanged.
    auto dh = [](const std::string& name, double value) {
        TargetSpec t = tgt(name, 10);
        t.dh = value;
        return t;
    };
    auto bem = [](TargetSpec t, const std::string& remark) {
        t.bem = remark;
        return t;
    };
    // A difference of 0.5 is above both limits set here. In half it is equal to both and must give
    // no line, as a limit is the largest difference still accepted.
    Limits tight;
    tight.MaxDI = 0.4999;
    tight.MaxZD = 0.25;
    Limits half;
    half.MaxDI = 0.5;
    half.MaxZD = 0.5;
    // The mean becomes the small negative no-direction marker, which the lines show as 0.0000.
    // Against 50 gon it therefore appears as a difference of 50.0000.
    const auto noDirection = tgt("T1", -1);
    // Four different limits, all exact in binary, so that a difference can lie exactly on
    // one of them and between any two.
    Limits four;
    four.MaxDH = 0.0625;
    four.MaxHz = 0.125;
    four.MaxZD = 0.25;
    four.MaxDI = 0.5;
    // About 0.00024, far less than the gap to the next limit. With 3 decimals it can vanish in the
    // output: a distance difference of 0.50024 is reported although the line shows 0.500.
    const double above = 1.0 / 4096; // still exact when added to the values below
    // T1 unchanged, T2 turned by 2 * `by`: after the mean orientation both differ by `by`.
    auto turned = [](double by) {
        // With by = 0.125 the raw differences are 0 and 0.25, their mean is 0.125, and both
        // targets remain 0.125 off. The lines show the directions as observed and only the last
        // column after orientation, so T1 reads 10.0000 twice with a difference of 0.1252.
        return std::vector<TargetSpec>{tgt("T1", 10), tgt("T2", 100 + 2 * by)};
    };
    const std::vector<TargetSpec> unturned = {tgt("T1", 10), tgt("T2", 100)};

    // In the case with direction 0 only T2 gives the orientation, 110 - 100 = 10, so T2 agrees and
    // T1 is 5 off; with T1 counted the shift would be 7.5 and both would be 2.5 off. Around the
    // zero direction the raw differences are -399.998 and 399.998, which cancel in the mean and
    // are reported in full.
    const PairCase cases[] = {
        {"abs values of dH compared", {dh("T1", 1.2)}, {dh("T1", -1.205)}, {}, {}},
        {"dH above limit",
         {dh("T1", 1.2)},
         {dh("T1", 1.25)},
         {},
         {row("P", "T1", "    1.200     1.250 fdH      0.050")}},
        {"dH of 0 is not given", {dh("T1", 0)}, {dh("T1", 5)}, {}, {}},
        {"difference equal to limit",
         {tgt("T1", 10, 100, 100)},
         {tgt("T1", 10, 100.5, 100.5)},
         half,
         {}},
        {"difference above limit",
         {tgt("T1", 10, 100, 100)},
         {tgt("T1", 10, 100.5, 100.5)},
         tight,
         {row("P", "T1", "  100.000   100.500 fDist     0.500"),
          row("P", "T1", " 100.0000  100.5000 fZD0     0.5000")}},
        {"missing zenith distance or distance",
         {tgt("T1", 10, 100, 100)},
         {tgt("T1", 10, 0, 0)},
         tight,
         {}},
        {"direction against the no-direction marker",
         {tgt("T1", 50)},
         {noDirection},
         {},
         {row("P", "T1", "  50.0000    0.0000 fHz0    50.0000")}},
        {"direction 0 stays out of the orientation",
         {tgt("T1", 0), tgt("T2", 100)},
         {tgt("T1", 5), tgt("T2", 110)},
         {},
         {row("P", "T1", "   0.0000    5.0000 fHz0     5.0000")}},
        {"no reduction modulo 400",
         {tgt("T1", 399.999), tgt("T2", 0.001)},
         {tgt("T1", 0.001), tgt("T2", 399.999)},
         {},
         {row("P", "T1", " 399.9990    0.0010 fHz0   399.9980"),
          row("P", "T2", "   0.0010  399.9990 fHz0   399.9980")}},
        {"SONNE in A skips", {bem(tgt("T1", 50), "SONNE")}, {noDirection}, {}, {}},
        {"SONNE inside a longer remark skips",
         {bem(tgt("T1", 50), "xSONNE 2")},
         {noDirection},
         {},
         {}},
        {"SONNE only in B does not skip",
         {tgt("T1", 50)},
         {bem(noDirection, "SONNE")},
         {},
         {row("P", "T1", "  50.0000    0.0000 fHz0    50.0000")}},
        {"remark test is case-sensitive",
         {bem(tgt("T1", 50), "Sonne")},
         {noDirection},
         {},
         {row("P", "T1", "  50.0000    0.0000 fHz0    50.0000")}},
        {"target names are case-sensitive", {tgt("t1", 50)}, {noDirection}, {}, {}},
        {"no names in common", {tgt("T1", 50)}, {tgt("T2", 150)}, {}, {}},
        {"dH exactly at its limit", {dh("T1", 1)}, {dh("T1", 1.0625)}, four, {}},
        {"dH just above its limit",
         {dh("T1", 1)},
         {dh("T1", 1.0625 + above)},
         four,
         {row("P", "T1", "    1.000     1.063 fdH      0.063")}},
        {"direction exactly at its limit", unturned, turned(0.125), four, {}},
        {"direction just above its limit, below the zenith limit",
         unturned,
         turned(0.125 + above),
         four,
         {row("P", "T1", "  10.0000   10.0000 fHz0     0.1252"),
          row("P", "T2", " 100.0000  100.2505 fHz0     0.1252")}},
        {"zenith distance exactly at its limit",
         {tgt("T1", 10, 100)},
         {tgt("T1", 10, 100.25)},
         four,
         {}},
        {"zenith distance just above its limit",
         {tgt("T1", 10, 100)},
         {tgt("T1", 10, 100.25 + above)},
         four,
         {row("P", "T1", " 100.0000  100.2502 fZD0     0.2502")}},
        {"distance exactly at its limit",
         {tgt("T1", 10, 100, 100)},
         {tgt("T1", 10, 100, 100.5)},
         four,
         {}},
        {"distance just above its limit",
         {tgt("T1", 10, 100, 100)},
         {tgt("T1", 10, 100, 100.5 + above)},
         four,
         {row("P", "T1", "  100.000   100.500 fDist     0.500")}},
        {"every combination of repeated names",
         {tgt("T1", 50), tgt("T1", 50)},
         {noDirection},
         {},
         {row("P", "T1", "  50.0000    0.0000 fHz0    50.0000"),
          row("P", "T1", "  50.0000    0.0000 fHz0    50.0000")}},
    };
    for (const PairCase& c : cases) {
        BinBuilder f;
        // The order of the two blocks matters: the remark SONNE counts only in the first one.
        f.station(stn("P", c.a)).station(stn("P", c.b));
        EXPECT_EQ(check(f, c.limits), c.expected) << c.what;
    }
}

TEST_F(DataCheck, LongNamesAreNotCut) {
    BinBuilder f;
    // Both names have exactly 16 characters, the full column width, so a lost last character would
    // show up in the line.
    f.station(stn("STATION-16-CHARS", {tgt("TARGET-16-CHARSX", 50, 100, 100)}))
        .station(stn("STATION-16-CHARS", {tgt("TARGET-16-CHARSX", 50, 100, 101)}));
    EXPECT_EQ(check(f),
              (std::vector<std::string>{
                  "STATION-16-CHARS TARGET-16-CHARSX   100.000   101.000 fDist     1.000"}));
}

TEST_F(DataCheck, ReaderDerivesHeightDifferenceFromStoredZenithDistance) {
    StationSpec s = stn("P", {});
    s.fernrohr = 1.5;
    TargetSpec withDist = tgt("T1", 10, 100, 10.0);
    withDist.zd0 = 0; // stored mean: cos(0) = 1
    // The face mean is (100 + 400 - 300) / 2 = 100, deliberately different from the stored 0, so
    // the test can tell which of the two the height was derived from.
    withDist.zd2 = 300;
    withDist.tafel = 0.5;
    withDist.dh = 99;
    // With no distance there is nothing to derive from, and the stored 2.5 has to stay.
    TargetSpec withoutDist = tgt("T2", 10);
    withoutDist.dh = 2.5;
    s.targets = {withDist, withoutDist};
    path = dir.write("M.BIN", BinBuilder().station(s).bytes());
    ByteFile file(path);
    TStandpunkt ps;
    TZielpunkte pz;
    LiesPruefblock(file, 0, ps, pz);
    // 10 * cos(0) + 1.5 - 0.5 = 11; the stored 99 is replaced. Had the face means been formed
    // first, cos(100 gon) = 0 would have left only 1.
    EXPECT_DOUBLE_EQ(pz[0].dDH, 11.0);
    EXPECT_DOUBLE_EQ(pz[0].dZD0, 100.0); // face means formed afterwards
    EXPECT_EQ(pz[1].dDH, 2.5);
}

TEST_F(DataCheck, BadInputEndsWithAMessage) {
    // A second occupation whose targets are cut off.
    BinBuilder f;
    f.station(stn("P", {tgt("T1", 10)}));
    std::string bytes = BinBuilder(f).station(stn("P", {tgt("T1", 10), tgt("T2", 20)})).bytes();
    // The 100 bytes removed are less than one target record of 153, so only T2 of the second block
    // is incomplete.
    bytes.resize(bytes.size() - 100);
    path = dir.write("CUT.BIN", bytes);
    BuildPIndex(path, index);
    // Indexing still finds both blocks, so the error expected below has to come from reading the
    // targets during the check.
    ASSERT_EQ(index.count(), 2);
    try {
        CheckDoppelmessungen(path, index, Limits{});
        FAIL() << "no error";
    } catch (const KaloviraError& e) {
        EXPECT_STREQ(e.what(), msg::ReadPastEnd);
    }

    // The file went away after indexing.
    EXPECT_THROW(CheckDoppelmessungen(dir.path("GONE.BIN").string(), index, Limits{}),
                 KaloviraError);
    // Nothing indexed: nothing opened.
    EXPECT_TRUE(CheckDoppelmessungen(dir.path("GONE.BIN").string(), IndexList{}, Limits{}).empty());
}

TEST_F(DataCheck, NonFiniteValuesGiveNoLineAndNoCrash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TargetSpec a = tgt("T1", 10, 100, 100);
    TargetSpec b = tgt("T1", 10, nan, nan);
    b.dh = nan;
    BinBuilder f;
    // Only direction is finite on both sides, and it is equal. An ordered comparison with NaN is
    // false, so a difference must be reported for being greater than its limit; asking for "not
    // within the limit" would produce lines here.
    f.station(stn("P", {a})).station(stn("P", {b}));
    EXPECT_TRUE(check(f).empty());
}
