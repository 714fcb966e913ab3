// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The points of the network as a table for spreadsheets, written as the targets' table is
// (RFC 4180, UTF-8, comma, CR LF, decimal point): name, Y, X, height, determinations,
// spread, part, status and its reasons, one row per point, unreachable points last.
#include "network/network.h"

#include <string>

namespace kal {

// NAME-Punkte.csv beside the measurement file.
std::string pointsCsvPathFor(const std::string& measurementPath);

std::string pointsCsv(const Network& network);

// Writes the table (replacing the file as a whole). The measurement file is refused as
// output. Throws KaloviraError.
void writePointsCsv(const std::string& measurementPath, const std::string& csvPath,
                    const Network& network);

} // namespace kal
