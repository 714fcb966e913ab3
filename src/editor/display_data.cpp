#include "editor/display_data.h"

#include "computations/geodesy.h"
#include "computations/height_difference.h"
#include "editor/station_fields.h"
#include "measurement/verify.h"
#include "text/cp1252.h"
#include "text/number_format.h"

#include <cmath>

namespace kal {

namespace {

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

std::string notFiniteProblem(double value) {
    return "In der Datei steht hier keine Zahl, sondern " + nonFiniteName(value);
}

bool shown(ShownWhen when, const TZielpunkt& t, double value) {
    switch (when) {
    case ShownWhen::Always:
        return true;
    case ShownWhen::NotNegative:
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
    return padLeft(twoDigitPiece(ps.iTag, true), 2) + padLeft(twoDigitPiece(ps.iMonat, true), 2) +
           padLeft(twoDigitPiece(ps.iJahr, false), 2);
}

GridModel::Row gridHeaders(const TStandpunkt& ps) {
    const bool sun = isSunAzimuthStation(ps);
    GridModel::Row row;
    for (std::size_t c = 0; c < row.size(); ++c) {
        const GridColumn& column = gridColumns()[c];
        row[c] = sun && !column.sunStationTitle.empty() ? column.sunStationTitle : column.title;
    }
    return row;
}

namespace {

// The number a column shows: its field, or what it derives.
double numberIn(const GridColumn& column, const TZielpunkt& t) {
    const auto* real = std::get_if<double TZielpunkt::*>(&column.field);
    return real ? t.**real : column.derived(t);
}

std::string cellText(const GridColumn& column, const TZielpunkt& t) {
    const bool sun = isSunPointing(t);
    if (sun && !column.onSunPointing) return {};
    if (const auto* name = std::get_if<Name16 TZielpunkt::*>(&column.field))
        return cp1252ToUtf8(fieldText(t.**name));
    if (const auto* remark = std::get_if<Remark20 TZielpunkt::*>(&column.field))
        return cp1252ToUtf8(fieldText(t.**remark));
    if (const auto* code = std::get_if<std::uint32_t TZielpunkt::*>(&column.field))
        return formatInt(t.**code, column.format.width);
    const double value = numberIn(column, t);
    if (!std::isfinite(value)) return kNotFiniteText; // also where an absent value would be empty
    if (!shown(column.shownWhen, t, value)) return {};
    const NumberFormat& f = sun && column.sunFormat.width > 0 ? column.sunFormat : column.format;
    std::string text = formatFixed(value, f.width, f.decimals);
    return column.trimmed ? trimmed(text) : text;
}

} // namespace

bool completeHeightDifference(const TStandpunkt& ps, TZielpunkt& t) {
    if (isSunPointing(t) || t.dDH != 0 || !heightDifferenceDerived(t)) return false;
    const double dh = derivedHeightDifference(t.dZD0, t.dDist, ps.dFernrohr, t.dTafel);
    if (!std::isfinite(dh)) return false; // from a damaged value: nothing to save in its place
    t.dDH = dh;
    return true;
}

GridModel::Row targetRowTexts(const TZielpunkt& t) {
    GridModel::Row row;
    for (std::size_t c = 0; c < row.size(); ++c)
        row[c] = cellText(gridColumns()[c], t);
    return row;
}

std::string gridCellText(const EditorState& st, int row, int col) {
    const GridModel& g = st.grid;
    if (row < 0 || row >= g.rowCount() || col < 0 || col >= GridModel::kColumns) return {};
    if (row == 0) return std::string(gridHeaders(st.PS)[static_cast<std::size_t>(col)]);
    if (const RefusedText* refused = g.refusedAt(row, col)) return refused->text;
    return cellText(gridColumn(col), st.PZ[static_cast<std::size_t>(row - 1)]);
}

GridModel::Row gridRowTexts(const EditorState& st, int row) {
    GridModel::Row texts;
    for (int c = 0; c < GridModel::kColumns; ++c)
        texts[static_cast<std::size_t>(c)] = gridCellText(st, row, c);
    return texts;
}

std::string gridCellProblem(const EditorState& st, int row, int col) {
    const GridModel& g = st.grid;
    if (row < 1 || row >= g.rowCount() || col < 0 || col >= GridModel::kColumns) return {};
    if (const RefusedText* refused = g.refusedAt(row, col)) return refused->problem;
    const GridColumn& column = gridColumn(col);
    const TZielpunkt& t = st.PZ[static_cast<std::size_t>(row - 1)];
    if (column.isText() || std::holds_alternative<std::uint32_t TZielpunkt::*>(column.field) ||
        (isSunPointing(t) && !column.onSunPointing))
        return {};
    const double value = numberIn(column, t);
    return std::isfinite(value) ? std::string() : notFiniteProblem(value);
}

std::string stationFieldProblem(const EditorState& st, StationField field) {
    const std::string& refused = st.fieldProblems[static_cast<std::size_t>(field)];
    if (!refused.empty()) return refused;
    if (field == FieldEditZeit && !std::isfinite(st.PS.dZeit)) return notFiniteProblem(st.PS.dZeit);
    const auto* real = std::get_if<double TStandpunkt::*>(&stationFieldSpec(field).member);
    if (!real || std::isfinite(st.PS.**real)) return {};
    return notFiniteProblem(st.PS.**real);
}

void ClearDisplay(EditorState& st) {
    for (std::string& text : st.fields)
        text.clear();
    for (std::string& problem : st.fieldProblems)
        problem.clear();
    GridModel& g = st.grid;
    g.setRowCount(0);
    g.setFixedRows(0);
    g.setCurrent(0, 0);
    g.resetColumnWidths();
    st.AktRow = 0;
    st.AktCol = 0;
    ++st.displayRevision;
}

void DisplayData(EditorState& st) {
    const TStandpunkt& ps = st.PS;
    std::string name = cp1252ToUtf8(fieldText(ps.sNR));
    st.fields[FieldComboPS] = name;
    st.fields[FieldEditPS] = name;
    st.fields[FieldEditPSCode] = std::to_string(ps.iCode);
    st.fields[FieldEditPSDruck] = numberText(ps.dLuftDruck, 6, 2);
    st.fields[FieldEditPSTemp] = numberText(ps.dTemperatur, 3, 1);
    st.fields[FieldEditFernrohr] = numberText(ps.dFernrohr, 6, 3);
    st.fields[FieldEditEDM] = numberText(ps.dEDM, 6, 3);
    st.fields[FieldEditTag] = dateText(ps);
    st.fields[FieldEditZeit] = numberText(ps.dZeit, 4, 2);
    st.fields[FieldEditPSBem] = cp1252ToUtf8(fieldText(ps.sBem));
    for (std::string& problem : st.fieldProblems)
        problem.clear();

    GridModel& g = st.grid;
    const int n = targetCount(ps.iZiele) > kMaxZiele ? kMaxZiele : targetCount(ps.iZiele);
    g.setRowCount(0); // no refused text of an earlier station survives
    g.setRowCount(n + 1);
    g.resetColumnWidths();
    g.widenForRow(gridHeaders(ps), st.measure);
    g.setFixedRows(n > 0 ? 1 : 0);
    g.setCurrent(n > 0 ? 1 : 0, g.currentCol());

    for (int r = 1; r <= n; ++r) {
        TZielpunkt& t = st.PZ[static_cast<std::size_t>(r - 1)];
        if (completeHeightDifference(ps, t)) st.Modified = true;
        g.widenForRow(targetRowTexts(t), st.measure);
    }
    ++st.displayRevision;
}

} // namespace kal
