// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/knob_index.h"

#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "measurement/block_io.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kal {

namespace {

// A NaN width would compare false against the lower bound in BaueKnopfindex and so be admitted;
// targets with damaged readings are sorted out here first.
bool finiteReadings(const TZielpunkt& t) {
    return std::isfinite(t.dHz1) && std::isfinite(t.dHz2) && std::isfinite(t.dZD1) &&
           std::isfinite(t.dZD2);
}

// Sets (or, for a later target of the same name, replaces) the observation made at entry b.
void setSicht(std::vector<KnobSighting>& sightings, const KnobSighting& s) {
    // Entries are visited with b ascending, so an earlier observation from the same b can only be
    // the last element. This keeps each list ascending with one element per b, as the binary
    // search in seenFrom needs.
    if (!sightings.empty() && sightings.back().b == s.b)
        sightings.back() = s;
    else
        sightings.push_back(s);
}

} // namespace

void LiesKnopfblock(ByteFile& f, std::uint32_t offset, KnobBlock& blk) {
    f.seek(offset);
    blk.iVer = readStationV2(f, blk.PS, blk.PZ).version;
    // Replaces the stored dHz0 and dZD0 by means formed from the two faces, so callers work with
    // those.
    faceMeans(blk.PS, blk.PZ);
}

std::string SchreibKnopfblock(std::uint32_t offset, const KnobBlock& blk) {
    const int targets = targetCount(blk.PS.iZiele);
    // For an offset of 100 and a block length of 50, end is 150 and the encoder is given 151.
    const std::uint64_t end =
        std::uint64_t{offset} + blockLengthV2(static_cast<std::uint32_t>(targets));
    return encodeStationV2(static_cast<std::uint32_t>(end + 1), blk.PS, blk.iVer, blk.PZ, targets);
}

const KnobSighting* KnobSightings::seenFrom(const SPIdxTyp& a, int b) const {
    const std::vector<KnobSighting>& s = of(a);
    auto it = std::lower_bound(s.begin(), s.end(), b,
                               [](const KnobSighting& x, int v) { return x.b < v; });
    return it != s.end() && it->b == b ? &*it : nullptr;
}

// The deviation of the two faces from exactly 200 gon apart, folded at the full circle: 10 and
// 210.5 give 400.5, then 0.5; 210 and 10.5 give 0.5 directly.
double knobWidth(double dHz1, double dHz2) {
    double d = std::fabs(dHz2 - dHz1 + 200);
    if (d > 200) d = d - 400;
    return std::fabs(d);
}

// Looks at names only, whatever the readings, so a target that BaueKnopfindex passes over is still
// found.
bool anyTargetNamed(ByteFile& f, const IndexList& stationIndex, std::string_view PNR) {
    TStandpunkt ps;
    TZielpunkte pz;
    for (const IndexEntry& e : stationIndex.entries()) {
        f.seek(e.offset);
        readStationV2(f, ps, pz);
        for (int k = 0; k < targetCount(ps.iZiele); ++k)
            if (fieldText(pz[static_cast<std::size_t>(k)].sNr) == PNR) return true;
    }
    return false;
}

std::vector<SPIdxTyp> BaueKnopfindex(ByteFile& f, const IndexList& stationIndex,
                                     std::string_view PNR, KnobBlock& blk,
                                     KnobSightings& sightings) {
    std::vector<SPIdxTyp> index;
    std::unordered_map<std::string, int> nameIds;
    for (const IndexEntry& e : stationIndex.entries()) {
        LiesKnopfblock(f, e.offset, blk);
        for (int k = 0; k < targetCount(blk.PS.iZiele); ++k) {
            const TZielpunkt& t = blk.PZ[static_cast<std::size_t>(k)];
            if (fieldText(t.sNr) != PNR || !finiteReadings(t)) continue;
            double d = knobWidth(t.dHz1, t.dHz2);
            if (d <= 0.005) continue; // pointed at the centre in both faces
            SPIdxTyp entry;
            entry.SPNR = std::string(fieldText(blk.PS.sNR));
            entry.SPI = e.offset;
            entry.RIKN = t.dHz0;
            entry.DeltaKn = d;
            // Counted from 1; users of the position subtract 1 to index PZ.
            entry.ZPKnopf = k + 1;
            entry.knobZenith = t.dZD0;
            // A station occupied again gets the id of its first entry. Ids run from 0 without
            // gaps, so they index byName_ directly.
            entry.nameId =
                nameIds.try_emplace(entry.SPNR, static_cast<int>(nameIds.size())).first->second;
            index.push_back(std::move(entry));
        }
    }

    // Mutual observations: each entry's block once, its targets matched to the station names
    // of the entries.
    sightings.byName_.assign(nameIds.size(), {});
    // A second pass, because a target can be matched only once the names of all entries are known.
    // b is the position in index, so reordering index would break the sightings.
    for (int b = 0; b < static_cast<int>(index.size()); ++b) {
        LiesKnopfblock(f, index[static_cast<std::size_t>(b)].SPI, blk);
        for (int k = 0; k < targetCount(blk.PS.iZiele); ++k) {
            const TZielpunkt& t = blk.PZ[static_cast<std::size_t>(k)];
            auto it = nameIds.find(std::string(fieldText(t.sNr)));
            if (it == nameIds.end()) continue;
            // The sine reduces the slope distance to the horizontal: at 100 gon it counts in full.
            KnobSighting s{b, k + 1, t.dHz0, std::sin(t.dZD0 / kRho) * t.dDist + t.dExz};
            if (!std::isfinite(s.RI) || !std::isfinite(s.ST)) continue;
            setSicht(sightings.byName_[static_cast<std::size_t>(it->second)], s);
        }
    }
    return index;
}

} // namespace kal
