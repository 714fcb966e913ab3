// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/edit_history.h"

namespace kal {

// Keeps whole snapshots of the station and moves them between two stacks. An edit pushes the state
// before it and empties the redo stack; undo and redo take a step off one stack and push the
// caller's present state onto the other under the same label. The stacks never touch EditorState:
// snapshots are made here and put back by showAgain.
ShownStation shownStationOf(const EditorState& st) {
    ShownStation s;
    s.PS = st.PS;
    s.PZ = st.PZ;
    s.rows = st.grid.rowCount();
    s.fixedRows = st.grid.fixedRows();
    s.fields = st.fields;
    s.fieldProblems = st.fieldProblems;
    s.refusedCells = st.grid.refused();
    s.Modified = st.Modified;
    s.userEdited = st.userEdited;
    s.AktRow = st.AktRow;
    s.AktCol = st.AktCol;
    return s;
}

void showAgain(EditorState& st, const ShownStation& s) {
    st.PS = s.PS;
    st.PZ = s.PZ;
    st.grid.setRowCount(s.rows);
    st.grid.setFixedRows(s.fixedRows);
    st.grid.setRefused(s.refusedCells);
    st.fields = s.fields;
    st.fieldProblems = s.fieldProblems;
    st.Modified = s.Modified;
    st.userEdited = s.userEdited;
    // A kept row beyond the grid falls back to the last one: row 4 of 3 rows becomes 2, and with
    // no rows the result -1 becomes 0.
    const int row = s.AktRow < s.rows ? s.AktRow : s.rows - 1;
    st.AktRow = row < 0 ? 0 : row;
    st.AktCol = s.AktCol;
    st.grid.setCurrent(st.AktRow, st.AktCol);
}

void EditHistory::record(ShownStation before, std::string label, EditPlace place) {
    // The newest step already holds the state before the first keystroke, so `before` is dropped.
    // The redo stack is empty here, because undo and redo both reset typing_.
    if (place.kind != EditPlace::None && place == typing_ && !undo_.empty()) return;
    undo_.push_back({std::move(before), std::move(label)});
    if (undo_.size() > kEditHistorySteps) undo_.erase(undo_.begin());
    redo_.clear();
    typing_ = place;
}

// The pointer leads into undo_ and holds only until that stack changes.
const ShownStation* EditHistory::typingSince(EditPlace place) const {
    if (place.kind == EditPlace::None || place != typing_ || undo_.empty()) return nullptr;
    return &undo_.back().station;
}

const std::string& EditHistory::undoLabel() const {
    static const std::string none;
    return undo_.empty() ? none : undo_.back().label;
}

const std::string& EditHistory::redoLabel() const {
    static const std::string none;
    return redo_.empty() ? none : redo_.back().label;
}

// Needs canUndo(), since back() of an empty vector is undefined.
ShownStation EditHistory::undo(ShownStation now) {
    Step step = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back({std::move(now), step.label});
    typing_ = {};
    return std::move(step.station);
}

// Needs canRedo(). No trimming to kEditHistorySteps is needed, as each step put back was taken off
// by an undo before.
ShownStation EditHistory::redo(ShownStation now) {
    Step step = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back({std::move(now), step.label});
    typing_ = {};
    return std::move(step.station);
}

void EditHistory::clear() {
    undo_.clear();
    redo_.clear();
    typing_ = {};
}

} // namespace kal
