// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A station and its targets as texts: the station row's fields, the grid's headers and cells.
// The editor shows them, `kalovira show` prints them and the CSV export writes them.
#include "measurement/records.h"
#include "services/grid_columns.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

// What is shown for a number that is no finite value (a damaged file): never a number.
inline constexpr const char* kNotFiniteText = "ungültig";

// The controls of the station row, in their order in the window.
enum StationField {
    FieldComboPS, // ComboBoxPS edit text
    FieldEditPS,
    FieldEditPSCode,
    FieldEditPSDruck,
    FieldEditPSTemp,
    FieldEditFernrohr,
    FieldEditEDM,
    FieldEditTag,
    FieldEditZeit,
    FieldEditPSBem,
    StationFieldCount
};

using StationFieldTexts = std::array<std::string, StationFieldCount>;
using GridRow = std::array<std::string, kGridColumnCount>;

// The station row's texts (UTF-8).
StationFieldTexts stationFieldTexts(const TStandpunkt& ps);

// Completes a missing height difference from the slope distance and the zenith distance, as
// the display does; true when it did.
bool completeHeightDifference(const TStandpunkt& ps, TZielpunkt& t);

// The texts of one target row, as the grid shows them.
GridRow targetRowTexts(const TZielpunkt& t);
std::string targetCellText(const GridColumn& column, const TZielpunkt& t);

// The number a column shows: its field, or what it derives.
double targetCellNumber(const GridColumn& column, const TZielpunkt& t);

// The grid's header texts for this station.
GridRow gridHeaders(const TStandpunkt& ps);

// Why a value of the file is marked: it is no finite number.
std::string notFiniteProblem(double value);

// The date text ddmmyy of a station.
std::string dateText(const TStandpunkt& ps);

// The station block at `offset` as the editor shows it right after reading: face means formed,
// missing height differences completed; the header row first, then one row per target.
struct StationTexts {
    StationFieldTexts fields;
    std::vector<GridRow> rows;
};
StationTexts readStationTexts(const std::string& measurementPath, std::uint32_t offset);

} // namespace kal
