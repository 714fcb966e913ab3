// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/record_code.h"
#include "beb_test_support.h"

#include <gtest/gtest.h>

using namespace kal;

namespace {

// Short name that keeps the table narrow. The marker has to differ from 0, because 0 gon is a
// valid direction.
constexpr double kNone = kNoDirection;

// Observed values of one target and the code expected for them. codeOf reads the values only, and
// the caller compares the code.
struct CodeCase {
    double hz0, zd0, dist, strecke, dh;
    const char* code;
};

// Target 2 of a two-target station, so the single-target rule stays out of the way.
std::string codeOf(const CodeCase& c, const char* name = "P", const char* remark = "") {
    TStandpunkt ps;
    ps.iZiele = 2;
    TZielpunkte pz{};
    TZielpunkt& t = pz[1];
    // Assigning the whole target comes first, as it would overwrite values set before it.
    t = bebtest::target(name, remark);
    t.dHz0 = c.hz0;
    t.dZD0 = c.zd0;
    t.dDist = c.dist;
    t.dStrecke = c.strecke;
    t.dDH = c.dh;
    // Target numbers count from 1, so number 2 is pz[1]. The call may change the record, which the
    // next check looks at.
    std::string code(BEBSatzkennung(ps, pz, 2));
    EXPECT_EQ(pz[1].dHz0, c.hz0) << "dHz0 must stay with two targets";
    return code;
}

} // namespace

TEST(RecordCode, FromTheObservedQuantities) {
    // A positive slope distance wins over a horizontal one, so 100 and 80 together give RD. The
    // height difference matters only beside a lone zenith distance, where it turns ZZ into HZ.
    const CodeCase cases[] = {
        {123.4567, 99.1234, 250.123, 0, 0, "RG"},
        {123.4567, 99.1234, 0, 250.100, 0, "RG"},
        {123.4567, 99.1234, -1, 250.100, 0, "RG"}, // a negative slope distance is "<= 0"
        {0.0, 0, 0, 0, 0, "RI"},                   // 0 gon is a direction
        {50, 0, 100, 0, 0, "RD"},
        {50, 0, 100, 80, 0, "RD"},
        {50, 99, 0, 0, 0, "RZ"},
        {50, 0, 0, 100, 0, "RS"},
        {50, 0, 0, 100, 3.5, "RS"}, // dH plays no part
        {kNone, 98, 100, 0, 0, "DZ"},
        {kNone, 0, 100, 0, 0, "DD"},
        {kNone, 98, 0, 100, 0, "SZ"},
        {kNone, 0, 0, 100, 0, "SS"},
        {kNone, 0, 0, 100, 2.0, "SS"},
        {kNone, 101.5, 0, 0, 0, "ZZ"},
        {kNone, 101.5, 0, 0, 2.345, "HZ"},
        {kNone, 0, 0, 0, 0, ""},
        {kNone, 0, 0, 0, 1.0, ""},
        {50, 99, -1, 0, 0, ""}, // negative slope distance without a horizontal one
        {kNone, 98, -1, 0, 0, ""},
        {50, -5, 100, 0, 0, ""}, // negative zenith distance: neither > 0 nor = 0
        {50, 0, 0, -3, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(c), c.code)
            << c.hz0 << " " << c.zd0 << " " << c.dist << " " << c.strecke << " " << c.dh;
}

// The remark must be exactly SONNE, in capitals and without blanks or additions, otherwise the
// observed values decide and give RZ. In the name a capital L gives OL and wins over R, wherever
// it stands, and a name with neither gives OO.
TEST(RecordCode, SunPointingsByRemarkAndName) {
    const CodeCase observed{12.3, 14.0512, 0, 0, 0, "RZ"};
    struct {
        const char* name;
        const char* remark;
        const char* code;
    } cases[] = {{"S1L", "SONNE", "OL"},   {"SR2", "SONNE", "OR"},  {"S3", "SONNE", "OO"},
                 {"LR", "SONNE", "OL"},    {"S1l", "SONNE", "OO"},  {"S1L", "sonne", "RZ"},
                 {"S1L", "SONNE 1", "RZ"}, {"S1L", " SONNE", "RZ"}, {"RL", "SONNE", "OL"}};
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(observed, c.name, c.remark), c.code) << c.name << "/" << c.remark;
    // Even with nothing observed the remark decides.
    EXPECT_EQ(codeOf({kNone, 0, 0, 0, 0, ""}, "S", "SONNE"), "OO");
}

TEST(RecordCode, SingleTargetStationLosesItsDirection) {
    TStandpunkt ps;
    ps.iZiele = 1;
    TZielpunkte pz{};
    pz[0] = bebtest::target("P1");
    pz[0].dHz0 = 123.4567;
    pz[0].dZD0 = 99.5;
    pz[0].dDist = 100;
    // The direction is discarded although it was observed, so the zenith and slope distances alone
    // give DZ, and the marker is written back into the record.
    EXPECT_EQ(BEBSatzkennung(ps, pz, 1), "DZ");
    EXPECT_EQ(pz[0].dHz0, kNoDirection);

    // The first call overwrote the direction, so it is set again, now to the valid value 0. With
    // the distances cleared too, nothing is left to form a code.
    pz[0].dHz0 = 0;
    pz[0].dZD0 = pz[0].dDist = 0;
    EXPECT_EQ(BEBSatzkennung(ps, pz, 1), "");
}
