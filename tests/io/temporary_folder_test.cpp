// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The private folder for standard input and output: made fresh in the system's temporary
// folder and gone with everything in it when the object goes.
#include "io/new_file.h"
#include "io/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::filesystem::path utf8Path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

TEST(TemporaryFolder, IsNewAndTakesItsFilesWithItWhenItGoes) {
    std::string first, second;
    {
        kal::TemporaryFolder a, b;
        first = a.path("Standardeingabe.BIN");
        second = b.path("Standardeingabe.BIN");
        EXPECT_NE(utf8Path(first).parent_path(), utf8Path(second).parent_path());
        // Compared as names: a trailing separator of either side aside.
        EXPECT_EQ((utf8Path(first).parent_path().parent_path() / "").lexically_normal(),
                  (std::filesystem::temp_directory_path() / "").lexically_normal());
        for (const std::string& name : {first, a.path("Ausgabe.BEB")}) {
            kal::NewFile f(name, 0600);
            f.write("bytes");
            f.close();
        }
        EXPECT_TRUE(std::filesystem::exists(utf8Path(first)));
    }
    EXPECT_FALSE(std::filesystem::exists(utf8Path(first).parent_path()));
    EXPECT_FALSE(std::filesystem::exists(utf8Path(second).parent_path()));
}

} // namespace
