// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/settings.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace kal;

// Standard deviations for Gama are read from the [GAMA] section of a settings file and saved back
// to it, with a default for each value that is absent or unusable. Reading is checked one text at
// a time, saving by comparing the whole file and then reading it again. The limits share the file,
// so saving one group must leave the other as it was.
TEST(GamaSettings, ValuesOrDefaultsThatStillGiveWeights) {
    kaltest::TempDir dir;
    const GamaStdevs none = ReadGamaStdevs(dir.path("none.INI").string());
    EXPECT_EQ(none.directionMgon, 1);
    EXPECT_EQ(none.distanceMm, 3);
    EXPECT_EQ(none.distancePpm, 2);
    EXPECT_EQ(none.zenithMgon, 1);

    // Zero is refused for directions and zenith angles but allowed for one part of the distance:
    // with STRECKE_PPM=0 the 3 mm still count. A key in another section is ignored.
    struct {
        const char* text;
        double direction, mm, ppm, zenith;
    } cases[] = {
        {"[GAMA]\r\nRICHTUNG_MGON=0.3\r\nSTRECKE_MM=1\r\nSTRECKE_PPM=1.5\r\nZENIT_MGON=2\r\n", 0.3,
         1, 1.5, 2},
        {"[gama]\nstrecke_ppm = 0\n", 1, 3, 0, 1},
        {"[GAMA]\nSTRECKE_MM=0\nSTRECKE_PPM=0\n", 1, 3, 2, 1}, // no weight: both defaults
        {"[GAMA]\nRICHTUNG_MGON=0\nZENIT_MGON=-1\nSTRECKE_MM=abc\n", 1, 3, 2, 1},
        {"[KALOVIRAPAR]\nRICHTUNG_MGON=5\n", 1, 3, 2, 1},
    };
    for (const auto& c : cases) {
        const GamaStdevs s = ReadGamaStdevs(dir.write("K.INI", c.text));
        EXPECT_EQ(s.directionMgon, c.direction) << c.text;
        EXPECT_EQ(s.distanceMm, c.mm) << c.text;
        EXPECT_EQ(s.distancePpm, c.ppm) << c.text;
        EXPECT_EQ(s.zenithMgon, c.zenith) << c.text;
    }
}

TEST(GamaSettings, SavedInTheirOwnSectionBesideTheLimits) {
    kaltest::TempDir dir;
    const std::string path = dir.write("K.INI", "[KALOVIRAPAR]\r\nMAXHZ=0.002\r\n");
    // Only two values are changed, yet all four keys are written, the others with their defaults 3
    // and 1.
    GamaStdevs s;
    s.directionMgon = 0.5;
    s.distancePpm = 1;
    SaveGamaStdevs(path, s);
    EXPECT_EQ(kaltest::readFile(path), "[KALOVIRAPAR]\r\nMAXHZ=0.002\r\n[GAMA]\r\n"
                                       "RICHTUNG_MGON=0.5\r\nSTRECKE_MM=3\r\nSTRECKE_PPM=1\r\n"
                                       "ZENIT_MGON=1\r\n");
    EXPECT_EQ(ReadIniFile(path).MaxHz, 0.002);
    EXPECT_EQ(ReadGamaStdevs(path).directionMgon, 0.5);
}
