// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/points_csv.h"

#include "io/document_file.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "services/csv_export.h"
#include "text/cp1252.h"
#include "text/file_names.h"
#include "text/number_format.h"

namespace kal {

namespace {

// Builds the network's points as CSV text and writes it to a file. pointsCsv makes a title row and
// one row per point in the order of the network's list, each through appendRow, which sets the
// commas and line ends. writePointsCsv then writes that text in one piece, after checking that it
// would not go into the measurement file.
void appendRow(std::string& out, std::initializer_list<std::string> cells) {
    bool first = true;
    for (const std::string& c : cells) {
        if (!first) out += ',';
        first = false;
        out += csvField(c);
    }
    out += "\r\n";
}

std::string metres(double v) {
    std::string s = formatFixed(v, 0, 4);
    // A tiny negative value such as -0.00003 rounds to "-0.0000"; the sign is cut so that zero has
    // one spelling.
    if (s == "-0.0000") s.erase(0, 1);
    return s;
}

} // namespace

std::string pointsCsvPathFor(const std::string& measurementPath) {
    const std::string csv = derivedPath(measurementPath, "csv");
    // The ending is cut before the suffix goes on: "A.csv" gives "A-Punkte.csv". A bare ".csv" is
    // not cut, as no name would be left.
    if (csv.size() > 4 && csv.compare(csv.size() - 4, 4, ".csv") == 0)
        return csv.substr(0, csv.size() - 4) + "-Punkte.csv";
    return csv + "-Punkte.csv";
}

std::string pointsCsv(const Network& network) {
    std::string out;
    appendRow(out,
              {"Punkt", "Y", "X", "Höhe", "Bestimmungen", "Streuung", "Teil", "Status", "Grund"});
    for (const NetworkPoint& p : network.points) {
        // Without a determination the coordinate cells stay empty, so that no number there can be
        // taken for a position; the count is still written as 0.
        if (p.determinations == 0) {
            appendRow(out,
                      {cp1252ToUtf8(p.name), "", "", "", "0", "", "", statusText(p.status), ""});
            continue;
        }
        // A missing height gives an empty cell, which keeps it apart from a height of 0.0000.
        appendRow(out, {cp1252ToUtf8(p.name), metres(p.y), metres(p.x),
                        p.height ? metres(*p.height) : "", std::to_string(p.determinations),
                        metres(p.spread), std::to_string(p.part), statusText(p.status),
                        reasonText(p.reasons)});
    }
    return out;
}

void writePointsCsv(const std::string& measurementPath, const std::string& csvPath,
                    const Network& network) {
    // Checked before the output is opened, so a refusal touches neither file.
    if (sameFile(measurementPath, csvPath))
        throw KaloviraError("Die CSV-Datei wäre die Messdatei selbst: " + csvPath);
    DocumentFile out(csvPath);
    out.write(pointsCsv(network));
    out.close();
}

} // namespace kal
