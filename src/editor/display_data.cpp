// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/display_data.h"

#include "editor/station_fields.h"
#include "measurement/verify.h"

#include <cmath>

namespace kal {

// Turns the working records PS and PZ into the texts and marks of the window. Cell texts are made
// on demand: row 0 holds the headers, row r the target PZ[r - 1], and a refused text kept in the
// grid goes before the record's value. The two problem functions keep the same precedence when
// they explain a mark. DisplayData and ClearDisplay shape the grid, empty the field problems and
// raise displayRevision last.
std::string gridCellText(const EditorState& st, int row, int col) {
    const GridModel& g = st.grid;
    if (row < 0 || row >= g.rowCount() || col < 0 || col >= GridModel::kColumns) return {};
    if (row == 0) return std::string(gridHeaders(st.PS)[static_cast<std::size_t>(col)]);
    if (const RefusedText* refused = g.refusedAt(row, col)) return refused->text;
    return targetCellText(gridColumn(col), st.PZ[static_cast<std::size_t>(row - 1)]);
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
    // Texts and whole numbers cannot be non-finite, and a column without onSunPointing is not
    // judged on a sun pointing.
    if (column.isText() || std::holds_alternative<std::uint32_t TZielpunkt::*>(column.field) ||
        (isSunPointing(t) && !column.onSunPointing))
        return {};
    const double value = targetCellNumber(column, t);
    return std::isfinite(value) ? std::string() : notFiniteProblem(value);
}

std::string stationFieldProblem(const EditorState& st, StationField field) {
    const std::string& refused = st.fieldProblems[static_cast<std::size_t>(field)];
    if (!refused.empty()) return refused;
    if (field == FieldEditZeit && !std::isfinite(st.PS.dZeit)) return notFiniteProblem(st.PS.dZeit);
    // Null when the field's member is not a double; such a field has no number to test here.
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
    st.fields = stationFieldTexts(ps);
    for (std::string& problem : st.fieldProblems)
        problem.clear();

    GridModel& g = st.grid;
    // Caps the stated count, so that the loop below reads at most kMaxZiele entries of PZ.
    const int n = targetCount(ps.iZiele) > kMaxZiele ? kMaxZiele : targetCount(ps.iZiele);
    g.setRowCount(0); // no refused text of an earlier station survives
    g.setRowCount(n + 1);
    g.resetColumnWidths();
    g.widenForRow(gridHeaders(ps), st.measure);
    // With 3 targets the grid has 4 rows, 1 of them fixed, and row 1 is current; with none only
    // the header row is left, not fixed, and row 0 is current.
    g.setFixedRows(n > 0 ? 1 : 0);
    g.setCurrent(n > 0 ? 1 : 0, g.currentCol());

    for (int r = 1; r <= n; ++r) {
        TZielpunkt& t = st.PZ[static_cast<std::size_t>(r - 1)];
        // Writes into PZ itself, so it must run before the row's texts are measured. Modified is
        // only ever raised here, and userEdited stays as it was.
        if (completeHeightDifference(ps, t)) st.Modified = true;
        g.widenForRow(targetRowTexts(t), st.measure);
    }
    ++st.displayRevision;
}

} // namespace kal
