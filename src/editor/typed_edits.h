// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The user's unsaved edits of the station shown, found as the difference between the station
// as it was read and as it is now, so that they can be put onto the same station once the
// file has been read again after another program changed it.
#include "editor/edit_history.h"

#include <string>
#include <vector>

namespace kal {

struct TypedEdit {
    StationField field = FieldComboPS; // a station field, when `row` is 0
    int row = 0;                       // a grid row (1 and up)
    int col = -1;                      // its column; -1: the whole row was inserted
    std::string what;                  // "Druck", "DI, Zielpunkt 1003"
    std::string typed;                 // what the user typed, or sees
};

std::vector<TypedEdit> typedEditsOf(const ShownStation& asRead, const ShownStation& edited);

struct ReappliedEdits {
    std::vector<std::string> applied;    // what, one each
    std::vector<std::string> notApplied; // what and what the user typed, one each
};

// Puts the edits onto the station shown in `st`, read again: an edit goes where the file
// still holds what it held when the user typed (the same target by name in the same row),
// otherwise it is only listed.
ReappliedEdits reapplyEdits(const std::vector<TypedEdit>& edits, const ShownStation& asRead,
                            const ShownStation& edited, EditorState& st);

// The edits as lines "what: typed", for a message when they cannot be put back at all.
std::vector<std::string> editLines(const std::vector<TypedEdit>& edits);

} // namespace kal
