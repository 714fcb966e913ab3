// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Start-up, opening a file and moving between stations.
#include "editor/editor.h"

#include "editor/busy_cursor.h"
#include "editor/display_data.h"
#include "editor/station_reading.h"
#include "editor/station_saving.h"
#include "editor/typed_edits.h"
#include "io/error.h"
#include "measurement/safe_change.h"
#include "measurement/station_index.h"
#include "services/settings.h"
#include "text/number_format.h"

#include <algorithm>
#include <new>

namespace kal {

// iVersion counts hundredths, so 250 stands for version 2.5.
std::string versionCaption(std::uint32_t iVersion) {
    return "KALOVIRAEdit Ver. " + formatFixed(iVersion / 100.0, 5, 2);
}

// The message of a failure of a system call or of a damaged file, with the file it concerns.
std::string withFileNamed(const KaloviraError& e, const std::string& handlerPath) {
    std::string text = e.what();
    // The file named by the exception comes first; handlerPath is only the fallback.
    const std::string& path = e.file().empty() ? handlerPath : e.file();
    const bool aboutAFile = e.kind() == ErrorKind::InputOutput ||
                            e.kind() == ErrorKind::DamagedFile || !e.file().empty();
    // The path is left out when the message already contains it, so that it is not shown twice.
    if (!aboutAFile || path.empty() || text.find(path) != std::string::npos) return text;
    return text + "\nDatei: " + path;
}

Editor::Editor(UserInterface& ui, std::string iniPath) : ui_(ui), iniPath_(std::move(iniPath)) {
    // A journal settled on opening (a change cut short undone, or one set aside) is told.
    setJournalNoticeHandler([this](const std::string& text) { ui_.message(text); });
}

Editor::~Editor() {
    // The handler captures this and is held outside the editor; left in place, a later notice
    // would call a destroyed object.
    setJournalNoticeHandler({});
}

bool Editor::enabled(ToolButton b) const {
    switch (b) {
    case ToolButton::ExportBeb:
    case ToolButton::ExportGama:
    case ToolButton::ConvertVersion1:
    case ToolButton::SaveStation:
    case ToolButton::DeleteStation:
    case ToolButton::FirstStation:
    case ToolButton::NextStation:
    case ToolButton::PreviousStation:
    case ToolButton::LastStation:
    case ToolButton::KnobCorrection:
        return fileButtons_;
    case ToolButton::Undo: // also to open its menu, which says why nothing can be taken back
        return fileButtons_ || canUndo();
    case ToolButton::Redo:
        return canRedo();
    default:
        return true;
    }
}

// Runs an action of the user interface and turns the exceptions caught below into a message, so
// that handlers can simply throw. file names the file concerned when it is not the open one. A
// file changed by another program also leads to the offer to read it again.
void Editor::guarded(const std::function<void()>& body, const std::string& file) {
    std::string failure;
    bool fileChanged = false;
    try {
        body();
        return;
    } catch (const FileChangedError& e) {
        failure = e.what();
        fileChanged = true;
    } catch (const KaloviraError& e) {
        failure = withFileNamed(e, file.empty() ? st_.AktFileName : file);
    } catch (const std::bad_alloc&) {
        failure = "Zu wenig Arbeitsspeicher";
    } catch (const std::exception& e) { // KaloviraError carries the German message
        failure = e.what();
    }
    ui_.progress(0, 0, true);
    ui_.error(failure);
    if (!fileChanged) return;
    // The undo steps hold bytes of the file as it was; written into the changed file they would
    // overwrite the other program's work.
    dropFileUndo("die Datei wurde seither von einem anderen Programm geändert");
    const bool edits = st_.userEdited && st_.stationShown;
    std::string question = "Datei " + st_.AktFileName + " neu einlesen?";
    if (edits)
        question += "\nIhre ungespeicherten Änderungen am Standpunkt " + st_.fields[FieldEditPS] +
                    " werden danach wieder eingetragen, wo die Datei an derselben Stelle "
                    "unverändert ist; die übrigen werden genannt.";
    if (!ui_.ask(question)) return;
    // This runs outside the first try block and needs its own. A further failure is only shown,
    // without asking again, so the question cannot repeat endlessly.
    try {
        readFileAgain(edits);
    } catch (const std::exception& e) {
        ui_.error(e.what());
    }
}

void Editor::takeFile(const std::string& path) {
    st_.AktFileName = path;
    forgetStation();
    // -1 tells readFileAgain that no station of this file has been read yet.
    st_.shownOffset = -1;
    st_.fileStampKnown = false;
    fileUndo_.reset();
    fileUndoGone_.clear();
    panel_ = ResultsPanel{}; // the results of the file before belong to it
}

void Editor::indexStations() {
    // Cleared first, so that after a failure a nonzero inode shows that BuildPIndex got as far as
    // filling the stamp.
    st_.fileStamp = {};
    try {
        BuildPIndex(st_.AktFileName, st_.stationIndex, &st_.fileStamp);
    } catch (...) {
        // The entries before a damaged link still stand for this file.
        st_.fileStampKnown = st_.fileStamp.inode != 0;
        throw;
    }
    st_.fileStampKnown = true;
}

// Reads the file after another program changed it, finds the shown station again and, with
// keepEdits, enters the user's edits once more. The edits and the station's name and place must be
// gathered before forgetStation, which clears the display and asRead_.
void Editor::readFileAgain(bool keepEdits) {
    // The user's edits, as what differs from the station as it was read.
    const ShownStation asRead = asRead_;
    const ShownStation edited = shownStationOf(st_);
    const std::vector<TypedEdit> edits =
        keepEdits ? typedEditsOf(asRead, edited) : std::vector<TypedEdit>{};
    const std::string editedName = edited.fields[FieldEditPS];
    // The station shown: its name and which occupation of that name it is, in file order.
    const bool hadStation = st_.shownOffset >= 0;
    const std::string name(fieldText(st_.shownName));
    int occurrence = 0;
    // Offsets may have shifted, so the station is remembered by name and rank. If the name stands
    // at 500, 900 and 1300 and 900 is shown, occurrence is 1; if the file now has it at 540 and
    // 940, the one at 940 is taken.
    for (const IndexEntry& e : st_.stationIndex.entries())
        if (hadStation && e.text == name && e.offset < st_.shownOffset) ++occurrence;
    forgetStation();
    indexStations();
    int found = -1;
    if (hadStation) {
        std::vector<std::uint32_t> offsets;
        for (const IndexEntry& e : st_.stationIndex.entries())
            if (e.text == name) offsets.push_back(e.offset);
        // The index may be sorted by something other than file order, but occurrence counts in
        // file order.
        std::sort(offsets.begin(), offsets.end());
        // With fewer occupations of that name than before, found stays -1 and the first entry is
        // shown instead.
        if (occurrence < static_cast<int>(offsets.size()))
            found = st_.stationIndex.findOffset(offsets[static_cast<std::size_t>(occurrence)]);
    }
    st_.stationIndex.select(found >= 0 ? found : 0);
    ComboBoxPSSelect();
    BuildZPIndex(st_.AktFileName, st_.targetIndex);
    if (edits.empty()) return;
    // The station now on display is then another one, so the edits are only listed and not entered
    // into it.
    if (found < 0 || !st_.stationShown) {
        std::string text = "Der Standpunkt " + editedName +
                           " ist in der neu eingelesenen Datei nicht mehr zu finden; Ihre "
                           "Änderungen wurden nicht eingetragen:";
        for (const std::string& line : editLines(edits))
            text += "\n" + line;
        ui_.message(text);
        return;
    }
    // Reading the station has emptied the history, so the edits entered again become one single
    // undo step, recorded only if at least one was applied.
    ShownStation before = shownStationOf(st_);
    const ReappliedEdits result = reapplyEdits(edits, asRead, edited, st_);
    if (!result.applied.empty())
        history_.record(std::move(before), "Wiedereintragen der Änderungen");
    std::string text = "Die Datei wurde neu eingelesen.";
    if (!result.applied.empty()) {
        text += " Ihre Änderungen am Standpunkt " + editedName +
                " sind wieder eingetragen und noch nicht gespeichert:";
        for (const std::string& what : result.applied)
            text += "\n  " + what;
    }
    if (!result.notApplied.empty()) {
        text += "\nNicht wieder eingetragen, weil die Datei dort inzwischen anderes enthält "
                "(Ihre Eingabe steht dabei):";
        for (const std::string& line : result.notApplied)
            text += "\n  " + line;
    }
    ui_.message(text);
    showRefusedInStatus();
}

void Editor::showStationAt(std::uint32_t offset) {
    try {
        // A read that breaks off may leave the record half filled; it is forgotten so that it can
        // be neither shown nor saved.
        LiesStandpunkt(st_, offset);
    } catch (...) {
        forgetStation();
        throw;
    }
    followDisplayedCell();
    stationRead();
    setStatusPosition();
}

// Starts afresh from the station as the file holds it: earlier undo steps no longer fit, and
// asRead_ becomes the state from which readFileAgain works out the user's edits.
void Editor::stationRead() {
    history_.clear();
    asRead_ = shownStationOf(st_);
    statusShowsRefused_ = false;
}

void Editor::rereadShownStation() {
    // Remembered first, because showing the station moves the current cell to the first target. It
    // is restored below only if the row still exists and is not a header row.
    const int row = st_.grid.currentRow(), col = st_.grid.currentCol();
    int sel = st_.stationIndex.selected();
    if (sel < 0) {
        forgetStation();
        return;
    }
    showStationAt(st_.stationIndex.at(sel).offset);
    if (row >= st_.grid.fixedRows() && row < st_.grid.rowCount()) StringGrid1SelectCell(col, row);
}

// Leaves the editor without a station; the file name and the indexes stay. Since the status is set
// here too, a caller that wants another text must set it afterwards.
void Editor::forgetStation() {
    st_.stationShown = false;
    st_.Modified = false;
    st_.userEdited = false;
    ClearDisplay(st_);
    history_.clear();
    asRead_ = ShownStation{};
    statusShowsRefused_ = false;
    status_ = kNoStationShown;
}

void Editor::FormActivate() {
    st_.iVersion = kProgramVersion;
    // Editing starts locked until the user presses the button handled by ToolButton5Click.
    st_.DataLocked = true;
    st_.Modified = false;
    caption_ = versionCaption(st_.iVersion);
    limits_ = ReadIniFile(iniPath_);
    recentFiles_ = ReadRecentFiles(iniPath_);
}

void Editor::setStatusPosition() {
    // The selection counts from 0, so entry 0 of 12 is shown as 1 of 12.
    status_ = "Standpunkt " + std::to_string(st_.stationIndex.selected() + 1) + " von " +
              std::to_string(st_.stationIndex.count());
}

void Editor::ComboBoxPSSelect() {
    int sel = st_.stationIndex.selected();
    // With nothing selected the display stays as it is; callers that need it empty call
    // forgetStation first.
    if (sel < 0) return;
    showStationAt(st_.stationIndex.at(sel).offset);
}

// The display puts the grid's current cell on the first target; the target that deleting
// and the knob correction act on is the one the user sees marked.
void Editor::followDisplayedCell() {
    StringGrid1SelectCell(st_.grid.currentCol(), st_.grid.currentRow());
}

void Editor::selectAndRead(int entry) {
    guarded([&] {
        if (st_.stationIndex.empty()) return;
        // Asked before select, because saveStation finds its block through the selected entry:
        // selecting first would write the edited station over the block of the new one. On cancel
        // the selection is still the old one.
        if (!mayLeaveStation(false)) return;
        st_.stationIndex.select(entry);
        ComboBoxPSSelect();
    });
}

void Editor::chooseStation(int entry) {
    selectAndRead(entry);
}

void Editor::ComboBoxZPSelect(int entry) {
    guarded([&] {
        // The entry comes from the control and can be negative or past the end, for instance when
        // nothing is chosen.
        if (entry < 0 || entry >= st_.targetIndex.count()) return;
        if (!mayLeaveStation(false)) return;
        st_.targetIndex.select(entry);
        showStationAt(st_.targetIndex.at(entry).offset);
    });
}

void Editor::ToolButton8Click() {
    selectAndRead(0);
}
void Editor::ToolButton11Click() {
    // An empty index gives -1 here, but selectAndRead returns before using it.
    selectAndRead(st_.stationIndex.count() - 1);
}

void Editor::ToolButton9Click() {
    guarded([&] {
        if (st_.stationIndex.empty()) return;
        if (!mayLeaveStation(false)) return;
        int sel = st_.stationIndex.selected();
        // With nothing selected, -1 moves on to entry 0.
        if (sel < st_.stationIndex.count() - 1) {
            st_.stationIndex.select(sel + 1);
        } else {
            ui_.beep();
            ui_.message("Letzter Standpunkt");
        }
        // Also read at the last station: after the answer no, mayLeaveStation(false) has not
        // restored the display, and this reading drops the edits.
        ComboBoxPSSelect();
    });
}

void Editor::ToolButton10Click() {
    guarded([&] {
        if (st_.stationIndex.empty()) return;
        if (!mayLeaveStation(false)) return;
        int sel = st_.stationIndex.selected();
        // Covers the first entry and no selection alike; with no selection ComboBoxPSSelect then
        // reads nothing.
        if (sel <= 0) {
            ui_.beep();
            ui_.message("Erster Standpunkt");
        } else {
            st_.stationIndex.select(sel - 1);
        }
        ComboBoxPSSelect();
    });
}

void Editor::Button1Click() {
    guarded([&] {
        // Both directions end on the first entry, so the shown station is left either way and its
        // edits are settled first.
        if (!mayLeaveStation(false)) return;
        if (st_.stationIndex.sorted()) {
            st_.stationIndex.setSorted(false);
            // Going back to the unsorted order reads the index anew from the file, which needs an
            // open file.
            if (!st_.AktFileName.empty()) {
                forgetStation(); // the rebuilt index no longer selects it
                indexStations();
            }
        } else {
            st_.stationIndex.setSorted(true);
        }
        // After either change an entry number means another station, so the selection starts again
        // at the first.
        st_.stationIndex.select(0);
        ComboBoxPSSelect();
    });
}

} // namespace kal
