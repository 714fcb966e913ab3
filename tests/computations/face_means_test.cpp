// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/face_means.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kal;

namespace {
// Checks how two face readings become one mean direction or zenith distance, and how angles are
// brought into 0 to below 400 gon. The tables use a station of one target: the readings are placed
// through member pointers, and the mean is read back from the same target array. The target count
// in the station has to be set before the call, as it decides how many entries are processed.
TStandpunkt stationWith(int n) {
    TStandpunkt ps;
    ps.iZiele = static_cast<std::uint32_t>(n);
    return ps;
}
// One target with its two face readings in the fields `face1` and `face2`.
TZielpunkte oneTarget(double TZielpunkt::*face1, double TZielpunkt::*face2, double v1, double v2) {
    TZielpunkte pz{};
    pz[0].*face1 = v1;
    pz[0].*face2 = v2;
    return pz;
}
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(Richtungsmittel, FaceTable) {
    struct {
        double hz1, hz2, expected;
    } cases[] = {
        {399.5, 200.5, 0},     // mean exactly 400 -> 0
        {0.0010, 199.9990, 0}, // a hair below 0, then 400, then 0
        {100, 300, 100},
        {300, 100, 300},
        {0, 0, 100},            // equal readings take +200
        {-1, 250, 250},         // face II alone, not reduced
        {412.5, -1, 412.5},     // face I alone, not normalised
        {-1, -2, kNoDirection}, // nothing observed
        {10.0, 210.0010, 10.0005},
        {kNaN, 100, 100}, // a damaged reading counts as not observed
        {kInf, kNaN, kNoDirection},
    };
    TStandpunkt ps = stationWith(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "faces " << c.hz1 << " " << c.hz2);
        TZielpunkte pz = oneTarget(&TZielpunkt::dHz1, &TZielpunkt::dHz2, c.hz1, c.hz2);
        Richtungsmittel(ps, pz);
        EXPECT_NEAR(pz[0].dHz0, c.expected, 1e-9);
        // A result of -1e-10 would pass the tolerance above for an expected 0, yet it means "no
        // direction", so the sign is checked separately.
        EXPECT_GE(pz[0].dHz0, c.expected == kNoDirection ? -1 : 0.0);
        EXPECT_LT(pz[0].dHz0, 400.0 + (c.hz1 == 412.5 ? 100 : 0));
    }
}

TEST(Richtungsmittel, NoDirectionMarkerIsExact) {
    TStandpunkt ps = stationWith(1);
    TZielpunkte pz{};
    pz[0].dHz1 = pz[0].dHz2 = -1;
    Richtungsmittel(ps, pz);
    EXPECT_EQ(pz[0].dHz0, -1e-10);
    EXPECT_FALSE(pz[0].dHz0 >= 0);
}

TEST(Richtungsmittel, OnlyTargetsOfTheStationAreTouched) {
    TStandpunkt ps = stationWith(0);
    TZielpunkte pz{};
    pz[0].dHz0 = 7;
    pz[0].dHz1 = 100;
    pz[0].dHz2 = 300;
    faceMeans(ps, pz);
    EXPECT_EQ(pz[0].dHz0, 7);
    // With the top bit ignored the count would be 2, and the 7 would be replaced by the mean 100.
    ps.iZiele = 0x80000002u; // top bit: no targets
    faceMeans(ps, pz);
    EXPECT_EQ(pz[0].dHz0, 7);
}

TEST(NormiereGon, BringsIntoFullCircle) {
    struct {
        double in, out;
    } cases[] = {{400, 0}, {0, 0}, {-0.5, 399.5}, {800.2, 0.2}, {-800, 0}};
    for (const auto& c : cases) {
        double v = c.in;
        NormiereGon(v);
        EXPECT_NEAR(v, c.out, 1e-9) << c.in;
    }
    // Taking off 400 at a time would never end, because at this size the subtraction does not
    // change the value.
    double huge = 1e300, inf = kInf;
    NormiereGon(huge); // must come back
    EXPECT_TRUE(huge >= 0 && huge < 400);
    NormiereGon(inf);
    EXPECT_EQ(inf, kInf);
}

TEST(ZenitdistanzMittel, FaceTable) {
    struct {
        // Face II counts as 400 minus its reading: 99.1230 and 400 - 300.8790 = 99.1210 give
        // 99.122. A reading of 0 leaves the other face alone, while a negative one makes the
        // result 0.
        double zd1, zd2, expected;
    } cases[] = {{99.5, 300.5, 99.5},
                 {0, 300.5, 99.5},
                 {99.5, 0, 99.5},
                 {99.5, -1, 0},
                 {-1, 300.5, 0},
                 {0, 0, 0},
                 {99.1230, 300.8790, 99.122}};
    TStandpunkt ps = stationWith(1);
    for (const auto& c : cases) {
        TZielpunkte pz = oneTarget(&TZielpunkt::dZD1, &TZielpunkt::dZD2, c.zd1, c.zd2);
        ZenitdistanzMittel(ps, pz);
        EXPECT_NEAR(pz[0].dZD0, c.expected, 1e-12) << c.zd1 << " " << c.zd2;
    }
}
