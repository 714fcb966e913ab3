// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/observed_network.h"

#include "computations/face_means.h"
#include "computations/height_difference.h"
#include "io/error.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/records.h"
#include "network/face_corrections.h"

#include <algorithm>
#include <string_view>

namespace kal {

namespace {

// Turns the station blocks of a measurement file into one flat network. readObservedNetwork walks
// the file, forms the face means of a block and hands it to addObservedBlock, which reduces each
// target through observedTarget and appends the result. Stations and targets refer to points by
// index, and nameId gives both their indexes from the same table, so a point that is sighted in
// one block and occupied in another is one entry. A length or height that observedTarget finds out
// of range is counted and left out, and the rest of the target is still used.
std::uint32_t nameId(ObservedNetwork& net, std::string_view name) {
    // The size of names before the push is the new index, so names and ids must only grow
    // together, here; an entry added to one alone would shift every later index.
    auto [it, added] =
        net.ids.try_emplace(std::string(name), static_cast<std::uint32_t>(net.names.size()));
    if (added) net.names.push_back(it->first);
    return it->second;
}

// A value a field holds: finite and within what `limit` allows; anything else counted.
bool plausible(double v, double limit, std::uint64_t* implausible) {
    if (std::isfinite(v) && std::fabs(v) <= limit) return true;
    if (implausible) ++*implausible;
    return false;
}

bool measuredLength(double v, std::uint64_t* implausible) {
    return measured(v) && plausible(v, kLongestDistance, implausible);
}

} // namespace

// Solves the triangle for the length L of the telescope-to-board line, from slope² = (L sin z)² +
// (L cos z + offset)², and returns L sin z. With slope 5, zenith 100 gon and offset 3 the root is
// 25 - 9 = 16, which gives 4 m.
double horizontalOfSlope(double slope, double zenith, double offset) {
    const double s = std::sin(zenith / kRho), c = std::cos(zenith / kRho);
    const double root = slope * slope - offset * offset * s * s;
    // Negative when the offset is too large for the slope to span; written as a negation so that a
    // NaN input ends here too.
    if (!(root >= 0)) return NAN;
    return s * (std::sqrt(root) - offset * c);
}

bool observedTarget(const TStandpunkt& ps, const TZielpunkt& t, const FaceCorrections& faces,
                    ObservedTarget& out, std::uint64_t* implausible) {
    if (isSunPointing(t)) return false;
    out = ObservedTarget{};
    bool corrected = true;
    out.direction = faceOneDirection(t, faces, corrected);
    out.directionOneFace = out.hasDirection() && !corrected && faces.mixedSingleFaces;
    const double zenith = meanZenith(t, faces, corrected);
    if (measured(zenith) && zenith < 400) {
        out.zenith = zenith;
        out.zenithOneFace = !corrected;
    }
    // The chain stops at the first bad height, so one target adds at most one to the count here. A
    // bad height rules out the slope reduction below, but not the stored horizontal distance.
    const bool heightsUsable = plausible(ps.dFernrohr, kLargestHeight, implausible) &&
                               plausible(ps.dEDM, kLargestHeight, implausible) &&
                               plausible(t.dTafel, kLargestHeight, implausible) &&
                               plausible(t.dReflektor, kLargestHeight, implausible);
    // A height of 0 is none given: the distance meter then sits at the telescope (as the BEB
    // export has it) and the reflector at the board.
    const double meter = ps.dEDM == 0 ? ps.dFernrohr : ps.dEDM;
    const double reflector = t.dReflektor == 0 ? t.dTafel : t.dReflektor;
    out.targetHeight = heightsUsable ? static_cast<float>(t.dTafel) : 0;
    out.reflectorHeight = heightsUsable ? static_cast<float>(reflector) : 0;
    const bool eccentricity = t.dExz != 0;
    // The target still counts, with the direction, zenith distance and heights set so far, but
    // without distances or a height difference.
    if (eccentricity && !plausible(t.dExz, kLongestDistance, implausible)) return true;
    out.eccentric = eccentricity;

    if (measuredLength(t.dDist, implausible)) out.slope = t.dDist;
    if (out.hasSlope() && out.hasZenith() && heightsUsable) {
        // The distance meter and the reflector may sit higher or lower than the telescope and
        // the board that the zenith distance was read between.
        const double offset = (reflector - t.dTafel) - (meter - ps.dFernrohr);
        const double h = horizontalOfSlope(out.slope, out.zenith, offset) + t.dExz;
        // A zenith distance beyond 200 gon has a negative sine and usually ends up negative here;
        // the stored distance then gets its chance below.
        if (std::isfinite(h) && h > 0) out.distance = h;
    }
    if (!out.hasDistance() && measuredLength(t.dStrecke, implausible)) {
        const double h = t.dStrecke + t.dExz;
        if (h > 0) out.distance = h;
    }
    // As the BEB export has it: a slope and a zenith distance give the height difference,
    // else the stored one counts (0: none).
    if (heightDifferenceDerived(t)) {
        // If a part is missing the height difference stays NaN; the stored field is not used in
        // its place.
        if (out.hasSlope() && out.hasZenith() && heightsUsable) {
            const double dh =
                derivedHeightDifference(out.zenith, out.slope, ps.dFernrohr, t.dTafel);
            if (std::isfinite(dh)) out.heightDifference = dh;
        }
    } else if (t.dDH != 0 && plausible(t.dDH, kLargestHeight, implausible)) {
        out.heightDifference = t.dDH;
        out.storedHeightDifference = true;
    }
    return true;
}

void addObservedBlock(ObservedNetwork& net, const TStandpunkt& ps, const TZielpunkte& pz,
                      std::uint64_t offset) {
    const FaceCorrections faces = faceCorrections(ps, pz);
    ObservedBlock block;
    block.offset = offset;
    block.station = nameId(net, fieldText(ps.sNR));
    block.first = static_cast<std::uint32_t>(net.targets.size());
    // Tested without the counter, because observedTarget counts these same two fields for the
    // targets. If either is bad, both block heights stay 0.
    if (std::isfinite(ps.dFernrohr) && std::fabs(ps.dFernrohr) <= kLargestHeight &&
        std::isfinite(ps.dEDM) && std::fabs(ps.dEDM) <= kLargestHeight) {
        block.instrumentHeight = static_cast<float>(ps.dFernrohr);
        block.distanceMeterHeight = static_cast<float>(ps.dEDM == 0 ? ps.dFernrohr : ps.dEDM);
    }
    // The count comes from the file, so it is capped at the array's size before it is used as an
    // index.
    const int n = std::min(targetCount(ps.iZiele), kMaxZiele);
    for (int i = 0; i < n; ++i) {
        ObservedTarget t;
        const TZielpunkt& z = pz[static_cast<std::size_t>(i)];
        // Skipped before nameId runs, so the name of a sun pointing does not become a point of the
        // network.
        if (!observedTarget(ps, z, faces, t, &net.implausibleValues)) continue;
        t.point = nameId(net, fieldText(z.sNr));
        net.targets.push_back(t);
    }
    // The block is kept even if no target was added; first and end are then equal.
    block.end = static_cast<std::uint32_t>(net.targets.size());
    net.blocks.push_back(block);
}

ObservedNetwork readObservedNetwork(const std::string& path) {
    ObservedNetwork net;
    MeasurementFile bin(path);
    refuseVersion1File(bin);
    TStandpunkt ps;
    TZielpunkte pz{};
    while (!bin.atEnd()) {
        // Taken before the read moves the position, since the messages and the block must name
        // where the block starts.
        const std::uint64_t offset = bin.position();
        StationRead read;
        try {
            read = readStationV2(bin, ps, pz);
        } catch (const KaloviraError& e) {
            // A cut block names its own block; the other damage messages already do.
            if (std::string_view(e.what()) != msg::ReadPastEnd) throw;
            throwDamaged("Beschädigter Standpunktblock bei Offset " + std::to_string(offset) +
                             ": " + e.what(),
                         offset, path);
        }
        // At offset 0 the whole file is taken for the older format and the user is told to convert
        // it; further in, the same version word can only mean damage.
        if (read.version <= kVersion1Limit) {
            if (offset == 0)
                throw KaloviraError("Dateiformat " + path +
                                    " ist nicht Ver. 2 – die Datei muss zuerst von Ver. 1 in "
                                    "Ver. 2 umgewandelt werden");
            throwDamaged("Beschädigter Standpunktblock bei Offset " + std::to_string(offset) +
                             ": Versionswort " + std::to_string(read.version) +
                             " ist kein Ver.-2-Wort",
                         offset, path);
        }
        faceMeans(ps, pz);
        addObservedBlock(net, ps, pz, offset);
    }
    return net;
}

} // namespace kal
