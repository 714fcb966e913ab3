// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include "editor/editor_state.h"
#include "services/station_texts.h"

namespace kal {

// Puts PS into the station field texts and shapes the grid for PZ (its cells are made from
// the records). Completes missing height differences from slope distance and zenith distance,
// which sets Modified.
void DisplayData(EditorState& st);

// Shows no station: empty fields, an empty grid.
void ClearDisplay(EditorState& st);

// What the grid shows in a cell: the headers in row 0; in a target row a text refused as
// typed, else the target's field as formatted.
std::string gridCellText(const EditorState& st, int row, int col);
GridModel::Row gridRowTexts(const EditorState& st, int row);

// Why a cell or a station field is marked, empty when it is not: a typed text that is no value
// of it, or a value in the file that is no finite number.
std::string gridCellProblem(const EditorState& st, int row, int col);
std::string stationFieldProblem(const EditorState& st, StationField field);

} // namespace kal
