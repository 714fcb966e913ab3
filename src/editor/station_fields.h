// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The editable fields of the station row: the title the window shows above each, the station
// field it stores typed text into, and how. Typing, the display of problems and the reload
// of typed edits all read this one table.
#include "editor/editor_state.h"
#include "services/grid_columns.h"

#include <string>
#include <string_view>
#include <variant>

namespace kal {

using StationMember =
    std::variant<std::monostate, Name16 TStandpunkt::*, std::uint32_t TStandpunkt::*,
                 double TStandpunkt::*, Remark20 TStandpunkt::*>;

struct StationFieldSpec {
    std::string_view title{};
    StationMember member{}; // none: the field shows, but takes no typing (date, time, selector)
};

const StationFieldSpec& stationFieldSpec(StationField field);

// Converts text typed into a station field and stores it in PS: numbers and codes only when
// the text is one, texts in the file's code page cut to the field.
TypedResult storeTypedText(StationField field, TStandpunkt& ps, std::string_view utf8);

// The bytes of the field in ps (empty for a field that takes no typing).
std::string fieldBytes(StationField field, const TStandpunkt& ps);
void copyField(StationField field, TStandpunkt& to, const TStandpunkt& from);

} // namespace kal
