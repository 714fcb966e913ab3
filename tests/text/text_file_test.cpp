// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "text/file_names.h"

#include <gtest/gtest.h>

namespace {

// Derived files (BEB, KNH, $$$) lie beside the measurement file, whatever its name's length.
TEST(DerivedPath, StaysBesideTheMeasurementFile) {
    struct Case {
        const char* path;
        const char* ending;
        const char* expected;
    } cases[] = {
        {"proj/NETZ.BIN", "KNH", "proj/NETZ.KNH"},
        {"NETZ.BIN", "$$$", "NETZ.$$$"},
        {"proj/ABC", "BEB", "proj/BEB"},
        {"proj/AB", "KNH", "proj/KNH"},
        {"proj/AB", "$$$", "proj/$$$"},
        {"A", "BEB", "BEB"},
        {"C:AB", "BEB", "C:BEB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kal::derivedPath(c.path, c.ending), c.expected) << c.path;
}

} // namespace
