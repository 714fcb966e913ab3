// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Where each field of a station block lies, in both versions of the file: one table for the
// station header and one for a target, read by the decoder and the encoder alike (docs/FORMAT.md
// describes the same layout for other programs).
#include "measurement/records.h"

#include <array>
#include <cstdint>

namespace kal {

// What a field holds and how many bytes it takes.
enum class FieldType : std::uint8_t {
    Text16, // 16 bytes of Windows-1252 text, zero-padded
    Text20, // 20 bytes of Windows-1252 text, zero-padded
    U32,    // little-endian unsigned 32-bit integer
    F64,    // little-endian IEEE 754 double
    Byte,   // one byte
};

inline constexpr std::uint32_t fieldSize(FieldType t) {
    switch (t) {
    case FieldType::Text16:
        return 16;
    case FieldType::Text20:
        return 20;
    case FieldType::U32:
        return 4;
    case FieldType::F64:
        return 8;
    case FieldType::Byte:
        return 1;
    }
    return 0;
}

// The offset of a field in a block of each version; kAbsent where that version lacks it.
inline constexpr std::int32_t kAbsent = -1;

template <class Record> struct BlockField {
    std::int32_t v2 = kAbsent;
    std::int32_t v1 = kAbsent;
    FieldType type = FieldType::U32;
    // The record's member, by type; the version word has none (it goes to the block's version).
    Name16 Record::*name = nullptr;
    Remark20 Record::*remark = nullptr;
    std::uint32_t Record::*u32 = nullptr;
    double Record::*f64 = nullptr;
    std::uint8_t Record::*byte = nullptr;
};

using StationField = BlockField<TStandpunkt>;
using TargetField = BlockField<TZielpunkt>;

// The link word at offset 0 of both versions: the offset of the next block + 1.
inline constexpr std::int32_t kLinkWordAt = 0;
// The version word (version 2 only): the program version * 1000.
inline constexpr std::int32_t kVersionWordAt = 20;

// The station header after the link word. Version 1 has no version word, so its later fields
// lie 4 bytes earlier.
inline constexpr std::array<StationField, 13> kStationFields{{
    {.v2 = 4, .v1 = 4, .type = FieldType::Text16, .name = &TStandpunkt::sNR},
    {.v2 = kVersionWordAt, .v1 = kAbsent, .type = FieldType::U32}, // the version word
    {.v2 = 24, .v1 = 20, .type = FieldType::U32, .u32 = &TStandpunkt::iCode},
    {.v2 = 28, .v1 = 24, .type = FieldType::U32, .u32 = &TStandpunkt::iZiele},
    {.v2 = 32, .v1 = 28, .type = FieldType::F64, .f64 = &TStandpunkt::dLuftDruck},
    {.v2 = 40, .v1 = 36, .type = FieldType::F64, .f64 = &TStandpunkt::dTemperatur},
    {.v2 = 48, .v1 = 44, .type = FieldType::F64, .f64 = &TStandpunkt::dFernrohr},
    {.v2 = 56, .v1 = 52, .type = FieldType::F64, .f64 = &TStandpunkt::dEDM},
    {.v2 = 64, .v1 = 60, .type = FieldType::Text20, .remark = &TStandpunkt::sBem},
    {.v2 = 84, .v1 = 80, .type = FieldType::U32, .u32 = &TStandpunkt::iTag},
    {.v2 = 88, .v1 = 84, .type = FieldType::U32, .u32 = &TStandpunkt::iMonat},
    {.v2 = 92, .v1 = 88, .type = FieldType::U32, .u32 = &TStandpunkt::iJahr},
    {.v2 = 96, .v1 = 92, .type = FieldType::F64, .f64 = &TStandpunkt::dZeit},
}};

// A target, offsets within the target. Version 1 has no instrument number (dEDMNR), so the
// fields after it lie 8 bytes earlier.
inline constexpr std::array<TargetField, 18> kTargetFields{{
    {.v2 = 0, .v1 = 0, .type = FieldType::Text16, .name = &TZielpunkt::sNr},
    {.v2 = 16, .v1 = 16, .type = FieldType::U32, .u32 = &TZielpunkt::iCode},
    {.v2 = 20, .v1 = 20, .type = FieldType::F64, .f64 = &TZielpunkt::dTafel},
    {.v2 = 28, .v1 = 28, .type = FieldType::F64, .f64 = &TZielpunkt::dReflektor},
    {.v2 = 36, .v1 = 36, .type = FieldType::F64, .f64 = &TZielpunkt::dHz0},
    {.v2 = 44, .v1 = 44, .type = FieldType::F64, .f64 = &TZielpunkt::dHz1},
    {.v2 = 52, .v1 = 52, .type = FieldType::F64, .f64 = &TZielpunkt::dHz2},
    {.v2 = 60, .v1 = 60, .type = FieldType::F64, .f64 = &TZielpunkt::dStrecke},
    {.v2 = 68, .v1 = 68, .type = FieldType::F64, .f64 = &TZielpunkt::dSeitw},
    {.v2 = 76, .v1 = 76, .type = FieldType::F64, .f64 = &TZielpunkt::dDH},
    {.v2 = 84, .v1 = 84, .type = FieldType::F64, .f64 = &TZielpunkt::dZD0},
    {.v2 = 92, .v1 = 92, .type = FieldType::F64, .f64 = &TZielpunkt::dZD1},
    {.v2 = 100, .v1 = 100, .type = FieldType::F64, .f64 = &TZielpunkt::dZD2},
    {.v2 = 108, .v1 = kAbsent, .type = FieldType::F64, .f64 = &TZielpunkt::dEDMNR},
    {.v2 = 116, .v1 = 108, .type = FieldType::F64, .f64 = &TZielpunkt::dDist},
    {.v2 = 124, .v1 = 116, .type = FieldType::F64, .f64 = &TZielpunkt::dExz},
    {.v2 = 132, .v1 = 124, .type = FieldType::Byte, .byte = &TZielpunkt::lDI},
    {.v2 = 133, .v1 = 125, .type = FieldType::Text20, .remark = &TZielpunkt::sBem},
}};

// The tables tile each block without gap or overlap, up to the sizes the file has.
template <class Field, std::size_t N>
constexpr bool tiles(const std::array<Field, N>& fields, std::int32_t Field::*version,
                     std::uint32_t from, std::uint32_t size) {
    std::uint32_t at = from;
    for (const Field& f : fields) {
        if (f.*version == kAbsent) continue;
        if (static_cast<std::uint32_t>(f.*version) != at) return false;
        at += fieldSize(f.type);
    }
    return at == size;
}
static_assert(tiles(kStationFields, &StationField::v2, 4, kStationHeaderV2));
static_assert(tiles(kStationFields, &StationField::v1, 4, kStationHeaderV1));
static_assert(tiles(kTargetFields, &TargetField::v2, 0, kTargetV2));
static_assert(tiles(kTargetFields, &TargetField::v1, 0, kTargetV1));

} // namespace kal
