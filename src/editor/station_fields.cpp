// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/station_fields.h"

#include "services/overloaded.h"
#include "services/typed_numbers.h"
#include "text/cp1252.h"

#include <array>

namespace kal {

namespace {

// Ties each station field to its window title and, through a pointer to member, to the place in
// TStandpunkt that holds its value. Storing typed text, reading bytes and copying look a field up
// here and visit the variant, so the member's type picks the conversion. The rows must stand in
// the order of the StationField values, since the value is the index. A row with {} holds
// monostate and takes no typing.
const std::array<StationFieldSpec, StationFieldCount> kFields = {{
    {"Standpunktwahl", {}},
    {"Standpunkt", &TStandpunkt::sNR},
    {"Code", &TStandpunkt::iCode},
    {"Druck", &TStandpunkt::dLuftDruck},
    {"t°C", &TStandpunkt::dTemperatur},
    {"F", &TStandpunkt::dFernrohr},
    {"EDM", &TStandpunkt::dEDM},
    {"Tag", {}},
    {"Zeit", {}},
    {"Bemerkung", &TStandpunkt::sBem},
}};

} // namespace

const StationFieldSpec& stationFieldSpec(StationField field) {
    // at() throws std::out_of_range for a value outside the table.
    return kFields.at(static_cast<std::size_t>(field));
}

TypedResult storeTypedText(StationField field, TStandpunkt& ps, std::string_view utf8) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return TypedResult{}; },
            [&](std::uint32_t TStandpunkt::*f) {
                const TypedCode code = typedCode(utf8);
                // A refused text returns before the assignment, so ps keeps its last good code.
                if (!code.valid) return TypedResult{TypedOutcome::Refused, code.problem};
                ps.*f = code.value;
                return TypedResult{TypedOutcome::Stored, {}};
            },
            [&](double TStandpunkt::*f) {
                const TypedNumber number = typedNumber(utf8);
                if (!number.valid) return TypedResult{TypedOutcome::Refused, number.problem};
                ps.*f = number.value;
                return TypedResult{TypedOutcome::Stored, {}};
            },
            [&]<std::size_t N>(TextField<N> TStandpunkt::*f) {
                setFieldText(ps.*f, utf8ToCp1252(utf8)); // characters the file cannot hold: '?'
                return TypedResult{TypedOutcome::Stored, {}};
            },
        },
        stationFieldSpec(field).member);
}

std::string fieldBytes(StationField field, const TStandpunkt& ps) {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [&]<class Field>(Field TStandpunkt::*f) {
                              // The bytes cover the whole member: a double of 0 gives eight bytes,
                              // so an empty string can only mean a field without a member.
                              return std::string(reinterpret_cast<const char*>(&(ps.*f)),
                                                 sizeof(Field));
                          },
                      },
                      stationFieldSpec(field).member);
}

void copyField(StationField field, TStandpunkt& to, const TStandpunkt& from) {
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&]<class Field>(Field TStandpunkt::*f) { to.*f = from.*f; },
               },
               stationFieldSpec(field).member);
}

} // namespace kal
