// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The main window's operations (TForm1's handlers) on the editor state, without a toolkit.
// Every handler catches the failures of its operation once, restores the cursor and shows
// the message; the state stays usable afterwards.
#include "computations/limits.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/file_undo.h"
#include "editor/user_interface.h"
#include "measurement/safe_change.h"
#include "measurement/verify.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kal {

// Filter of the file-open dialog for measurement files.
inline constexpr const char* kBinFilter = "KALOVIRA Binärdatei|*.BIN";

// Why saving and changing targets are refused while no station is read completely.
inline constexpr const char* kNoStationShown = "Kein Standpunkt geladen";

// Why deleting, inserting and the board height correction are refused while locked.
inline constexpr const char* kEditingLocked =
    "Die Daten sind gesperrt. Zum Bearbeiten erst mit dem Schloss entsperren.";

// Said when append is asked for before a file is open.
inline constexpr const char* kNoFileToAppendTo =
    "Keine Messdatei geöffnet – bitte zuerst die Datei öffnen, an die angehängt werden soll";

// The question when a file of the old format is opened.
inline constexpr const char* kConvertOnOpening =
    "Die Datei hat das Format Ver. 1. Jetzt in Ver. 2 umwandeln?";

// Said after a data check that found nothing.
inline constexpr const char* kNoDifferencesFound =
    "Keine Unterschiede über den Grenzwerten gefunden";

// The toolbar's buttons by what they do; the comment names the window's control.
enum class ToolButton {
    Open,            // ToolButton1
    ExportBeb,       // ToolButton2
    ExportGama,      // "Gama-Datei erzeugen", beside the BEB export
    ConvertVersion1, // ToolButton3, hidden
    Quit,            // ToolButton4
    Lock,            // ToolButton5
    SaveStation,     // ToolButton6
    DeleteStation,   // ToolButton7
    FirstStation,    // ToolButton8
    NextStation,     // ToolButton9
    PreviousStation, // ToolButton10
    LastStation,     // ToolButton11
    KnobCorrection,  // ToolButton12
    Help,            // ToolButton13
    DataCheck,       // ToolButton19
    AppendFile,      // ToolButton20
    Parameters,      // ToolButton21
    Undo,            // "Rückgängig", beside the lock
    Redo,            // "Wiederholen"
};

// The results panel GroupBox3 with Memo1.
struct ResultsPanel {
    std::string caption = "Tafelhöhenkorrektur";
    bool visible = false;
    std::vector<std::string> lines; // UTF-8
    bool wantsFocus = false;
    // Below the lines: how many there are in all when not all are shown, or that the check
    // was cancelled.
    std::string note;
    bool canSaveAll = false; // the complete list can be written to a text file
};

// At most this many result lines are kept for the panel.
inline constexpr std::size_t kPanelLineLimit = 100000;

// The four fields of the parameters window, in the order Horizontal, Vertikal, Distanz, Delta H.
enum LimitField { LimitHz, LimitZD, LimitDI, LimitDH, LimitFieldCount };

enum class GridKey { Insert, Delete, Other };

class Editor {
  public:
    Editor(UserInterface& ui, std::string iniPath);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    EditorState& state() { return st_; }
    const EditorState& state() const { return st_; }
    Limits& limits() { return limits_; }
    const std::string& settingsPath() const { return iniPath_; } // KALOVIRAinBEB.INI
    const std::string& caption() const { return caption_; }
    const std::string& statusText() const { return status_; }
    const ResultsPanel& panel() const { return panel_; }
    bool fileButtonsEnabled() const { return fileButtons_; }
    bool enabled(ToolButton b) const;
    bool closeRequested() const { return closeRequested_; }
    // The user's own edits of the station shown are not saved yet (the title marks them).
    bool hasUnsavedEdits() const { return st_.userEdited; }

    // Start-up and opening (toolbar, station index, navigation, sorting).
    void FormActivate();     // window shown: lock on, limits read from the settings file
    void ToolButton1Click(); // open a measurement file, build both indexes, show station 1
    // Opens the file at `path` as the open button does after its dialog (a file given on the
    // command line, dropped on the window or chosen from the recent files).
    void openFile(const std::string& path);
    // The files opened last, newest first.
    const std::vector<std::string>& recentFiles() const { return recentFiles_; }
    void ComboBoxPSSelect();          // read and show the station selected in Standpunktwahl
    void chooseStation(int entry);    // the user picked an entry of ComboBoxPS
    void ComboBoxZPSelect(int entry); // Zielpunktwahl: show the station that observed it
    void ToolButton8Click();          // first station
    void ToolButton9Click();          // next station
    void ToolButton10Click();         // previous station
    void ToolButton11Click();         // last station
    void Button1Click();              // "S": station list sorted by name or in file order
    void ToolButton4Click() { closeRequested_ = true; } // end the program
    // The main window is about to close: unsaved edits are settled as the user says. False
    // keeps the window open (and withdraws a close request).
    bool FormCloseQuery();

    // Editing.
    void ToolButton5Click(bool pressed); // padlock: unlock (pressed) or lock editing
    void stationFieldEdited(StationField field, const std::string& text); // a station field typed
    void StringGrid1SetEditText(int col, int row, const std::string& value); // a cell typed
    void StringGrid1SelectCell(int col, int row);                        // the current cell moved
    void StringGrid1KeyUp(GridKey key, bool ctrl, bool shift, bool alt); // Ctrl+Insert/Delete
    void EinfuegenClick();   // insert an empty target at the end of the grid
    void LoeschenClick();    // delete the target of the current row (after a question), save
    void ToolButton6Click(); // save the station shown
    void ToolButton7Click(); // delete the station shown (after a question)
    // The typing into a station field or a cell ended (it lost the focus, its editor closed):
    // the next keystroke there is an undo step of its own.
    void typingEnded() { history_.endTyping(); }
    // The typing into a cell was cancelled (Escape in its editor): the cell gets back what it
    // held before that typing.
    void typingCancelled(int row, int col);

    // Undo and redo. Undo takes back the edits of the station shown one by one; with none left
    // it offers to take back the last change the editor made to the file.
    void undo();
    void redo();
    bool canUndo() const { return history_.canUndo() || fileUndo_.has_value(); }
    bool canRedo() const { return history_.canRedo(); }
    // What Ctrl+Z and Ctrl+Y would do, for the menu and the tool tips.
    std::string undoText() const;
    std::string redoText() const;
    // Writes back what the file held before the editor's last change to it (save, delete
    // target, delete station, knob correction, append), after a question; refused once
    // another program changed the file since.
    void undoFileChange();
    bool canUndoFileChange() const { return fileUndo_.has_value(); }
    // What can be taken back of the file, or why nothing can.
    std::string fileUndoText() const;
    // Looks whether the file was changed since the editor's change: then it cannot be taken
    // back any more.
    void checkFileUndo();

    // Commands on the whole file.
    void ToolButton2Click();  // BEB export of the whole file
    void exportGamaFile();    // the whole file as a gama-local input file NAME.xml beside it
    void ToolButton19Click(); // measurement data check
    void ToolButton12Click(); // board height correction
    void ToolButton20Click(); // append a file
    void ToolButton3Click();  // version-1 conversion (hidden button)

    // Results panel.
    void hideResultsPanel(); // Escape in the results panel
    void panelFocusTaken() { panel_.wantsFocus = false; }
    // Runs the data check again and writes every line to a text file (Windows-1252, CR LF).
    void saveCheckList(const std::string& path);

    // Parameters window (TForm2).
    void ToolButton21Click();  // reloads the limits; the front end then shows the window
    void ParamsFormActivate(); // parameters window shown: the limits into its fields
    const std::string& limitText(LimitField f) const { return limitTexts_[f]; }
    void limitEdited(LimitField f, const std::string& text); // a limit typed
    void ParamsFormClose(); // parameters window closed by the user: limits written

  private:
    // Runs one handler: a failure ends it with the message; the cursor comes back. A file
    // error names the file: `file`, or the open file when none is given.
    void guarded(const std::function<void()>& body, const std::string& file = {});
    // Opening, once the path is known: a version-1 file is offered for conversion first, a
    // damaged one is reported and shown as far as it can be read.
    void openChosenFile(std::string path);
    // The conversion asked for on opening: the path of the converted file, empty if none.
    std::string convertOnOpening(const std::string& path);
    // Tells the file's damage, as the check of the whole file found it, before what can be
    // shown is shown. False when the file is sound.
    bool reportDamage(const VerifyReport& report);
    void rememberRecentFile(const std::string& path);
    // The folder the file dialogs start in: that of the file opened last.
    std::string startFolder() const;

    // Before the station shown is left or read again: the user's unsaved edits are saved
    // (Ja), dropped (Nein) or kept by staying (Abbrechen, false). On Nein the station is read
    // again at once unless the caller reads or forgets it anyway.
    bool mayLeaveStation(bool rereadOnNo);
    // The file at `path` becomes the editor's file; nothing of the one before is shown.
    void takeFile(const std::string& path);
    // Builds the station index and remembers the file as it was read.
    void indexStations();
    // After another program changed the file: read it again and show the station that was
    // shown (the same name and occupation) where it can still be found; `keepEdits` puts the
    // user's unsaved edits onto it again.
    void readFileAgain(bool keepEdits);
    // While editing is locked: says so, true.
    bool refusedWhileLocked();
    // Saving and changing targets need a station read completely.
    void requireStation() const;
    // Saves the station shown when modified; a block that moved is read from its new place.
    // `change` describes it for taking it back (a save of its own when not given).
    struct PendingFileUndo {
        FileUndo undo;
        bool imageKept = false; // false: the change cannot be taken back (too large, not known)
    };
    void saveStation(PendingFileUndo* change = nullptr);
    // Refuses (throws) while a field or cell holds a typed text that is no value, naming it;
    // a row about to go is left out.
    void refuseRefusedTexts(int exceptRow = -1) const;
    // The first refused text, with where it is; empty when there is none.
    std::string firstRefusedText() const;
    // The status line names a refused text while there is one.
    void showRefusedInStatus();
    // Before a change of the file: what it replaces and what the window shows, so that it
    // can be taken back. `replaced` names the stretches (none: only what is appended).
    PendingFileUndo
    prepareFileUndo(std::string label,
                    const std::function<std::vector<ByteRange>(ByteFile&)>& replaced);
    // After the change went through: it is the one that can be taken back.
    void keepFileUndo(PendingFileUndo&& change);
    void dropFileUndo(const std::string& why);
    // The station shown was read: its history starts anew.
    void stationRead();
    // Reads and shows the station at offset; a failed read leaves no station shown.
    void showStationAt(std::uint32_t offset);
    // Reads the station shown again from the file, keeping the grid's current cell.
    void rereadShownStation();
    // PS and PZ no longer stand for a station of the file: nothing shown, nothing to save.
    void forgetStation();
    void setStatusPosition();
    void followDisplayedCell();
    void selectAndRead(int entry);
    void refreshAfterBlocksMoved();
    void setLimitText(LimitField f, const std::string& text);
    double& limitOf(LimitField f);
    void showPanelLines(const std::string& caption, const std::vector<std::string>& cp1252Lines);

    UserInterface& ui_;
    std::string iniPath_;
    EditorState st_;
    Limits limits_;
    std::string caption_ = "KALOVIRA Editor Ver. 1.01";
    std::string status_;
    ResultsPanel panel_;
    bool fileButtons_ = false;
    bool closeRequested_ = false;
    std::array<std::string, LimitFieldCount> limitTexts_{};
    std::vector<std::string> recentFiles_;
    bool statusShowsRefused_ = false;
    EditHistory history_;
    ShownStation asRead_; // the station shown as it was read: the user's edits are the rest
    std::optional<FileUndo> fileUndo_;
    std::string fileUndoGone_; // why nothing of the file can be taken back
};

// "KALOVIRAEdit Ver. %5.2f"
std::string versionCaption(std::uint32_t iVersion);

class KaloviraError;
// The message of a failure of a system call or of a damaged file, with the file it concerns
// on a line of its own (unless the message names it already).
std::string withFileNamed(const KaloviraError& e, const std::string& path);

} // namespace kal
