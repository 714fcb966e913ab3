// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Editing stations and targets: the lock, field and cell edits, inserting and deleting
// targets, saving and deleting stations.
#include "editor/editor.h"

#include "editor/display_data.h"
#include "editor/station_fields.h"
#include "editor/station_saving.h"
#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/le_codec.h"
#include "measurement/station_delete.h"
#include "measurement/station_index.h"
#include "services/grid_columns.h"
#include "text/cp1252.h"

namespace kal {

namespace {

// Offset of the selected station index entry: the block that saving and deleting act on.
std::uint32_t currentOffset(const EditorState& st) {
    int sel = st.stationIndex.selected();
    if (sel < 0) throw KaloviraError("Kein Standpunkt ausgewählt");
    return st.stationIndex.at(sel).offset;
}

std::string shownName(const EditorState& st) {
    return cp1252ToUtf8(fieldText(st.PS.sNR));
}

// Grid row 0 is the header, so row 1 shows PZ[0] and row 3 shows PZ[2]; row must be at least 1.
std::string targetName(const EditorState& st, int row) {
    return cp1252ToUtf8(fieldText(st.PZ[static_cast<std::size_t>(row - 1)].sNr));
}

// What a save of the station replaces: the block where it lies when its length stays,
// otherwise everything from the block on (the blocks behind it move).
std::vector<ByteRange> replacedBySave(ByteFile& f, std::uint32_t start, int targets) {
    unsigned char w[4];
    f.seek(start);
    f.read(w, sizeof w);
    // The block begins with the one-based little-endian position of the next block. A stored 0
    // wraps to 4294967295 and then normally fails the size test below, so everything from the
    // block on is kept.
    const std::uint64_t next = static_cast<std::uint32_t>(le::u32(w) - 1u);
    const std::uint32_t length = blockLengthV2(static_cast<std::uint32_t>(targets));
    // With start 1000 and a new length of 300, a stored 1301 gives next 1300 and only those 300
    // bytes are replaced. With one target more the length no longer matches and the range runs to
    // the end of the file. The last block may end exactly at the file size.
    if (next > start && next <= f.size() && next - start == length) return {{start, length}};
    return {{start, f.size() - start}};
}

} // namespace

// Callers ask this before they replace or leave the station and stop on false. A save that fails
// throws through here, so the caller does not go on either. Callers that stay on the station pass
// rereadOnNo, so that the dropped edits also vanish from the display.
bool Editor::mayLeaveStation(bool rereadOnNo) {
    if (!st_.userEdited) return true;
    switch (
        ui_.askYesNoCancel("Änderungen am Standpunkt " + st_.fields[FieldEditPS] + " speichern?")) {
    case UserInterface::Answer::Yes:
        saveStation();
        return true;
    case UserInterface::Answer::No:
        st_.userEdited = false;
        if (rereadOnNo) rereadShownStation();
        return true;
    default:
        return false;
    }
}

void Editor::requireStation() const {
    if (!st_.stationShown) throw KaloviraError(kNoStationShown);
}

// Station fields are looked at before grid cells, and an empty result means that nothing is
// refused. refuseRefusedTexts relies on this order.
std::string Editor::firstRefusedText() const {
    for (int f = 0; f < StationFieldCount; ++f) {
        const std::string& problem = st_.fieldProblems[static_cast<std::size_t>(f)];
        if (!problem.empty())
            return std::string(stationFieldSpec(static_cast<StationField>(f)).title) + ": " +
                   problem;
    }
    // The loop returns in its first pass; it only takes the first refused cell, if there is one.
    for (const auto& [cell, refused] : st_.grid.refused())
        return "Zielpunkt " + targetName(st_, cell.first) + ", " +
               std::string(gridColumn(cell.second).title) + ": " + refused.problem;
    return {};
}

// Throws while a refused text stands, so that a save cannot write the old value behind a text the
// user still sees. Target rows start at 1, so an exceptRow of 0 or less leaves no row out.
void Editor::refuseRefusedTexts(int exceptRow) const {
    std::string first = firstRefusedText();
    if (exceptRow > 0 && !first.empty()) {
        // The row about to go does not count.
        GridModel::RefusedCells others = st_.grid.refused();
        // This works on a copy: the grid must keep its refused cells, because the user can still
        // answer no to the deletion.
        std::erase_if(others, [&](const auto& cell) { return cell.first.first == exceptRow; });
        bool fieldRefused = false;
        for (const std::string& p : st_.fieldProblems)
            fieldRefused = fieldRefused || !p.empty();
        if (!fieldRefused && others.empty()) return;
        // A refused field is already named in first, since fields are searched first. Otherwise
        // first may name a cell of exceptRow and is built again: with refused cells in rows 2 and
        // 5 and exceptRow 2, the message names row 5.
        if (!fieldRefused) {
            const auto& [cell, refused] = *others.begin();
            first = "Zielpunkt " + targetName(st_, cell.first) + ", " +
                    std::string(gridColumn(cell.second).title) + ": " + refused.problem;
        }
    }
    if (first.empty()) return;
    throw KaloviraError("Der Standpunkt " + shownName(st_) +
                        " wurde nicht gespeichert, nichts wurde geschrieben. " + first +
                        ".\nBitte den Wert berichtigen oder die Eingabe mit Strg+Z zurücknehmen.");
}

// The flag records that the status line holds a refusal. Only then is the position put back, so
// other messages, such as the one after a save, are not overwritten.
void Editor::showRefusedInStatus() {
    const std::string first = firstRefusedText();
    if (!first.empty()) {
        status_ = first;
        statusShowsRefused_ = true;
    } else if (statusShowsRefused_) {
        statusShowsRefused_ = false;
        setStatusPosition();
    }
}

// Writes the station and makes the written state the new starting point for edits. LoeschenClick
// passes the undo it prepared before it moved the targets; other callers pass none and one is
// prepared here. Nothing is written when Modified is not set.
void Editor::saveStation(PendingFileUndo* change) {
    requireStation();
    refuseRefusedTexts();
    if (!st_.Modified) return;
    const std::uint32_t offset = currentOffset(st_);
    // The header row is not a target: 51 rows are 50 targets. The lower bound covers a grid
    // without rows, which would give -1.
    const int targets = std::max(st_.grid.rowCount() - 1, 0);
    PendingFileUndo own;
    // own is declared outside the branch because change points to it until keepFileUndo. The undo
    // has to be prepared before SchreibKalovira, while the file still holds the old bytes.
    if (!change) {
        own = prepareFileUndo("Speichern des Standpunkts " + shownName(st_),
                              [&](ByteFile& f) { return replacedBySave(f, offset, targets); });
        change = &own;
    }
    const bool moved = SchreibKalovira(st_, offset);
    // Kept only once the write has returned; if it throws, no undo step is left for a save that
    // did not happen.
    keepFileUndo(std::move(*change));
    // A block that moved is read from its new place, so that what is shown is what the
    // file holds (face means, a fixed header row, the texts formatted).
    if (moved)
        rereadShownStation();
    else
        stationRead(); // what is shown is what the file holds now
    status_ = kStandpunktGespeichert;
    statusShowsRefused_ = false;
    BuildZPIndex(st_.AktFileName, st_.targetIndex);
}

bool Editor::FormCloseQuery() {
    bool mayClose = false;
    // A failed save is reported by guarded and leaves mayClose false, so the window stays open
    // with the edits in it.
    guarded([&] { mayClose = mayLeaveStation(false); });
    if (!mayClose) closeRequested_ = false;
    return mayClose;
}

bool Editor::refusedWhileLocked() {
    if (!st_.DataLocked) return false;
    ui_.message(kEditingLocked);
    return true;
}

void Editor::ToolButton5Click(bool pressed) {
    if (pressed && st_.writeProtected) {
        st_.DataLocked = true;
        ui_.message("Die Datei " + st_.AktFileName +
                    " ist schreibgeschützt: sie kann angesehen, aber nicht geändert werden.");
        return;
    }
    // A pressed button means that editing is allowed, hence the negation.
    st_.DataLocked = !pressed;
}

void Editor::stationFieldEdited(StationField field, const std::string& text) {
    const auto i = static_cast<std::size_t>(field);
    // While locked, without a station, or for a field with no bytes in the record, only the shown
    // text is taken over: no undo step, and the station does not count as edited.
    if (st_.DataLocked || !st_.stationShown || fieldBytes(field, st_.PS).empty()) {
        st_.fields[i] = text;
        return;
    }
    const EditPlace place{EditPlace::Field, field, -1};
    // Taken before anything is changed, as it is both the undo state and what the comparison below
    // measures against.
    ShownStation before = shownStationOf(st_);
    const ShownStation* typingStart = history_.typingSince(place);
    st_.fields[i] = text;
    const TypedResult result = storeTypedText(field, st_.PS, text);
    // If the record held 100 when typing began and 1, 15 and 15x follow, the first two are stored
    // and the third is refused; copyField then puts 100 back instead of leaving 15.
    if (result.outcome == TypedOutcome::Refused) {
        // The field keeps the value it had before this typing began: never a part of it.
        if (typingStart) copyField(field, st_.PS, typingStart->PS);
        st_.fieldProblems[i] = result.problem;
    } else {
        st_.fieldProblems[i].clear();
    }
    // The text, the stored bytes and the problem are compared separately, because a text can
    // change while the bytes stay the same. A call that changes none of them adds no undo step and
    // does not mark the station as edited.
    if (text != before.fields[i] || fieldBytes(field, st_.PS) != fieldBytes(field, before.PS) ||
        st_.fieldProblems[i] != before.fieldProblems[i]) {
        history_.record(std::move(before), "Eingabe " + std::string(stationFieldSpec(field).title),
                        place);
        st_.Modified = true;
        st_.userEdited = true;
    }
    showRefusedInStatus();
}

void Editor::StringGrid1SetEditText(int col, int row, const std::string& value) {
    if (row < 1 || row >= st_.grid.rowCount() || col < 0 || col >= GridModel::kColumns) return;
    if (st_.DataLocked || !st_.stationShown) return;
    const GridColumn& column = gridColumn(col);
    TZielpunkt& t = st_.PZ[static_cast<std::size_t>(row - 1)];
    if (!cellEditable(column, t)) return;
    const EditPlace place{EditPlace::Cell, row, col};
    ShownStation before = shownStationOf(st_);
    const ShownStation* typingStart = history_.typingSince(place);
    // Built before the value is stored, so that renaming a target is listed under its old name.
    const std::string label =
        "Eingabe " + std::string(column.title) + ", Zielpunkt " + targetName(st_, row);
    const TypedResult result = storeTypedText(column, t, value);
    if (result.outcome == TypedOutcome::Refused) {
        if (typingStart) copyField(column, t, typingStart->PZ[static_cast<std::size_t>(row - 1)]);
        st_.grid.refuse(row, col, {value, result.problem});
    } else {
        st_.grid.accept(row, col);
    }
    const auto refusedBefore = before.refusedCells.find({row, col});
    const RefusedText* refusedNow = st_.grid.refusedAt(row, col);
    // Unchanged means refused neither before nor now, or refused both times with an equal entry.
    // Going from one refused text to another is therefore an edit, although the record's bytes
    // stay as they are.
    const bool sameRefused = refusedBefore == before.refusedCells.end()
                                 ? refusedNow == nullptr
                                 : refusedNow != nullptr && *refusedNow == refusedBefore->second;
    if (fieldBytes(column, t) != fieldBytes(column, before.PZ[static_cast<std::size_t>(row - 1)]) ||
        !sameRefused) {
        history_.record(std::move(before), label, place);
        st_.Modified = true;
        st_.userEdited = true;
    }
    showRefusedInStatus();
}

void Editor::StringGrid1SelectCell(int col, int row) {
    // Compared before the new position is stored. Leaving the cell ends the typing, so later input
    // there starts its own undo step; selecting the same cell again does not split it.
    if (row != st_.AktRow || col != st_.AktCol) history_.endTyping();
    st_.AktRow = row;
    st_.AktCol = col;
    st_.grid.setCurrent(row, col);
}

void Editor::StringGrid1KeyUp(GridKey key, bool ctrl, bool shift, bool alt) {
    if (!ctrl || shift || alt) return; // while locked, the handlers say so
    if (key == GridKey::Insert)
        EinfuegenClick();
    else if (key == GridKey::Delete)
        LoeschenClick();
}

void Editor::EinfuegenClick() {
    if (refusedWhileLocked()) return;
    guarded([&] {
        requireStation(); // the grid has its header row, the new row a record behind it
        GridModel& g = st_.grid;
        if (g.rowCount() - 1 >= kMaxZiele) {
            ui_.message("Ein Standpunkt kann höchstens 50 Zielpunkte haben");
            return;
        }
        history_.record(shownStationOf(st_), "Zielpunkt einfügen");
        g.setRowCount(g.rowCount() + 1);
        // The grid has already grown: from 4 rows to 5, the new target is row 4 and its record
        // PZ[3]. The slot is reset because deleting a target leaves an old record behind the last
        // one.
        st_.PZ[static_cast<std::size_t>(g.rowCount() - 2)] = TZielpunkt{};
        st_.Modified = true;
        st_.userEdited = true;
    });
}

void Editor::LoeschenClick() {
    if (refusedWhileLocked()) return;
    guarded([&] {
        requireStation();
        GridModel& g = st_.grid;
        // The header row and positions outside the grid have no target to delete.
        if (st_.AktRow < 1 || st_.AktRow > g.rowCount() - 1) return;
        // The deletion saves at once: a refused text elsewhere is told before the question.
        refuseRefusedTexts(st_.AktRow);
        const std::string name = gridCellText(st_, st_.AktRow, 0);
        if (!ui_.askDestructive("Zielpunkt " + name + " löschen")) return;
        const std::uint32_t offset = currentOffset(st_); // none selected: nothing is changed
        // Taken back, the station is shown as before the question, the target in its row.
        PendingFileUndo change = prepareFileUndo(
            "Löschen des Zielpunkts " + name + " im Standpunkt " + shownName(st_),
            [&](ByteFile& f) { return replacedBySave(f, offset, g.rowCount() - 2); });
        // Closes the gap and must run before removeRow, as it counts the old rows. Deleting row 2
        // of 4 targets copies PZ[2] to PZ[1] and PZ[3] to PZ[2]; the old PZ[3] stays but no longer
        // belongs to a row.
        for (int r = st_.AktRow + 1; r < g.rowCount(); ++r)
            st_.PZ[static_cast<std::size_t>(r - 2)] = st_.PZ[static_cast<std::size_t>(r - 1)];
        g.removeRow(st_.AktRow);
        // After the last target is deleted the mark moves up one row. If none is left it lands on
        // the header row, where a further deletion does nothing.
        if (st_.AktRow > g.rowCount() - 1) StringGrid1SelectCell(st_.AktCol, g.rowCount() - 1);
        // Without Modified, saveStation would return before writing.
        st_.Modified = true;
        st_.userEdited = true; // until the save below has gone through
        saveStation(&change);
    });
}

void Editor::ToolButton6Click() {
    guarded([&] { saveStation(); });
}

void Editor::ToolButton7Click() {
    if (refusedWhileLocked()) return;
    guarded([&] {
        requireStation();
        if (!ui_.askDestructive("Standpunkt löschen")) return;
        const std::uint32_t offset = currentOffset(st_);
        PendingFileUndo change =
            prepareFileUndo("Löschen des Standpunkts " + shownName(st_), [&](ByteFile& f) {
                // The blocks behind the deleted one move, so the undo needs everything from its
                // offset to the end of the file.
                return std::vector<ByteRange>{{offset, f.size() - offset}};
            });
        FileView view = viewOfStation(st_, offset);
        DeleteStandpunkt(st_.AktFileName, offset, st_.fileStampKnown ? &view : nullptr);
        // The stamp is taken back from the view, so that the program's own deletion is not later
        // mistaken for a change by another program.
        if (st_.fileStampKnown) st_.fileStamp = view.stamp;
        keepFileUndo(std::move(change));
        // Forgotten before the index is rebuilt: if that fails, no station stays on display whose
        // block is gone.
        forgetStation();
        refreshAfterBlocksMoved();
    });
}

// After blocks moved: both indexes anew and the first station shown.
void Editor::refreshAfterBlocksMoved() {
    // The index comes first, because ComboBoxPSSelect takes the offset to read from its selected
    // entry.
    indexStations();
    ComboBoxPSSelect();
    BuildZPIndex(st_.AktFileName, st_.targetIndex);
}

} // namespace kal
