// Editing stations and targets: the lock, field and cell edits, inserting and deleting
// targets, saving and deleting stations.
#include "editor/editor.h"

#include "editor/grid_columns.h"
#include "editor/station_saving.h"
#include "io/error.h"
#include "measurement/station_delete.h"
#include "measurement/station_index.h"
#include "text/cp1252.h"
#include "text/number_format.h"

namespace kal {

namespace {

// Offset of the selected station index entry: the block that saving and deleting act on.
std::uint32_t currentOffset(const EditorState& st) {
    int sel = st.stationIndex.selected();
    if (sel < 0) throw KaloviraError("Kein Standpunkt ausgewählt");
    return st.stationIndex.at(sel).offset;
}

template <std::size_t N> void storeText(TextField<N>& field, const std::string& utf8) {
    setFieldText(field, utf8ToCp1252(utf8)); // characters the file cannot hold become '?'
}

} // namespace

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

void Editor::saveStation() {
    requireStation();
    if (!st_.Modified) return;
    // A block that moved is read from its new place, so that what is shown is what the
    // file holds (face means, a fixed header row, the texts formatted).
    if (SchreibKalovira(st_, currentOffset(st_))) rereadShownStation();
    status_ = kStandpunktGespeichert;
    BuildZPIndex(st_.AktFileName, st_.targetIndex);
}

bool Editor::FormCloseQuery() {
    bool mayClose = false;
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
    st_.DataLocked = !pressed;
}

void Editor::stationFieldEdited(StationField field, const std::string& text) {
    st_.fields[field] = text;
    if (st_.DataLocked || !st_.stationShown) return;
    TStandpunkt& ps = st_.PS;
    switch (field) {
    case FieldEditPS:
        storeText(ps.sNR, text);
        break;
    case FieldEditPSCode:
        ps.iCode = parseIntegerOrZero(text);
        break;
    case FieldEditPSDruck:
        ps.dLuftDruck = parseNumberOrZero(text);
        break;
    case FieldEditPSTemp:
        ps.dTemperatur = parseNumberOrZero(text);
        break;
    case FieldEditFernrohr:
        ps.dFernrohr = parseNumberOrZero(text);
        break;
    case FieldEditEDM:
        ps.dEDM = parseNumberOrZero(text);
        break;
    case FieldEditPSBem:
        storeText(ps.sBem, text);
        break;
    default:
        return; // date, time and the combo box are not edits of the station
    }
    st_.Modified = true;
    st_.userEdited = true;
}

void Editor::StringGrid1SetEditText(int col, int row, const std::string& value) {
    if (row < 0 || row >= st_.grid.rowCount() || col < 0 || col >= GridModel::kColumns) return;
    st_.grid.setCell(row, col, value);
    if (row < 1 || st_.DataLocked || !st_.stationShown) return;
    if (!storeTypedText(gridColumn(col), st_.PZ[static_cast<std::size_t>(row - 1)], value)) return;
    st_.Modified = true;
    st_.userEdited = true;
}

void Editor::StringGrid1SelectCell(int col, int row) {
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
        g.setRowCount(g.rowCount() + 1);
        g.clearRow(g.rowCount() - 1);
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
        if (st_.AktRow < 1 || st_.AktRow > g.rowCount() - 1) return;
        if (!ui_.askDestructive("Zielpunkt " + g.cell(st_.AktRow, 0) + " löschen")) return;
        currentOffset(st_); // no station selected: nothing is changed
        for (int r = st_.AktRow + 1; r < g.rowCount(); ++r) {
            g.row(r - 1) = g.row(r);
            st_.PZ[static_cast<std::size_t>(r - 2)] = st_.PZ[static_cast<std::size_t>(r - 1)];
        }
        g.setRowCount(g.rowCount() - 1);
        if (st_.AktRow > g.rowCount() - 1) StringGrid1SelectCell(st_.AktCol, g.rowCount() - 1);
        st_.Modified = true;
        st_.userEdited = true; // until the save below has gone through
        saveStation();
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
        FileView view = viewOfStation(st_, offset);
        DeleteStandpunkt(st_.AktFileName, offset, st_.fileStampKnown ? &view : nullptr);
        forgetStation();
        refreshAfterBlocksMoved();
    });
}

// After blocks moved: both indexes anew and the first station shown.
void Editor::refreshAfterBlocksMoved() {
    indexStations();
    ComboBoxPSSelect();
    BuildZPIndex(st_.AktFileName, st_.targetIndex);
}

} // namespace kal
