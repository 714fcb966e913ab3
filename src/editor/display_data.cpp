#include "editor/display_data.h"

#include "computations/height_difference.h"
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

std::string cellText(const GridColumn& column, const TZielpunkt& t) {
    const bool sun = isSunPointing(t);
    if (sun && !column.onSunPointing) return {};
    if (const auto* name = std::get_if<Name16 TZielpunkt::*>(&column.field))
        return cp1252ToUtf8(fieldText(t.**name));
    if (const auto* remark = std::get_if<Remark20 TZielpunkt::*>(&column.field))
        return cp1252ToUtf8(fieldText(t.**remark));
    if (const auto* code = std::get_if<std::uint32_t TZielpunkt::*>(&column.field))
        return formatInt(t.**code, column.format.width);
    const auto* real = std::get_if<double TZielpunkt::*>(&column.field);
    const double value = real ? t.**real : column.derived(t);
    if (!shown(column.shownWhen, t, value)) return {};
    const NumberFormat& f = sun && column.sunFormat.width > 0 ? column.sunFormat : column.format;
    std::string text = formatFixed(value, f.width, f.decimals);
    return column.trimmed ? trimmed(text) : text;
}

} // namespace

bool completeHeightDifference(const TStandpunkt& ps, TZielpunkt& t) {
    if (isSunPointing(t) || t.dDH != 0 || !heightDifferenceDerived(t)) return false;
    t.dDH = derivedHeightDifference(t.dZD0, t.dDist, ps.dFernrohr, t.dTafel);
    return true;
}

GridModel::Row targetRowTexts(const TZielpunkt& t) {
    GridModel::Row row;
    for (std::size_t c = 0; c < row.size(); ++c)
        row[c] = cellText(gridColumns()[c], t);
    return row;
}

void ClearDisplay(EditorState& st) {
    for (std::string& text : st.fields)
        text.clear();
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
    st.fields[FieldEditPSDruck] = formatFixed(ps.dLuftDruck, 6, 2);
    st.fields[FieldEditPSTemp] = formatFixed(ps.dTemperatur, 3, 1);
    st.fields[FieldEditFernrohr] = formatFixed(ps.dFernrohr, 6, 3);
    st.fields[FieldEditEDM] = formatFixed(ps.dEDM, 6, 3);
    st.fields[FieldEditTag] = dateText(ps);
    st.fields[FieldEditZeit] = formatFixed(ps.dZeit, 4, 2);
    st.fields[FieldEditPSBem] = cp1252ToUtf8(fieldText(ps.sBem));

    GridModel& g = st.grid;
    const int n = targetCount(ps.iZiele) > kMaxZiele ? kMaxZiele : targetCount(ps.iZiele);
    g.setRowCount(n + 1);
    g.resetColumnWidths();
    g.setFixedRows(0);
    g.row(0) = gridHeaders(ps);
    g.widenForRow(0, st.measure);
    g.setFixedRows(n > 0 ? 1 : 0);
    g.setCurrent(n > 0 ? 1 : 0, g.currentCol());

    for (int r = 1; r <= n; ++r) {
        TZielpunkt& t = st.PZ[static_cast<std::size_t>(r - 1)];
        if (completeHeightDifference(ps, t)) st.Modified = true;
        g.row(r) = targetRowTexts(t);
        g.widenForRow(r, st.measure);
    }
    ++st.displayRevision;
}

} // namespace kal
