#pragma once
#include "editor/editor_state.h"

namespace kal {

// What the window shows for a number that is no finite value (a damaged file): never a number.
inline constexpr const char* kNotFiniteText = "ungültig";

// Puts PS into the station field texts and shapes the grid for PZ (its cells are made from
// the records). Completes missing height differences from slope distance and zenith distance,
// which sets Modified.
void DisplayData(EditorState& st);

// Shows no station: empty fields, an empty grid.
void ClearDisplay(EditorState& st);

// Completes a missing height difference from the slope distance and the zenith distance, as
// the display does; true when it did.
bool completeHeightDifference(const TStandpunkt& ps, TZielpunkt& t);

// The texts of one target row, as the grid shows them.
GridModel::Row targetRowTexts(const TZielpunkt& t);

// The grid's header texts for this station.
GridModel::Row gridHeaders(const TStandpunkt& ps);

// What the grid shows in a cell: the headers in row 0; in a target row a text refused as
// typed, else the target's field as formatted.
std::string gridCellText(const EditorState& st, int row, int col);
GridModel::Row gridRowTexts(const EditorState& st, int row);

// Why a cell or a station field is marked, empty when it is not: a typed text that is no value
// of it, or a value in the file that is no finite number.
std::string gridCellProblem(const EditorState& st, int row, int col);
std::string stationFieldProblem(const EditorState& st, StationField field);

// The date text ddmmyy of a station.
std::string dateText(const TStandpunkt& ps);

} // namespace kal
