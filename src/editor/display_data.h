#pragma once
#include "editor/editor_state.h"

namespace kal {

// Puts PS and PZ into the station field texts and the grid. Completes missing height
// differences from slope distance and zenith distance, which sets Modified.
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

// The date text ddmmyy of a station.
std::string dateText(const TStandpunkt& ps);

} // namespace kal
