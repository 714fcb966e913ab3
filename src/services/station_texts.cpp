// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/station_texts.h"

#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "computations/height_difference.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/verify.h"
#include "text/cp1252.h"
#include "text/number_format.h"

#include <cmath>
#include <variant>

namespace kal {

namespace {

// Turns a station and its targets into the texts to display: the station fields, a row of titles
// and one row per target. Cells follow the table of gridColumns, which decides the field, the
// number format and when a cell stays empty. readStationTexts runs the whole path, and its order
// matters: the record is read, the face means are formed, a missing height difference is filled
// in, and only then is the row formatted from the completed target.
std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// "%w.df", or the word for a value that is none.
std::string numberText(double value, int width, int decimals) {
    return std::isfinite(value) ? formatFixed(value, width, decimals) : kNotFiniteText;
}

// The first three cases look at the number itself, the last two at the whole target, so there a
// cell's own value does not decide. The caller has already sorted out values that are not finite.
bool shown(ShownWhen when, const TZielpunkt& t, double value) {
    switch (when) {
    case ShownWhen::Always:
        return true;
    case ShownWhen::NotNegative:
        // 0 is shown, since a direction of 0 is a valid reading.
        return !(value < 0);
    case ShownWhen::Positive:
        return value > 0;
    case ShownWhen::DistanceMeasured:
        return anyDistance(t);
    case ShownWhen::BothZenithReadings:
        return bothFaceZeniths(t);
    }
    return true;
}

} // namespace

std::string dateText(const TStandpunkt& ps) {
    // Day, month and year without separators, each padded to two places so that every part keeps
    // its position.
    return padLeft(twoDigitPiece(ps.iTag, true), 2) + padLeft(twoDigitPiece(ps.iMonat, true), 2) +
           padLeft(twoDigitPiece(ps.iJahr, false), 2);
}

GridRow gridHeaders(const TStandpunkt& ps) {
    const bool sun = isSunAzimuthStation(ps);
    GridRow row;
    for (std::size_t c = 0; c < row.size(); ++c) {
        const GridColumn& column = gridColumns()[c];
        row[c] = sun && !column.sunStationTitle.empty() ? column.sunStationTitle : column.title;
    }
    return row;
}

// Only for columns with a number field or a derived function. Name, remark and code columns have
// to be handled before, as targetCellText does: for them this would call derived, which is null
// unless set.
double targetCellNumber(const GridColumn& column, const TZielpunkt& t) {
    const auto* real = std::get_if<double TZielpunkt::*>(&column.field);
    return real ? t.**real : column.derived(t);
}

std::string targetCellText(const GridColumn& column, const TZielpunkt& t) {
    const bool sun = isSunPointing(t);
    if (sun && !column.onSunPointing) return {};
    if (const auto* name = std::get_if<Name16 TZielpunkt::*>(&column.field))
        return cp1252ToUtf8(fieldText(t.**name));
    if (const auto* remark = std::get_if<Remark20 TZielpunkt::*>(&column.field))
        return cp1252ToUtf8(fieldText(t.**remark));
    if (const auto* code = std::get_if<std::uint32_t TZielpunkt::*>(&column.field))
        return formatInt(t.**code, column.format.width);
    const double value = targetCellNumber(column, t);
    // Has to come before the test of shownWhen: NaN > 0 is false, so a damaged distance would
    // otherwise look like one that was not measured.
    if (!std::isfinite(value)) return kNotFiniteText; // also where an absent value would be empty
    if (!shown(column.shownWhen, t, value)) return {};
    // A width of 0, the default, means that the column has no format of its own for sun pointings.
    const NumberFormat& f = sun && column.sunFormat.width > 0 ? column.sunFormat : column.format;
    std::string text = formatFixed(value, f.width, f.decimals);
    return column.trimmed ? trimmed(text) : text;
}

// Returns true only when it has changed t. A dDH of 0 counts as missing, and a value other than 0
// is never overwritten.
bool completeHeightDifference(const TStandpunkt& ps, TZielpunkt& t) {
    if (isSunPointing(t) || t.dDH != 0 || !heightDifferenceDerived(t)) return false;
    const double dh = derivedHeightDifference(t.dZD0, t.dDist, ps.dFernrohr, t.dTafel);
    if (!std::isfinite(dh)) return false; // from a damaged value: nothing to save in its place
    t.dDH = dh;
    return true;
}

GridRow targetRowTexts(const TZielpunkt& t) {
    GridRow row;
    for (std::size_t c = 0; c < row.size(); ++c)
        row[c] = targetCellText(gridColumns()[c], t);
    return row;
}

std::string notFiniteProblem(double value) {
    return "In der Datei steht hier keine Zahl, sondern " + nonFiniteName(value);
}

StationFieldTexts stationFieldTexts(const TStandpunkt& ps) {
    StationFieldTexts fields;
    const std::string name = cp1252ToUtf8(fieldText(ps.sNR));
    // The station name fills two fields, the combo box and the edit, which therefore start out
    // equal.
    fields[FieldComboPS] = name;
    fields[FieldEditPS] = name;
    fields[FieldEditPSCode] = std::to_string(ps.iCode);
    fields[FieldEditPSDruck] = numberText(ps.dLuftDruck, 6, 2);
    fields[FieldEditPSTemp] = numberText(ps.dTemperatur, 3, 1);
    fields[FieldEditFernrohr] = numberText(ps.dFernrohr, 6, 3);
    fields[FieldEditEDM] = numberText(ps.dEDM, 6, 3);
    fields[FieldEditTag] = dateText(ps);
    fields[FieldEditZeit] = numberText(ps.dZeit, 4, 2);
    fields[FieldEditPSBem] = cp1252ToUtf8(fieldText(ps.sBem));
    return fields;
}

StationTexts readStationTexts(const std::string& measurementPath, std::uint32_t offset) {
    TStandpunkt ps{};
    TZielpunkte pz{};
    MeasurementFile f(measurementPath);
    f.seek(offset);
    readStationV2(f, ps, pz);
    // From here on everything works on the copies in memory; the height differences filled in
    // below are not written to the file.
    f.close();
    faceMeans(ps, pz);
    StationTexts texts;
    texts.fields = stationFieldTexts(ps);
    // The titles take row 0, so target r is found in row r + 1.
    texts.rows.push_back(gridHeaders(ps));
    // The count comes from the file and may be too large; the limit of kMaxZiele keeps r within
    // the targets that a station can hold.
    const int n = targetCount(ps.iZiele) > kMaxZiele ? kMaxZiele : targetCount(ps.iZiele);
    for (int r = 0; r < n; ++r) {
        TZielpunkt& t = pz[static_cast<std::size_t>(r)];
        completeHeightDifference(ps, t);
        texts.rows.push_back(targetRowTexts(t));
    }
    return texts;
}

} // namespace kal
