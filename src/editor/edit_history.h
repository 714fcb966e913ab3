// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Undo and redo of the edits of the station shown, before it is saved: each step keeps the
// station as it was before the edit. Keystrokes into one field or cell make one step. A save
// or any reading of a station starts a new history.
#include "editor/editor_state.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kal {

// Everything of the station shown that an edit can change.
struct ShownStation {
    TStandpunkt PS{};
    TZielpunkte PZ{};
    int rows = 0;
    int fixedRows = 0;
    std::array<std::string, StationFieldCount> fields{};
    std::array<std::string, StationFieldCount> fieldProblems{};
    GridModel::RefusedCells refusedCells;
    bool Modified = false;
    bool userEdited = false;
    int AktRow = 0;
    int AktCol = 0;
};

ShownStation shownStationOf(const EditorState& st);
// Puts the station back as it was kept; the grid keeps its column widths.
void showAgain(EditorState& st, const ShownStation& shown);

// Where an edit typed: a station field or a grid cell. Keystrokes at the same place join one
// step until the typing there ends.
struct EditPlace {
    enum Kind { None, Field, Cell } kind = None;
    int row = -1; // the field for a station field
    int col = -1;
    bool operator==(const EditPlace&) const = default;
};

// Steps kept; the oldest go beyond it.
inline constexpr std::size_t kEditHistorySteps = 200;

class EditHistory {
  public:
    // An edit is about to change the station, which was `before`; `label` says what it does
    // ("Eingabe Druck"). A keystroke at the place typed into last joins that step.
    void record(ShownStation before, std::string label, EditPlace place = {});
    // The typing at a place ended: the next keystroke there begins a step of its own.
    void endTyping() { typing_ = {}; }
    // The station as it was before the typing at `place` began, when that typing goes on.
    const ShownStation* typingSince(EditPlace place) const;

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    const std::string& undoLabel() const;
    const std::string& redoLabel() const;
    // One step back (forward): `now` is kept for the way back; returns the station to show.
    ShownStation undo(ShownStation now);
    ShownStation redo(ShownStation now);
    void clear();

  private:
    struct Step {
        ShownStation station;
        std::string label;
    };
    std::vector<Step> undo_, redo_;
    EditPlace typing_;
};

} // namespace kal
