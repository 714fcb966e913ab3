// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The vocabulary of the measurement data: station and target records (each field mirrors the
// file field of the same name), block sizes, version marks, and what counts as observed.
// Units: angles in gon (400 to the circle), distances and heights in metres, temperature in
// degrees Celsius.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

// Fixed single-byte text fields, kept as the raw bytes of the file so that names and
// remarks that are not edited are written back byte for byte.
template <std::size_t N> using TextField = std::array<char, N>;
using Name16 = TextField<16>;
using Remark20 = TextField<20>;

// The text of a field: its bytes up to the first zero byte or the end of the field.
template <std::size_t N> std::string_view fieldText(const TextField<N>& f) {
    std::size_t n = 0;
    while (n < N && f[n] != '\0')
        ++n;
    return {f.data(), n};
}
// Stores text (single-byte) cut to the field width; the rest of the field becomes zero.
template <std::size_t N> void setFieldText(TextField<N>& f, std::string_view text) {
    f.fill('\0');
    for (std::size_t i = 0; i < N && i < text.size(); ++i)
        f[i] = text[i];
}

// One occupation of a station (the header of a station block).
struct TStandpunkt {
    Name16 sNR{};             // station name
    std::uint32_t iCode = 0;  // station code
    std::uint32_t iZiele = 0; // number of targets that follow (0 to 50)
    double dLuftDruck = 0;    // air pressure
    double dTemperatur = 0;   // air temperature, °C
    double dFernrohr = 0;     // telescope height above the station mark, m
    double dEDM = 0;          // distance meter height above the mark, m (0: as dFernrohr)
    Remark20 sBem{};          // remark; "SONNENAZIMUT" in it marks a sun-azimuth station
    std::uint32_t iTag = 0;   // day of the observation
    std::uint32_t iMonat = 0; // month
    std::uint32_t iJahr = 0;  // year
    double dZeit = 0;         // time of day (hours.minutes)
};

// One observed target of a station. A direction below 0, and a zenith distance or distance
// of 0, means "not observed" (see the tests below).
struct TZielpunkt {
    Name16 sNr{};            // target point name
    std::uint32_t iCode = 0; // target code
    double dTafel = 0;       // board height above the target mark, m
    double dReflektor = 0;   // reflector height above the target mark, m
    double dHz0 = 0;         // mean horizontal direction of both faces, gon
    double dHz1 = 0;         // horizontal direction, face I, gon
    double dHz2 = 0;         // horizontal direction, face II, gon
    double dStrecke = 0;     // horizontal distance, m
    double dSeitw = 0;       // lateral offset of the target, m
    double dDH = 0;          // height difference station mark to target mark, m
    double dZD0 = 0;         // mean zenith distance of both faces, gon
    double dZD1 = 0;         // zenith distance, face I, gon (or the time for a sun pointing)
    double dZD2 = 0;         // zenith distance, face II, gon
    double dEDMNR = 0;       // number of the distance meter used
    double dDist = 0;        // slope distance, m
    double dExz = 0;         // eccentricity of the target, m
    std::uint8_t lDI = 0;    // distance measured with dEDMNR; the byte as read (0 false)
    Remark20 sBem{};         // remark; "SONNE" marks a pointing at the sun
};

inline constexpr int kMaxZiele = 50;
using TZielpunkte = std::array<TZielpunkt, kMaxZiele>;

// Sizes of the blocks in the file.
inline constexpr std::uint32_t kStationHeaderV2 = 104;
inline constexpr std::uint32_t kTargetV2 = 153;
inline constexpr std::uint32_t kStationHeaderV1 = 100;
inline constexpr std::uint32_t kTargetV1 = 145;
inline constexpr std::uint32_t kMaxBlockV2 = kStationHeaderV2 + kMaxZiele * kTargetV2; // 7754

inline constexpr std::uint32_t blockLengthV2(std::uint32_t targets) {
    return kStationHeaderV2 + kTargetV2 * targets;
}

// The number of targets a reader takes from a count: a count with the top bit set is none.
inline int targetCount(std::uint32_t iZiele) {
    auto n = static_cast<std::int32_t>(iZiele);
    return n > 0 ? n : 0;
}

// The version word of blocks a program of version iVersion writes (202 -> 202000); a word
// after the station name that is not above kVersion1Limit is a version-1 station code instead.
inline constexpr std::uint32_t kProgramVersion = 202;
inline constexpr std::uint32_t versionWord(std::uint32_t iVersion) {
    return iVersion * 1000;
}
inline constexpr std::uint32_t kVersion1Limit = 100000;

// What counts as observed. A direction is stored below 0 when there is none.
inline bool directionObserved(double hz) {
    return hz >= 0;
}
// A zenith distance or a distance (slope or horizontal) is observed when above 0.
inline bool measured(double value) {
    return value > 0;
}
inline bool bothFaceDirections(const TZielpunkt& t) {
    return directionObserved(t.dHz1) && directionObserved(t.dHz2);
}
inline bool bothFaceZeniths(const TZielpunkt& t) {
    return measured(t.dZD1) && measured(t.dZD2);
}
inline bool anyDistance(const TZielpunkt& t) {
    return measured(t.dDist) || measured(t.dStrecke);
}
// The mean direction written where a block has too few targets for a direction.
inline constexpr double kNoDirection = -1e-10;

// Sun observations are told by remarks. The display, the data check and the coordinates take
// any remark containing "SONNE" as a sun pointing; the BEB record code only a remark that is
// exactly "SONNE" (a remark such as "SONNE 2" there keeps its observation code).
inline bool isSunPointing(const TZielpunkt& t) {
    return fieldText(t.sBem).find("SONNE") != std::string_view::npos;
}
inline bool isBebSunPointing(const TZielpunkt& t) {
    return fieldText(t.sBem) == "SONNE";
}
inline bool isSunAzimuthStation(const TStandpunkt& ps) {
    return fieldText(ps.sBem).find("SONNENAZIMUT") != std::string_view::npos;
}

} // namespace kal
