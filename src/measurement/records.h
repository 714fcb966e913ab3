#pragma once
// In-memory station and target records; each field mirrors the file field of the same name.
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

struct TStandpunkt {
    Name16 sNR{};
    std::uint32_t iCode = 0;
    std::uint32_t iZiele = 0;
    double dLuftDruck = 0;
    double dTemperatur = 0;
    double dFernrohr = 0;
    double dEDM = 0;
    Remark20 sBem{};
    std::uint32_t iTag = 0;
    std::uint32_t iMonat = 0;
    std::uint32_t iJahr = 0;
    double dZeit = 0;
};

struct TZielpunkt {
    Name16 sNr{};
    std::uint32_t iCode = 0;
    double dTafel = 0;
    double dReflektor = 0;
    double dHz0 = 0;
    double dHz1 = 0;
    double dHz2 = 0;
    double dStrecke = 0;
    double dSeitw = 0;
    double dDH = 0;
    double dZD0 = 0;
    double dZD1 = 0;
    double dZD2 = 0;
    double dEDMNR = 0;
    double dDist = 0;
    double dExz = 0;
    std::uint8_t lDI = 0; // the byte as read: 0 is false, anything else true
    Remark20 sBem{};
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

// Observation presence.
inline bool hasDirection(double hz) {
    return hz >= 0;
}
inline constexpr double kNoDirection = -1e-10;

} // namespace kal
