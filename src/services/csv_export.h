// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The targets of a measurement file as a table for spreadsheets (RFC 4180): UTF-8, comma
// separated, CR LF line ends, a header row, one row per target with its station's name, date
// and time and the target's fields as the grid shows them (face means formed, missing height
// differences completed), numbers with a decimal point and without padding blanks.
#include "measurement/records.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

// NAME.csv beside the measurement file (the last three characters replaced).
std::string csvPathFor(const std::string& measurementPath);

// A field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it holds a
// comma, a quote, a line feed or a carriage return. Text a spreadsheet would run as a formula
// (beginning with =, +, -, @, a tab or a carriage return, and no number) gets a leading '.
std::string csvField(std::string_view text);

// The header row, and the rows of one station (face means formed), each ending in CR LF.
void appendCsvHeader(std::string& out);
void appendCsvRows(std::string& out, const TStandpunkt& ps, TZielpunkte& pz);

// Writes the table. The measurement file is refused as output, and a failure while writing
// removes the file again. Throws KaloviraError. Returns the number of rows.
std::uint64_t exportCsv(const std::string& measurementPath, const std::string& csvPath);

} // namespace kal
