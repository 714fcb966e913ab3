// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The knob index of the board height correction: every station block that measured the
// knob's width, with the observations those stations made of each other.
#include "io/byte_file.h"
#include "measurement/index_list.h"
#include "measurement/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

// The working records of one run: the block read last and its version word.
struct KnobBlock {
    TStandpunkt PS{};
    TZielpunkte PZ{};
    std::uint32_t iVer = 0;
};

// Reads the station block at `offset` and forms the face means; dDH stays as stored.
void LiesKnopfblock(ByteFile& f, std::uint32_t offset, KnobBlock& blk);

// The block's bytes as it is written back: same size, version word as read, link word the
// position after the block plus 1.
std::string SchreibKnopfblock(std::uint32_t offset, const KnobBlock& blk);

// An observation made at the station of entry `b` towards the station of the owning entry.
struct KnobSighting {
    int b = 0;
    int ZPI = 0;   // its target position in the block of b, from 1
    double RI = 0; // its mean direction, gon
    double ST = 0; // its horizontal distance, sin(dZD0) * dDist + dExz
};

struct SPIdxTyp {
    std::string SPNR;      // station name (Windows-1252)
    std::uint32_t SPI = 0; // block offset
    double RIKN = 0;       // mean direction to the knob, gon
    double DeltaKn = 0;    // knob width seen from here, gon
    int ZPKnopf = 0;       // position of the knob target in the block, from 1
    double knobZenith = 0; // mean zenith distance to the knob, gon
    int nameId = 0;        // the station name among the entries' names, for KnobSightings
};

// The observations of the entries' stations, kept once per station name: every entry of a
// name was observed alike, so a name occupied often costs no more than once.
class KnobSightings {
  public:
    // The entries that observed the station of `a`, by ascending b; entries that did not are
    // absent (their ZPI would be 0).
    const std::vector<KnobSighting>& of(const SPIdxTyp& a) const {
        return byName_[static_cast<std::size_t>(a.nameId)];
    }
    // The observation made at entry b of the station of `a`, or null.
    const KnobSighting* seenFrom(const SPIdxTyp& a, int b) const;

  private:
    friend std::vector<SPIdxTyp> BaueKnopfindex(ByteFile&, const IndexList&, std::string_view,
                                                KnobBlock&, KnobSightings&);
    std::vector<std::vector<KnobSighting>> byName_;
};

// The folded face difference |dHz2 - dHz1 + 200| brought into 0..200 gon.
double knobWidth(double dHz1, double dHz2);

// Builds the knob index for the target name PNR: entries in the station index's current
// order, then the mutual observations into `sightings`. Targets with readings that are not
// finite numbers do not enter it. Memory grows with the entries and their targets, not with
// the pairs of entries.
std::vector<SPIdxTyp> BaueKnopfindex(ByteFile& f, const IndexList& stationIndex,
                                     std::string_view PNR, KnobBlock& blk,
                                     KnobSightings& sightings);

// Some station of the index has a target named PNR (whatever its readings).
bool anyTargetNamed(ByteFile& f, const IndexList& stationIndex, std::string_view PNR);

// The listing of one run keeps at most this many lines, then says how many more there were.
inline constexpr std::size_t kKnobListingLimit = 100000;

} // namespace kal
