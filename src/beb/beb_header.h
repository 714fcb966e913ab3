// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The fixed head of every BEB file: record code legend, project and job names, defaults.
#include "io/text_file_writer.h"
#include "text/file_names.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

// The path without its last four characters (normally the dot and the extension), as
// Windows-1252 bytes.
std::string bebProjectName(std::string_view path);
// The file name part without its last four characters, as Windows-1252 bytes.
std::string bebJobName(std::string_view path);

// The 67 header lines as Windows-1252 bytes, without line ends.
std::vector<std::string> bebHeaderLines(const std::string& aktFileName, std::uint32_t iVersion);

// Writes the header lines to the freshly created BEB file.
void SchreibBEBKopf(TextFileWriter& out, const std::string& aktFileName, std::uint32_t iVersion);

} // namespace kal
