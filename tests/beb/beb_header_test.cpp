// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/beb_header.h"
#include "beb_test_support.h"

#include <gtest/gtest.h>

using namespace kal;

namespace {

// Byte length of every header line for version 202, C:\PROJ\TEST.BIN (14 + 7 for AF/AU).
constexpr std::size_t kLengths[67] = {
    27, 34, 15, 25, 16, 14, 33, 29, 32, 28, 76, 20, 40, 36, 30, 35,  50, 23, 37, 31,  19, 32, 27,
    13, 27, 18, 16, 16, 52, 28, 71, 53, 31, 42, 44, 51, 34, 46, 43,  47, 54, 37, 49,  46, 55, 58,
    65, 62, 47, 42, 37, 90, 36, 37, 30, 0,  15, 7,  41, 53, 82, 111, 49, 48, 96, 152, 2};

// Sends the header through a real file, so the CR LF ends are checked as well. bebHeaderLines,
// used further down, gives the lines without a file.
std::vector<std::string> headerFileLines(const std::string& binPath, std::uint32_t version) {
    return bebtest::writtenLines(
        [&](TextFileWriter& out) { SchreibBEBKopf(out, binPath, version); });
}

} // namespace

TEST(BebHeader, SixtySevenLinesOfTheTableLengthsInSingleBytes) {
    const auto lines = headerFileLines("C:\\PROJ\\TEST.BIN", 202);
    ASSERT_EQ(lines.size(), 67u);
    for (std::size_t i = 0; i < 67; ++i)
        EXPECT_EQ(lines[i].size(), kLengths[i]) << "line " << i + 1;
    EXPECT_EQ(lines[0], "CC    KALOVIRAEdit Ver. 202");
    EXPECT_EQ(lines[54], "CC OO Sonnenazimut Sonnenmitte");
    EXPECT_EQ(lines[55], "");
    // The prefix "AF " and the 12 characters of the path without ".BIN" make the 15 bytes listed
    // in the table. "AU TEST" makes 7.
    EXPECT_EQ(lines[56], "AF C:\\PROJ\\TEST");
    EXPECT_EQ(lines[57], "AU TEST");
    EXPECT_EQ(lines[58], "GW 0.10 0.10 0.10  MaxVST  MaxVRQ  MaxVDH");
    EXPECT_EQ(lines[61].substr(0, 16), "CC        Geoid(");
    EXPECT_EQ(lines[66], "CC");
}

TEST(BebHeader, UmlautsAndDegreeSignAreWindows1252Bytes) {
    // The lengths in the table count bytes, so an umlaut has to be one byte here and not the two
    // it takes in UTF-8.
    const auto lines = headerFileLines("/p/TEST.BIN", 202);
    ASSERT_EQ(lines.size(), 67u);
    EXPECT_EQ(lines[47], "CC KS Nullmeridian in \xB0 Koordinatensystem 0=Gau\xDF-Kr\xFC"
                         "ger, 1=UTM");
    EXPECT_EQ(lines[7], "CC RD Richtung, Schr\xE4gdistanz");
    EXPECT_EQ(lines[8], "CC RH Richtung, H\xF6henunterschied");
    // No other byte above 7Fh in the fixed texts.
    const std::string allowed = "\xE4\xF6\xFC\xDF\xB0";
    for (const auto& line : lines) {
        for (char c : line) {
            // The cast matters where char is signed: B0h would be negative there and slip through
            // the comparison unchecked.
            if (static_cast<unsigned char>(c) >= 0x80) {
                EXPECT_NE(allowed.find(c), std::string::npos) << line;
            }
        }
    }
}

// AF is the path without its last four characters, AU the same cut applied to the name after the
// last separator or drive colon. The cut goes by length and not by the dot, so "X.BI" loses
// everything.
TEST(BebHeader, ProjectAndJobNamesFromThePath) {
    struct Case {
        const char* path;
        const char* af;
        const char* au;
    } cases[] = {
        {"C:\\PROJ\\TEST.BIN", "C:\\PROJ\\TEST", "TEST"},
        {"/home/vermessung/netz/Nord2008.BIN", "/home/vermessung/netz/Nord2008", "Nord2008"},
        {"test.bin", "test", "test"},   // lower-case extension, no directory
        {"X.BI", "", ""},               // four characters or fewer: nothing
        {"/daten/X.BI", "/daten/", ""}, // dot, extension and one more character
        {"C:ABCDEFGHIJK.BIN", "C:ABCDEFGHIJK", "ABCDEFGHIJK"}, // not cut to eight
        {"/d/M\xC3\xBCller.BIN", "/d/M\xFCller", "M\xFCller"}, // UTF-8 path, Windows-1252 text
        {"/d/M\xFCller.BIN", "/d/M\xFCller", "M\xFCller"},     // not UTF-8: bytes unchanged
    };
    for (const auto& c : cases) {
        const auto lines = bebHeaderLines(c.path, 202);
        EXPECT_EQ(lines[56], std::string("AF ") + c.af) << c.path;
        EXPECT_EQ(lines[57], std::string("AU ") + c.au) << c.path;
    }
}

TEST(BebHeader, VersionNumberIsPlainDecimal) {
    EXPECT_EQ(bebHeaderLines("A.BIN", 7)[0], "CC    KALOVIRAEdit Ver. 7");
    // The largest unsigned 32-bit value, which a signed format would print as -1.
    EXPECT_EQ(bebHeaderLines("A.BIN", 4294967295u)[0], "CC    KALOVIRAEdit Ver. 4294967295");
}
