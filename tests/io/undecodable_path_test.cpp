// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/undecodable_path.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using kal::recoverUndecodablePath;
using kaltest::TempDir;

namespace {

// What the toolkit makes of a Latin-1 "ü": U+FFFD.
const std::string kShown = "\xef\xbf\xbd";

TEST(UndecodablePath, ANameShownWithReplacementFindsItsFile) {
#ifdef _WIN32
    GTEST_SKIP() << "file names that are no UTF-8 exist only on POSIX systems; Windows names are "
                    "UTF-16";
#endif
    TempDir dir;
    std::string base = dir.path("").string();
    if (base.back() == '/') base.pop_back();
    dir.write("M\xfchle.BIN", "x"); // Latin-1
    dir.write("Stra\xdf\xdf"
              "e.BIN",
              "x");                                        // two bytes, two replacements or one
    std::filesystem::create_directory(dir.path("\xc4lt")); // a folder in Latin-1
    dir.write("\xc4lt/A.BIN", "x");
    dir.write("F\xfc"
              "1.BIN",
              "x"); // two files that look alike
    dir.write("F\xf6"
              "1.BIN",
              "x");
    dir.write("Gr\xc3\xbcn.BIN", "x"); // valid UTF-8: shown as it is
    struct {
        const char* what;
        std::string shown, expected;
    } cases[] = {
        {"an undecodable name", base + "/M" + kShown + "hle.BIN", base + "/M\xfchle.BIN"},
        {"two bytes as one", base + "/Stra" + kShown + "e.BIN",
         base + "/Stra\xdf\xdf"
                "e.BIN"},
        {"two bytes as two", base + "/Stra" + kShown + kShown + "e.BIN",
         base + "/Stra\xdf\xdf"
                "e.BIN"},
        {"an undecodable folder", base + "/" + kShown + "lt/A.BIN", base + "/\xc4lt/A.BIN"},
        {"a new file in it", base + "/" + kShown + "lt/NEU.BEB", base + "/\xc4lt/NEU.BEB"},
        {"a valid name", base + "/Gr\xc3\xbcn.BIN", base + "/Gr\xc3\xbcn.BIN"},
        {"two candidates: left alone", base + "/F" + kShown + "1.BIN",
         base + "/F" + kShown + "1.BIN"},
        {"no candidate: left alone", base + "/X" + kShown + ".BIN", base + "/X" + kShown + ".BIN"},
        {"a decodable byte is no replacement", base + "/Gr" + kShown + "n.BIN",
         base + "/Gr" + kShown + "n.BIN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recoverUndecodablePath(c.shown), c.expected) << c.what;
}

// Many undecodable bytes in a name that almost fits must not make the search explode.
TEST(UndecodablePath, ManyReplacementsStayQuick) {
#ifdef _WIN32
    GTEST_SKIP() << "file names that are no UTF-8 exist only on POSIX systems; Windows names are "
                    "UTF-16";
#endif
    TempDir dir;
    std::string base = dir.path("").string();
    if (base.back() == '/') base.pop_back();
    const std::string bytes(60, '\xff');
    dir.write(bytes + ".BIN", "x");
    std::string shown;
    for (int i = 0; i < 61; ++i) // one more than there are bytes: no fit
        shown += kShown;
    EXPECT_EQ(recoverUndecodablePath(base + "/" + shown + ".BIN"), base + "/" + shown + ".BIN");
    EXPECT_EQ(recoverUndecodablePath(base + "/" + shown.substr(3) + ".BIN"),
              base + "/" + bytes + ".BIN");
}

} // namespace
