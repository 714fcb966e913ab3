// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include "editor/editor_state.h"
#include "measurement/safe_change.h"

#include <cstdint>

namespace kal {

inline constexpr const char* kStandpunktGespeichert = "Standpunkt gespeichert";

// Writes PS and the first (grid.rowCount() - 1) targets of PZ as the station at iStart; does
// nothing when Modified is false. When the number of targets changed, the block goes to the
// end of the file and the station index follows: the station's entry gets its new offset,
// the entries behind its old place move with their blocks. A changed name replaces the
// entry (at its alphabetical place in sorted mode), selected. Leaves Modified and userEdited
// false. Returns whether the block moved. On a failure it throws; the file, the index and
// the flags stay as they were.
bool SchreibKalovira(EditorState& st, std::uint32_t iStart);

// What the editor has seen of its file, with the block at `offset` (-1: none) holding the
// station shown; for the checks before a change.
FileView viewOfStation(const EditorState& st, std::int64_t offset);

} // namespace kal
