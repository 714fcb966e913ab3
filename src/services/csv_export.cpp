// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/csv_export.h"

#include "computations/face_means.h"
#include "io/document_file.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/verify.h"
#include "services/grid_columns.h"
#include "services/station_texts.h"
#include "text/cp1252.h"
#include "text/file_names.h"
#include "text/number_format.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace kal {

namespace {

std::string withoutBlanks(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string twoDigits(unsigned v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Spreadsheets read 050624 as a number and lose the zero; a full date is read as a date. A
// date that cannot be one stays as the editor shows it.
std::string csvDate(const TStandpunkt& ps) {
    if (ps.iJahr < 1000 || ps.iJahr > 9999 || ps.iMonat < 1 || ps.iMonat > 12 || ps.iTag < 1 ||
        ps.iTag > 31)
        return dateText(ps);
    return std::to_string(ps.iJahr) + '-' + twoDigits(ps.iMonat) + '-' + twoDigits(ps.iTag);
}

void appendRow(std::string& out, const std::string* first, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        out += csvField(first[i]);
    }
    out += "\r\n";
}

} // namespace

std::string csvPathFor(const std::string& measurementPath) {
    return derivedPath(measurementPath, "csv");
}

namespace {

// A decimal number as the grid writes it (sign, digits, point, exponent).
bool isNumber(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t from = i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        }
        if (i == from) return false;
    }
    return i == t.size();
}

// A spreadsheet runs a cell beginning with one of these as a formula.
bool readAsFormula(std::string_view t) {
    return !t.empty() && std::string_view("=+-@\t\r").find(t.front()) != std::string_view::npos &&
           !isNumber(t);
}

} // namespace

std::string csvField(std::string_view cell) {
    // A name or remark such as "=1+1" stays text: the quote mark in front makes a spreadsheet
    // show it as it is. Numbers stay numbers.
    std::string text = readAsFormula(cell) ? "'" + std::string(cell) : std::string(cell);
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

void appendCsvHeader(std::string& out) {
    std::vector<std::string> header = {"Standpunkt", "Datum", "Zeit"};
    for (const GridColumn& c : gridColumns())
        header.emplace_back(c.title);
    appendRow(out, header.data(), header.size());
}

void appendCsvRows(std::string& out, const TStandpunkt& ps, TZielpunkte& pz) {
    std::string row[3 + kGridColumnCount];
    row[0] = cp1252ToUtf8(fieldText(ps.sNR));
    row[1] = csvDate(ps);
    row[2] = withoutBlanks(formatFixed(ps.dZeit, 4, 2));
    const int n = std::min(targetCount(ps.iZiele), kMaxZiele);
    for (int i = 0; i < n; ++i) {
        TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        completeHeightDifference(ps, t);
        const GridRow cells = targetRowTexts(t);
        for (std::size_t c = 0; c < cells.size(); ++c)
            row[3 + c] = gridColumns()[c].isText() ? cells[c] : withoutBlanks(cells[c]);
        appendRow(out, row, std::size(row));
    }
}

std::uint64_t exportCsv(const std::string& measurementPath, const std::string& csvPath) {
    if (sameFile(measurementPath, csvPath))
        throw KaloviraError("Die CSV-Datei wäre die Messdatei selbst: " + csvPath);
    MeasurementFile bin(measurementPath);
    refuseVersion1File(bin);
    // A table cut short would look complete in a spreadsheet: a failure removes it.
    DocumentFile out(csvPath);
    std::uint64_t rows = 0;
    std::string text;
    appendCsvHeader(text);
    TStandpunkt ps{};
    TZielpunkte pz{};
    while (!bin.atEnd()) {
        const std::uint64_t offset = bin.position();
        readStationV2(bin, ps, pz);
        // A spreadsheet would take NAN or INF for a number: the table is not written.
        forEachNonFinite(ps, pz, targetCount(ps.iZiele), [&](const NonFiniteField& f) {
            throw KaloviraError(nonFiniteText(ps, pz, f) + " (Block bei Offset " +
                                    std::to_string(offset) + ") – " + csvPath +
                                    " wurde nicht geschrieben; \"kalovira verify\" nennt alle "
                                    "solchen Werte",
                                ErrorKind::DamagedFile, 0, static_cast<std::int64_t>(offset));
        });
        faceMeans(ps, pz);
        appendCsvRows(text, ps, pz);
        rows += static_cast<std::uint64_t>(std::min(targetCount(ps.iZiele), kMaxZiele));
        if (text.size() >= (1u << 20)) {
            out.write(text);
            text.clear();
        }
    }
    out.write(text);
    out.close();
    return rows;
}

} // namespace kal
