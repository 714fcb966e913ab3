#include "measurement/block_io.h"

#include "io/error.h"
#include "measurement/le_codec.h"

#include <algorithm>
#include <cstring>

namespace kal {

namespace {

using Bytes = const unsigned char*;

template <std::size_t N> void getText(TextField<N>& f, Bytes p) {
    std::memcpy(f.data(), p, N);
}
template <std::size_t N> void putText(unsigned char* p, const TextField<N>& f) {
    std::memcpy(p, f.data(), N);
}

// Decodes as many whole header fields as `avail` bytes hold (block offsets 4..103).
void decodeHeaderV2(Bytes p, std::size_t avail, TStandpunkt& ps, std::uint32_t& version) {
    auto has = [&](std::size_t end) { return avail >= end; };
    if (has(20)) getText(ps.sNR, p + 4);
    if (has(24)) version = le::u32(p + 20);
    if (has(28)) ps.iCode = le::u32(p + 24);
    if (has(32)) ps.iZiele = le::u32(p + 28);
    if (has(40)) ps.dLuftDruck = le::f64(p + 32);
    if (has(48)) ps.dTemperatur = le::f64(p + 40);
    if (has(56)) ps.dFernrohr = le::f64(p + 48);
    if (has(64)) ps.dEDM = le::f64(p + 56);
    if (has(84)) getText(ps.sBem, p + 64);
    if (has(88)) ps.iTag = le::u32(p + 84);
    if (has(92)) ps.iMonat = le::u32(p + 88);
    if (has(96)) ps.iJahr = le::u32(p + 92);
    if (has(104)) ps.dZeit = le::f64(p + 96);
}

void decodeTargetV2(Bytes p, TZielpunkt& t) {
    getText(t.sNr, p);
    t.iCode = le::u32(p + 16);
    double* reals[14] = {&t.dTafel,   &t.dReflektor, &t.dHz0,  &t.dHz1, &t.dHz2,
                         &t.dStrecke, &t.dSeitw,     &t.dDH,   &t.dZD0, &t.dZD1,
                         &t.dZD2,     &t.dEDMNR,     &t.dDist, &t.dExz};
    for (std::size_t i = 0; i < 14; ++i)
        *reals[i] = le::f64(p + 20 + 8 * i);
    t.lDI = p[132];
    getText(t.sBem, p + 133);
}

void encodeTargetV2(unsigned char* p, const TZielpunkt& t) {
    putText(p, t.sNr);
    le::putU32(p + 16, t.iCode);
    const double reals[14] = {t.dTafel,   t.dReflektor, t.dHz0,  t.dHz1, t.dHz2,
                              t.dStrecke, t.dSeitw,     t.dDH,   t.dZD0, t.dZD1,
                              t.dZD2,     t.dEDMNR,     t.dDist, t.dExz};
    for (std::size_t i = 0; i < 14; ++i)
        le::putF64(p + 20 + 8 * i, reals[i]);
    p[132] = t.lDI;
    putText(p + 133, t.sBem);
}

} // namespace

bool startsWithVersion1Block(ByteFile& f) {
    if (f.size() < 24) return false;
    unsigned char head[24];
    const std::uint64_t at = f.position();
    f.seek(0);
    f.read(head, sizeof head);
    f.seek(at);
    return le::u32(head + 20) <= kVersion1Limit;
}

void refuseVersion1File(ByteFile& f) {
    if (startsWithVersion1Block(f))
        throw KaloviraError("Dateiformat " + f.path() +
                            " ist nicht Ver. 2, sondern Ver. 1 – die Datei muss zuerst in Ver. 2 "
                            "umgewandelt werden (mit \"kalovira convert\" oder beim Öffnen im "
                            "Editor)");
}

std::string tooManyTargetsMessage(std::uint64_t offset, std::uint32_t count) {
    return "Beschädigter Standpunktblock bei Offset " + std::to_string(offset) + ": " +
           std::to_string(count) + " Zielpunkte angegeben, höchstens 50 möglich";
}

StationRead readStationV2(ByteFile& f, TStandpunkt& ps, TZielpunkte& pz) {
    ps = TStandpunkt{};
    pz.fill(TZielpunkt{});
    StationRead r;
    const std::uint64_t start = f.position();
    unsigned char head[kStationHeaderV2];
    std::size_t got = f.readSome(head, sizeof head);
    if (got >= 4) r.link = le::u32(head);
    decodeHeaderV2(head, got, ps, r.version);
    if (got < sizeof head) throwReadPastEnd(start, f.path());

    auto count = static_cast<std::int32_t>(ps.iZiele);
    if (count > kMaxZiele) throwDamaged(tooManyTargetsMessage(start, ps.iZiele), start, f.path());
    if (count <= 0) return r;
    unsigned char body[kMaxZiele * kTargetV2];
    const std::size_t want = static_cast<std::size_t>(count) * kTargetV2;
    got = f.readSome(body, want);
    for (std::size_t i = 0; (i + 1) * kTargetV2 <= got; ++i)
        decodeTargetV2(body + i * kTargetV2, pz[i]);
    if (got < want) throwReadPastEnd(start + kStationHeaderV2, f.path());
    return r;
}

std::string encodeStationV2(std::uint32_t link, const TStandpunkt& ps, std::uint32_t version,
                            const TZielpunkte& pz, int targets) {
    targets = std::clamp(targets, 0, kMaxZiele);
    std::string out(blockLengthV2(static_cast<std::uint32_t>(targets)), '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    le::putU32(p, link);
    putText(p + 4, ps.sNR);
    le::putU32(p + 20, version);
    le::putU32(p + 24, ps.iCode);
    le::putU32(p + 28, ps.iZiele);
    le::putF64(p + 32, ps.dLuftDruck);
    le::putF64(p + 40, ps.dTemperatur);
    le::putF64(p + 48, ps.dFernrohr);
    le::putF64(p + 56, ps.dEDM);
    putText(p + 64, ps.sBem);
    le::putU32(p + 84, ps.iTag);
    le::putU32(p + 88, ps.iMonat);
    le::putU32(p + 92, ps.iJahr);
    le::putF64(p + 96, ps.dZeit);
    for (int i = 0; i < targets; ++i)
        encodeTargetV2(p + kStationHeaderV2 + static_cast<std::size_t>(i) * kTargetV2,
                       pz[static_cast<std::size_t>(i)]);
    return out;
}

std::uint64_t writeStationV2(ByteFile& f, std::uint64_t start, const TStandpunkt& ps,
                             std::uint32_t version, const TZielpunkte& pz, int targets) {
    targets = std::clamp(targets, 0, kMaxZiele);
    const std::uint64_t end = start + blockLengthV2(static_cast<std::uint32_t>(targets));
    std::string bytes =
        encodeStationV2(static_cast<std::uint32_t>(end + 1), ps, version, pz, targets);
    f.seek(start);
    f.write(bytes.data(), bytes.size());
    return end;
}

void readHeadV1(ByteFile& f, TStandpunkt& ps) {
    unsigned char p[28];
    f.read(p, sizeof p);
    getText(ps.sNR, p + 4);
    ps.iCode = le::u32(p + 20);
    ps.iZiele = le::u32(p + 24);
}

void readHeadRestV1(ByteFile& f, TStandpunkt& ps) {
    unsigned char p[72];
    f.read(p, sizeof p);
    ps.dLuftDruck = le::f64(p);
    ps.dTemperatur = le::f64(p + 8);
    ps.dFernrohr = le::f64(p + 16);
    ps.dEDM = le::f64(p + 24);
    getText(ps.sBem, p + 32);
    ps.iTag = le::u32(p + 52);
    ps.iMonat = le::u32(p + 56);
    ps.iJahr = le::u32(p + 60);
    ps.dZeit = le::f64(p + 64);
}

void readTargetV1(ByteFile& f, TZielpunkt& t) {
    unsigned char p[kTargetV1];
    f.read(p, sizeof p);
    getText(t.sNr, p);
    t.iCode = le::u32(p + 16);
    double* reals[13] = {&t.dTafel,   &t.dReflektor, &t.dHz0, &t.dHz1, &t.dHz2,
                         &t.dStrecke, &t.dSeitw,     &t.dDH,  &t.dZD0, &t.dZD1,
                         &t.dZD2,     &t.dDist,      &t.dExz};
    for (std::size_t i = 0; i < 13; ++i)
        *reals[i] = le::f64(p + 20 + 8 * i);
    t.lDI = p[124];
    getText(t.sBem, p + 125);
}

} // namespace kal
