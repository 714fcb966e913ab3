#pragma once
// The knob index of the board height correction: every station block that measured the
// knob's width, with the observations those stations made of each other.
#include "measurement/byte_file.h"
#include "measurement/index_list.h"
#include "measurement/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

// The working records of one run: the block read last and its version word.
struct KnopfBlock {
    TStandpunkt PS{};
    TZielpunkte PZ{};
    std::uint32_t iVer = 0;
};

// Reads the station block at `offset` and forms the face means; dDH stays as stored.
void LiesKnopfblock(ByteFile& f, std::uint32_t offset, KnopfBlock& blk);

// The block's bytes as it is written back: same size, version word as read, link word the
// position after the block plus 1.
std::string SchreibKnopfblock(std::uint32_t offset, const KnopfBlock& blk);

// An observation made at the station of entry `b` towards the station of the owning entry.
struct KnopfSicht {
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
    double zKnopf = 0;     // mean zenith distance to the knob, gon
    // The entries that observed this station, by ascending b; entries that did not are
    // absent (their ZPI would be 0).
    std::vector<KnopfSicht> sichten;
    const KnopfSicht* sichtVon(int b) const;
};

// The folded face difference |dHz2 - dHz1 + 200| brought into 0..200 gon.
double knopfBreite(double dHz1, double dHz2);

// Builds the knob index for the target name PNR: entries in the station index's current
// order, then the mutual observations. Targets with readings that are not finite numbers
// do not enter it.
std::vector<SPIdxTyp> BaueKnopfindex(ByteFile& f, const IndexList& stationIndex,
                                     std::string_view PNR, KnopfBlock& blk);

} // namespace kal
