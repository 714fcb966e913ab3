// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/grid_columns.h"

#include "services/overloaded.h"
#include "services/typed_numbers.h"
#include "text/cp1252.h"

namespace kal {

namespace {

using enum GridColumnKind;

// Half the amount by which the two face readings of the zenith distance fall short of
// 400 gon, in units of 0.0001 gon.
double verticalIndex(const TZielpunkt& t) {
    // Readings of 100.0010 and 299.9970 add up to 399.9980, which gives 10; a sum of 400.0020
    // gives -10. Whether both readings exist is not tested here: the column's shownWhen asks for
    // that.
    return (400 - (t.dZD1 + t.dZD2)) / 2 * 10000;
}

// The order of the rows is the column number that gridColumn takes and the order of the columns in
// the CSV table. A row names either a TZielpunkt member in `field` or a function in `derived`, and
// the functions below work on whichever member the row names, so a new column over an existing
// field type needs no code of its own there.
constexpr std::array<GridColumn, kGridColumnCount> kColumns = {{
    {.title = "Zielpunkt",
     .kind = Name,
     .field = &TZielpunkt::sNr,
     .onSunPointing = true,
     .maxLength = 16},
    {.title = "Code", .kind = Code, .field = &TZielpunkt::iCode, .format = {6, 0}},
    {.title = "Hz",
     .kind = Real,
     .field = &TZielpunkt::dHz0,
     .format = {8, 4},
     .shownWhen = ShownWhen::NotNegative},
    {.title = "Strecke",
     .kind = Real,
     .field = &TZielpunkt::dStrecke,
     .format = {9, 3},
     .shownWhen = ShownWhen::Positive,
     .trimmed = true},
    {.title = "dH", .kind = Real, .field = &TZielpunkt::dDH, .format = {8, 3}},
    {.title = "V", .kind = Real, .field = &TZielpunkt::dZD0, .format = {8, 4}},
    {.title = "T", .kind = Real, .field = &TZielpunkt::dTafel, .format = {6, 3}},
    {.title = "R", .kind = Real, .field = &TZielpunkt::dReflektor, .format = {6, 3}},
    {.title = "DI",
     .kind = Real,
     .field = &TZielpunkt::dDist,
     .format = {9, 3},
     .shownWhen = ShownWhen::Positive},
    {.title = "Exz", .kind = Real, .field = &TZielpunkt::dExz, .format = {7, 3}},
    {.title = "Seitw.",
     .kind = Real,
     .field = &TZielpunkt::dSeitw,
     .format = {7, 3},
     .trimmed = true},
    {.title = "GeräteNr.",
     .kind = Real,
     .field = &TZielpunkt::dEDMNR,
     .format = {10, 2},
     .shownWhen = ShownWhen::DistanceMeasured},
    {.title = "Hz I",
     .kind = Real,
     .field = &TZielpunkt::dHz1,
     .format = {8, 4},
     .shownWhen = ShownWhen::NotNegative,
     .onSunPointing = true},
    {.title = "Hz II",
     .kind = Real,
     .field = &TZielpunkt::dHz2,
     .format = {8, 4},
     .shownWhen = ShownWhen::NotNegative,
     .onSunPointing = true},
    // On the sun the zenith columns hold times, to the second.
    {.title = "V I",
     .sunStationTitle = "V I / MEZ I",
     .kind = Real,
     .field = &TZielpunkt::dZD1,
     .format = {8, 4},
     .onSunPointing = true,
     .sunFormat = {10, 6}},
    {.title = "V II",
     .sunStationTitle = "VII / MEZII",
     .kind = Real,
     .field = &TZielpunkt::dZD2,
     .format = {8, 4},
     .onSunPointing = true,
     .sunFormat = {10, 6}},
    {.title = "Bemerkung",
     .kind = Remark,
     .field = &TZielpunkt::sBem,
     .onSunPointing = true,
     .maxLength = 20},
    {.title = "VIdx",
     .kind = ReadOnly,
     .derived = &verticalIndex,
     .format = {8, 0},
     .shownWhen = ShownWhen::BothZenithReadings},
}};

// True only for a column that stores exactly this member type and computes nothing, so a column
// cannot have both a field and a derived value.
template <class Field> constexpr bool holds(const GridColumn& c) {
    return std::holds_alternative<Field>(c.field) && c.derived == nullptr;
}

// A column's kind, field and length must belong together.
constexpr bool consistent(const GridColumn& c) {
    // An array with fewer rows than kGridColumnCount still compiles, its remaining elements being
    // default ones; the empty title gives them away.
    if (c.title.empty()) return false; // a row left out of the table
    switch (c.kind) {
    case ReadOnly:
        return std::holds_alternative<std::monostate>(c.field) && c.derived != nullptr;
    case Name:
        // The length limit must equal the size of the field in the record, 16 here and 20 for the
        // remark. Number columns must leave it at 0.
        return holds<Name16 TZielpunkt::*>(c) &&
               c.maxLength == static_cast<int>(std::tuple_size_v<Name16>);
    case Code:
        return holds<std::uint32_t TZielpunkt::*>(c) && c.maxLength == 0;
    case Real:
        return holds<double TZielpunkt::*>(c) && c.maxLength == 0;
    case Remark:
        return holds<Remark20 TZielpunkt::*>(c) &&
               c.maxLength == static_cast<int>(std::tuple_size_v<Remark20>);
    }
    // Reached only by a kind the switch does not name, so a new kind fails the check until it gets
    // a case.
    return false;
}

constexpr bool allConsistent() {
    for (const GridColumn& c : kColumns)
        if (!consistent(c)) return false;
    return true;
}
// Checked while compiling: a row whose kind and field disagree stops the build instead of showing
// up in the grid.
static_assert(allConsistent());

} // namespace

const std::array<GridColumn, kGridColumnCount>& gridColumns() {
    return kColumns;
}

const GridColumn& gridColumn(int col) {
    // at() throws std::out_of_range for a number past the last column. A negative one is caught
    // too, since the cast turns -1 into the largest std::size_t.
    return kColumns.at(static_cast<std::size_t>(col));
}

TypedResult storeTypedText(const GridColumn& column, TZielpunkt& t, std::string_view utf8) {
    // The type of the member pointer chooses the parser: a code, a decimal number, or text of
    // either field length through the template. A column without a field stores nothing and
    // returns a default result. Whether the cell may be edited at all is not asked here but in
    // cellEditable.
    return std::visit(Overloaded{
                          [](std::monostate) { return TypedResult{}; },
                          [&](std::uint32_t TZielpunkt::*f) {
                              const TypedCode code = typedCode(utf8);
                              // Returns before the assignment, so refused input leaves the old
                              // code in place and hands back the reason.
                              if (!code.valid)
                                  return TypedResult{TypedOutcome::Refused, code.problem};
                              t.*f = code.value;
                              return TypedResult{TypedOutcome::Stored, {}};
                          },
                          [&](double TZielpunkt::*f) {
                              const TypedNumber number = typedNumber(utf8);
                              // As with the code, the old value survives a refusal. What
                              // typedNumber accepts is stored with no further range test for the
                              // column.
                              if (!number.valid)
                                  return TypedResult{TypedOutcome::Refused, number.problem};
                              t.*f = number.value;
                              return TypedResult{TypedOutcome::Stored, {}};
                          },
                          [&]<std::size_t N>(TextField<N> TZielpunkt::*f) {
                              // characters the file cannot hold become '?'
                              setFieldText(t.*f, utf8ToCp1252(utf8));
                              return TypedResult{TypedOutcome::Stored, {}};
                          },
                      },
                      column.field);
}

bool cellEditable(const GridColumn& column, const TZielpunkt& t) {
    // On a sun pointing only the columns marked onSunPointing accept input: "V I" does, while
    // "VIdx" is read-only on every target.
    return column.kind != GridColumnKind::ReadOnly && (column.onSunPointing || !isSunPointing(t));
}

std::string fieldBytes(const GridColumn& column, const TZielpunkt& t) {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [&]<class Field>(Field TZielpunkt::*f) {
                              // The field exactly as it lies in memory, 8 bytes for a double. The
                              // explicit length keeps zero bytes inside the string. Compared this
                              // way, 0.0 and -0.0 differ, while two NaNs of the same bit pattern
                              // are equal.
                              return std::string(reinterpret_cast<const char*>(&(t.*f)),
                                                 sizeof(Field));
                          },
                      },
                      column.field);
}

void copyField(const GridColumn& column, TZielpunkt& to, const TZielpunkt& from) {
    // One member pointer serves both records, so source and destination always have the same type.
    // A derived column copies nothing: its value follows from the fields it is computed from.
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&]<class Field>(Field TZielpunkt::*f) { to.*f = from.*f; },
               },
               column.field);
}

} // namespace kal
