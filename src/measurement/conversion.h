// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kal {

enum class ConversionOutcome { Converted, NotVersion1 };

// The instrument number that version-1 targets get.
inline constexpr double kConvertedEDMNR = 630945.01;

// Converts the version-1 file at path into its "$$$" file (path with the last three
// characters replaced), every block in version-2 form with the version word versionWord(iVersion).
// stationShown gets each converted station's name (UTF-8). A block that is not version 1
// stops the conversion: message("Dateiformat <path> ist nicht Ver. 1"), NotVersion1, the
// "$$$" file keeps the blocks converted so far. Otherwise confirm("Datei <new> erzeugt in
// <path> umbennen?") is asked; on Yes the new file replaces the source in one rename,
// keeping the source's permissions. Throws KaloviraError on failure, saying which file holds
// what; the source is never left incomplete.
ConversionOutcome
ModifyKalovirabin(const std::string& path, std::uint32_t iVersion,
                  const std::function<void(const std::string&)>& message,
                  const std::function<bool(const std::string&)>& confirm,
                  const std::function<void(const std::string&)>& stationShown = {});

} // namespace kal
