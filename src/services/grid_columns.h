// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The columns of the target grid: the title, the target field a column shows and stores typed
// text into, and how its number is shown. The display, the cell edits and the window's cell
// editors all read this one table, so that a column cannot show one field and store another.
#include "measurement/records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kal {

inline constexpr int kGridColumnCount = 18;

enum class GridColumnKind {
    ReadOnly, // derived from other fields; typing into it stores nothing
    Name,     // the target name, text
    Code,     // integer
    Real,     // number
    Remark,   // the remark, text
};

// The target field of a column; none for a derived column.
using GridField = std::variant<std::monostate, Name16 TZielpunkt::*, std::uint32_t TZielpunkt::*,
                               double TZielpunkt::*, Remark20 TZielpunkt::*>;

// When a number cell shows its value; otherwise the cell is empty.
enum class ShownWhen {
    Always,
    NotNegative,        // directions: below 0 means not observed
    Positive,           // distances: 0 means none
    DistanceMeasured,   // a slope or a horizontal distance above 0
    BothZenithReadings, // both face readings of the zenith distance above 0
};

// printf's "%<width>.<decimals>f", or "%<width>d" for integers.
struct NumberFormat {
    int width = 0;
    int decimals = 0;
};

struct GridColumn {
    std::string_view title{};
    std::string_view sunStationTitle{}; // on a sun-azimuth station, where it differs
    GridColumnKind kind = GridColumnKind::ReadOnly;
    GridField field{};
    double (*derived)(const TZielpunkt&) = nullptr; // the value of a read-only column
    NumberFormat format{};
    ShownWhen shownWhen = ShownWhen::Always;
    bool trimmed = false;       // blanks around the formatted number cut off
    bool onSunPointing = false; // a sun pointing leaves the cell empty unless set
    NumberFormat sunFormat{};   // on a sun pointing, where it differs
    int maxLength = 0;          // texts: the width of the field in the file

    bool isText() const { return kind == GridColumnKind::Name || kind == GridColumnKind::Remark; }
};

const std::array<GridColumn, kGridColumnCount>& gridColumns();
const GridColumn& gridColumn(int col); // col from 0 to kGridColumnCount - 1

// A text typed into a cell or a station field: stored, or refused because it is no value of
// the field (the field keeps what it held), or typed where nothing can be stored.
enum class TypedOutcome { Stored, Refused, NotEditable };
struct TypedResult {
    TypedOutcome outcome = TypedOutcome::NotEditable;
    std::string problem; // German, when refused
};

// Converts text typed into a cell of the column and stores it in the column's field of t:
// numbers and codes only when the text is one, texts in the file's code page cut to the field.
TypedResult storeTypedText(const GridColumn& column, TZielpunkt& t, std::string_view utf8);

// A cell takes typing when its column stores a field that the row shows: a sun pointing shows
// only some of them, and what the file would get must be what the cell shows.
bool cellEditable(const GridColumn& column, const TZielpunkt& t);

// The bytes of the column's field (empty for a derived column): an edit changed the field when
// they differ.
std::string fieldBytes(const GridColumn& column, const TZielpunkt& t);
// Copies the column's field from one target to another.
void copyField(const GridColumn& column, TZielpunkt& to, const TZielpunkt& from);

} // namespace kal
