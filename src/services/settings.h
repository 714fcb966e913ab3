// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The settings file beside the executable: the four limits of the measurement data check in
// the section "KALOVIRAPAR". Only those four lines are ever rewritten; every other line of the
// file (comments, other sections, unknown keys, their bytes and line ends) stays as it was.
#include "computations/limits.h"
#include "network/gama_stdevs.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kal {

// The executable's path with its extension replaced by ".INI" (added when it has none).
std::string settingsPathFor(const std::string& executablePath);

// The limits from the file; a missing file, section or key, an empty value, or a value that is
// not a finite number of 0 or more gives that limit's default, without a message.
Limits ReadIniFile(const std::string& iniPath);

// Writes the four limits (keys replaced in place, missing ones added to the section, the
// section added at the end when missing). The file is replaced as a whole through a temporary
// file, so a failure leaves the old file intact. Throws KaloviraError on failure.
void SaveIniFile(const std::string& iniPath, const Limits& limits);

// The standard deviations of the Gama export from the section "GAMA", read and written like
// the limits: a value that is missing or unusable gives its default.
GamaStdevs ReadGamaStdevs(const std::string& iniPath);
void SaveGamaStdevs(const std::string& iniPath, const GamaStdevs& stdevs);

// How many recently opened files are remembered.
inline constexpr std::size_t kRecentFileCount = 8;

// The files opened last, newest first, from their own section of the settings file; none
// when it cannot be read.
std::vector<std::string> ReadRecentFiles(const std::string& iniPath);

// Writes the list into that section (as many keys as files, others removed); the rest of the
// file stays as it is. Throws KaloviraError on failure.
void SaveRecentFiles(const std::string& iniPath, const std::vector<std::string>& files);

// `opened` in front of the list, an earlier place of the same path given up, at most
// kRecentFileCount files kept.
std::vector<std::string> withRecentFile(std::vector<std::string> files, const std::string& opened);

} // namespace kal
