// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/typed_edits.h"

#include "editor/display_data.h"
#include "editor/station_fields.h"
#include "text/cp1252.h"

namespace kal {

namespace {

// Finds the user's edits by comparing two snapshots of a station, and puts them onto the station
// once it has been read again. typedEditsOf() lists the differences: station fields first, then
// the grid row by row. reapplyEdits() takes that list with the same two snapshots and copies a
// value only where the fresh state still has the bytes of the first snapshot. Grid rows count from
// 1 and PZ from 0, so row 3 is PZ[2].
std::string targetName(const TZielpunkt& t) {
    return cp1252ToUtf8(fieldText(t.sNr));
}

const TZielpunkt& target(const ShownStation& s, int row) {
    return s.PZ[static_cast<std::size_t>(row - 1)];
}

std::string cellShown(const ShownStation& s, int row, int col) {
    // A refused text never reached the record, so it is looked up first; otherwise the user would
    // be shown the old value.
    const auto it = s.refusedCells.find({row, col});
    if (it != s.refusedCells.end()) return it->second.text;
    return targetRowTexts(target(s, row))[static_cast<std::size_t>(col)];
}

} // namespace

std::vector<TypedEdit> typedEditsOf(const ShownStation& asRead, const ShownStation& edited) {
    std::vector<TypedEdit> edits;
    for (int f = 0; f < StationFieldCount; ++f) {
        const auto field = static_cast<StationField>(f);
        const auto i = static_cast<std::size_t>(f);
        if (fieldBytes(field, edited.PS).empty()) continue; // takes no typing
        // Equal bytes are not enough to skip a field: a refused text leaves the bytes alone and
        // shows itself only as a problem.
        if (fieldBytes(field, edited.PS) == fieldBytes(field, asRead.PS) &&
            edited.fieldProblems[i].empty())
            continue;
        edits.push_back(
            {field, 0, -1, std::string(stationFieldSpec(field).title), edited.fields[i]});
    }
    for (int row = 1; row < edited.rows; ++row) {
        const TZielpunkt& now = target(edited, row);
        // With 4 rows as read (targets in 1 to 3) and 5 now, row 4 has no earlier counterpart and
        // is listed whole, with column -1.
        if (row >= asRead.rows) { // inserted
            edits.push_back({FieldComboPS, row, -1, "Zielpunkt " + targetName(now) + " (neu)",
                             targetName(now)});
            continue;
        }
        const TZielpunkt& was = target(asRead, row);
        for (int col = 0; col < GridModel::kColumns; ++col) {
            const GridColumn& column = gridColumn(col);
            if (fieldBytes(column, now) == fieldBytes(column, was) &&
                !edited.refusedCells.contains({row, col}))
                continue;
            edits.push_back({FieldComboPS, row, col,
                             std::string(column.title) + ", Zielpunkt " + targetName(was),
                             cellShown(edited, row, col)});
        }
    }
    return edits;
}

ReappliedEdits reapplyEdits(const std::vector<TypedEdit>& edits, const ShownStation& asRead,
                            const ShownStation& edited, EditorState& st) {
    ReappliedEdits done;
    // A row holds the same target when the file read again has the name there that it had;
    // told before any edit of a name is put back.
    std::vector<bool> sameTarget(static_cast<std::size_t>(asRead.rows > 0 ? asRead.rows : 0));
    // Stops at the shorter of the two grids; rows beyond it stay false, so their cell edits are
    // only listed.
    for (int row = 1; row < asRead.rows && row < st.grid.rowCount(); ++row)
        sameTarget[static_cast<std::size_t>(row)] =
            st.PZ[static_cast<std::size_t>(row - 1)].sNr == target(asRead, row).sNr;
    auto notApplied = [&](const TypedEdit& e) {
        done.notApplied.push_back(e.what + ": " + e.typed);
    };
    for (const TypedEdit& e : edits) {
        if (e.row == 0) {
            const auto i = static_cast<std::size_t>(e.field);
            // Another program's change to this field wins over the typed value.
            if (fieldBytes(e.field, st.PS) != fieldBytes(e.field, asRead.PS)) {
                notApplied(e);
                continue;
            }
            copyField(e.field, st.PS, edited.PS);
            // Text and problem go along with the bytes, so a refused text is shown again as it was
            // typed.
            st.fields[i] = edited.fields[i];
            st.fieldProblems[i] = edited.fieldProblems[i];
        } else if (e.col < 0) {
            if (st.grid.rowCount() - 1 >= kMaxZiele) {
                notApplied(e);
                continue;
            }
            // An inserted target goes behind the last row, whatever row it had: with 4 rows in the
            // fresh grid it becomes row 4, which is PZ[3].
            const int row = st.grid.rowCount();
            st.grid.setRowCount(row + 1);
            st.PZ[static_cast<std::size_t>(row - 1)] = target(edited, e.row);
            for (int col = 0; col < GridModel::kColumns; ++col)
                if (const auto it = edited.refusedCells.find({e.row, col});
                    it != edited.refusedCells.end())
                    st.grid.refuse(row, col, it->second);
        } else {
            const GridColumn& column = gridColumn(e.col);
            const TZielpunkt& was = target(asRead, e.row);
            if (!sameTarget[static_cast<std::size_t>(e.row)]) {
                notApplied(e);
                continue;
            }
            // The reference is taken after the check of sameTarget, which also tells that the row
            // exists in the fresh grid.
            TZielpunkt& t = st.PZ[static_cast<std::size_t>(e.row - 1)];
            // Only this cell is compared, so a change to another cell of the same target does not
            // stop the edit.
            if (fieldBytes(column, t) != fieldBytes(column, was)) {
                notApplied(e);
                continue;
            }
            copyField(column, t, target(edited, e.row));
            if (const auto it = edited.refusedCells.find({e.row, e.col});
                it != edited.refusedCells.end())
                st.grid.refuse(e.row, e.col, it->second);
        }
        done.applied.push_back(e.what);
    }
    // With nothing put back, the station equals the file and must not count as modified.
    if (!done.applied.empty()) {
        st.Modified = true;
        st.userEdited = true;
    }
    return done;
}

std::vector<std::string> editLines(const std::vector<TypedEdit>& edits) {
    std::vector<std::string> lines;
    lines.reserve(edits.size());
    for (const TypedEdit& e : edits)
        lines.push_back(e.what + ": " + e.typed);
    return lines;
}

} // namespace kal
