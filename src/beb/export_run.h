// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The export of a whole measurement file into its BEB file, toolkit-free.
#include "measurement/records.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kal {

struct ExportResult {
    std::string bebPath;
    std::uint64_t stations = 0;
};

// Called after each station has been written: bytes of the measurement file consumed so far
// and its size.
using ExportProgress = std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

// The BEB file's path: the last three characters replaced by BEB. A file name shorter than
// three characters is replaced as a whole, so the BEB file stays in the same directory.
std::string bebPathFor(const std::string& aktFileName);

// Where the stations read before a damaged block are kept: the BEB path with ".unvollständig".
std::string partialBebPath(const std::string& bebPath);

// Exports the measurement file at aktFileName into its BEB file. PS/PZ/iVer are the working
// record and hold the file's last station afterwards (with the changes the station writer
// makes). The BEB file appears under its name only when complete. Failures throw
// KaloviraError after both files are closed; a BEB file of an earlier run stays as it was. A
// damaged block ends the run with its message, and the lines written before it (the header
// and every complete station) are kept under partialBebPath, as the message says. A version-1
// file is refused before anything is written.
// `bebPath` names another place for the BEB file (empty: beside the measurement file).
ExportResult KaloviraInBEB(const std::string& aktFileName, std::uint32_t iVersion, TStandpunkt& PS,
                           TZielpunkte& PZ, std::uint32_t& iVer,
                           const ExportProgress& progress = {}, const std::string& bebPath = {});

} // namespace kal
