// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Multi-megabyte measurement files for the process tests, and what the tests read back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaltest {

// A version-2 file of `stations` stations named prefix00001, prefix00002, ... with
// `targets` targets each.
std::string manyStations(const std::string& prefix, int stations, int targets);

// The same as a version-1 file.
std::string manyStationsVersion1(const std::string& prefix, int stations, int targets);

// A file the board height correction for target "K" changes in every block: two stations
// that observe each other and the knob, then `stations` more that see the knob, `targets`
// plain targets each, named prefix00001, ...
std::string knobStations(const std::string& prefix, int stations, int targets);

// The station names along the link chain; a chain that breaks off ends in "<broken at N>".
std::vector<std::string> stationNames(const std::string& bytes);

// The whole content of a file in one read ("" when it is missing).
std::string readBytes(const std::filesystem::path& p);

// For failure messages: how the station list of `actual` differs from `expected`'s.
std::string stationDifference(const std::string& actual, const std::string& expected);

// Creates or truncates the file and writes the bytes.
void writeBytes(const std::filesystem::path& p, const std::string& bytes);

// Replaces the content of an existing file through the same inode, as cp does.
void overwriteInPlace(const std::filesystem::path& p, const std::string& bytes);

bool fileThere(const std::filesystem::path& p);

// The file's inode (on Windows its file index); 0 when there is none.
std::uint64_t fileIndexOf(const std::filesystem::path& p);

// Where the tests keep these files: a RAM-backed directory when there is one. A kill -9
// leaves the page cache as it was, so the states seen are the same as on disk, and the runs
// stay short.
std::filesystem::path bigFileBase();

} // namespace kaltest
