// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Undo and redo: the edits of the station shown step by step, and the last change the editor
// made to the file, written back while nobody changed the file since.
#include "editor/editor.h"

#include "editor/busy_cursor.h"
#include "editor/display_data.h"
#include "io/error.h"
#include "measurement/measurement_file.h"
#include "measurement/station_index.h"

namespace kal {

Editor::PendingFileUndo
Editor::prepareFileUndo(std::string label,
                        const std::function<std::vector<ByteRange>(ByteFile&)>& replaced) {
    PendingFileUndo change;
    change.undo.label = std::move(label);
    // -1 makes undoFileChange select the first station instead of looking for this one.
    change.undo.shownOffset = st_.stationShown ? st_.shownOffset : -1;
    change.undo.shown = shownStationOf(st_);
    change.undo.history = history_;
    // Without a view of the file the bytes read now need not be those the change replaces.
    if (!st_.fileStampKnown) return change;
    std::optional<BeforeImage> image = readBeforeImage(st_.AktFileName, st_.fileStamp, replaced);
    // The before-image was above the limit. imageKept stays false, but the label goes along so
    // that keepFileUndo can name the change.
    if (!image) return change;
    change.undo.image = std::move(*image);
    change.imageKept = true;
    return change;
}

void Editor::keepFileUndo(PendingFileUndo&& change) {
    // An older kept change goes too: its stamp is that of the file before this change, so it could
    // no longer be written back.
    if (!change.imageKept) {
        fileUndo_.reset();
        fileUndoGone_ =
            change.undo.label + " kann nicht zurückgenommen werden" +
            (st_.fileStampKnown ? ": es betrifft mehr als " +
                                      std::to_string(kBeforeImageLimit >> 20) + " MB der Datei"
                                : "");
        return;
    }
    // checkFileUndo and undoFileChange measure the file against this stamp, so it must be taken
    // after the change is complete.
    change.undo.after = st_.fileStamp;
    fileUndo_ = std::move(change.undo);
    fileUndoGone_.clear();
}

void Editor::dropFileUndo(const std::string& why) {
    // With nothing kept, the reason already in fileUndoGone_ stays as it is.
    if (!fileUndo_) return;
    fileUndoGone_ = fileUndo_->label + " kann nicht mehr zurückgenommen werden: " + why;
    fileUndo_.reset();
}

// Opens the file afresh and compares stamps. A file that cannot be read counts like a changed one:
// the kept change is dropped for good, not tried again later.
void Editor::checkFileUndo() {
    if (!fileUndo_) return;
    try {
        MeasurementFile f(st_.AktFileName);
        if (f.stamp() == fileUndo_->after) return;
    } catch (const KaloviraError&) {
        dropFileUndo("die Datei lässt sich nicht mehr lesen");
        return;
    }
    dropFileUndo("die Datei wurde seither von einem anderen Programm geändert");
}

// Follows the order in which undo() works, so the text names what the next undo will take back.
std::string Editor::undoText() const {
    if (history_.canUndo()) return "Rückgängig: " + history_.undoLabel();
    if (fileUndo_) return "Rückgängig: " + fileUndo_->label + " (in der Datei)";
    return "Rückgängig";
}

std::string Editor::redoText() const {
    return history_.canRedo() ? "Wiederholen: " + history_.redoLabel() : "Wiederholen";
}

std::string Editor::fileUndoText() const {
    if (fileUndo_) return "Dateiänderung zurücknehmen: " + fileUndo_->label + " …";
    if (!fileUndoGone_.empty()) return "Dateiänderung zurücknehmen – " + fileUndoGone_;
    return "Dateiänderung zurücknehmen – in dieser Datei hat der Editor noch nichts geändert";
}

void Editor::undo() {
    if (refusedWhileLocked()) return;
    guarded([&] {
        if (history_.canUndo()) {
            // Read before the step is taken, as the history then stands at another step.
            const std::string label = history_.undoLabel();
            showAgain(st_, history_.undo(shownStationOf(st_)));
            status_ = "Zurückgenommen: " + label;
            statusShowsRefused_ = false;
            showRefusedInStatus();
            return;
        }
        if (fileUndo_) {
            undoFileChange();
            return;
        }
        ui_.beep();
        status_ = fileUndoGone_.empty() ? "Nichts zurückzunehmen" : fileUndoGone_;
    });
}

// Does nothing unless the history reports typing in this very cell; otherwise the undo below would
// take back a step that belongs elsewhere.
void Editor::typingCancelled(int row, int col) {
    if (!history_.typingSince({EditPlace::Cell, row, col})) return;
    showAgain(st_, history_.undo(shownStationOf(st_)));
    showRefusedInStatus();
}

// Covers the steps of the station only. A file change taken back is not kept for repeating.
void Editor::redo() {
    if (refusedWhileLocked()) return;
    guarded([&] {
        if (!history_.canRedo()) {
            ui_.beep();
            return;
        }
        const std::string label = history_.redoLabel();
        showAgain(st_, history_.redo(shownStationOf(st_)));
        status_ = "Wiederholt: " + label;
        statusShowsRefused_ = false;
        showRefusedInStatus();
    });
}

void Editor::undoFileChange() {
    if (refusedWhileLocked()) return;
    guarded([&] {
        // Checked before the question, so that nobody is asked about a change that is already
        // lost. The write checks again, since the file may change while the question is open.
        checkFileUndo();
        if (!fileUndo_) {
            ui_.message(fileUndoGone_.empty()
                            ? "Der Editor hat in dieser Datei noch nichts geändert."
                            : fileUndoGone_ + ".");
            return;
        }
        std::string question = fileUndo_->label + " zurücknehmen? Die Datei wird wieder so, "
                                                  "wie sie davor war.";
        if (st_.userEdited)
            question += "\nDie ungespeicherten Änderungen am Standpunkt " +
                        st_.fields[FieldEditPS] + " gehen dabei verloren.";
        if (!ui_.ask(question)) return;
        FileUndo taken = std::move(*fileUndo_);
        fileUndo_.reset();
        BusyCursor busy(ui_);
        FileView view;
        // The stamp kept with the change, not the present st_.fileStamp: the image fits only the
        // file as that change left it.
        view.stamp = taken.after;
        try {
            writeBeforeImage(st_.AktFileName, taken.image, view,
                             taken.protocolNote.empty() ? nullptr : &taken.protocolNote);
        } catch (const FileChangedError&) {
            // Not put back into fileUndo_, unlike below: the stamp no longer fits, so a second try
            // would be refused as well.
            fileUndoGone_ = taken.label + " kann nicht mehr zurückgenommen werden: die Datei "
                                          "wurde seither von einem anderen Programm geändert";
            throw;
        } catch (...) {
            fileUndo_ = std::move(taken); // nothing was changed: it can still be taken back
            throw;
        }
        fileUndoGone_ = taken.label + " ist schon zurückgenommen";
        // The file is again as it was before the change: so are both indexes, and the
        // station shown then is shown again as it was, unsaved edits and their steps included.
        forgetStation();
        // Must come before findOffset: shownOffset is a place in the file as it was before the
        // change, and only the index read from the restored file has it.
        indexStations();
        const int entry =
            taken.shownOffset >= 0
                ? st_.stationIndex.findOffset(static_cast<std::uint32_t>(taken.shownOffset))
                : -1;
        st_.stationIndex.select(entry >= 0 ? entry : 0);
        ComboBoxPSSelect();
        // The kept texts and steps belong to that one station. If the first station was selected
        // in its place, they must not be laid over it.
        if (entry >= 0 && st_.stationShown) {
            showAgain(st_, taken.shown);
            history_ = std::move(taken.history);
        }
        BuildZPIndex(st_.AktFileName, st_.targetIndex);
        status_ = "Zurückgenommen: " + taken.label;
        busy.end();
    });
}

} // namespace kal
