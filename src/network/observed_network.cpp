#include "network/observed_network.h"

#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "io/error.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/records.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace kal {

namespace {

bool usable(double v) {
    return std::isfinite(v);
}

class NameTable {
  public:
    explicit NameTable(std::vector<std::string>& names) : names_(names) {}
    std::uint32_t id(std::string_view name) {
        auto [it, added] =
            ids_.try_emplace(std::string(name), static_cast<std::uint32_t>(names_.size()));
        if (added) names_.push_back(it->first);
        return it->second;
    }

  private:
    std::vector<std::string>& names_;
    std::unordered_map<std::string, std::uint32_t> ids_;
};

} // namespace

bool observedTarget(const TStandpunkt& ps, const TZielpunkt& t, ObservedTarget& out) {
    if (isSunPointing(t)) return false;
    out.direction = out.distance = out.heightDifference = NAN;
    if (directionObserved(t.dHz0) && usable(t.dHz0)) {
        double hz = t.dHz0;
        const bool face1 = directionObserved(t.dHz1) && usable(t.dHz1);
        if (!face1) {
            hz += 200; // read in face II only
            NormiereGon(hz);
        }
        out.direction = hz;
    }
    const bool slope = measured(t.dDist) && measured(t.dZD0) && usable(t.dDist) && usable(t.dZD0);
    if (slope) {
        const double h = t.dDist * std::sin(t.dZD0 / kRho) + (usable(t.dExz) ? t.dExz : 0);
        if (usable(h) && h > 0) out.distance = h;
    } else if (measured(t.dStrecke) && usable(t.dStrecke)) {
        out.distance = t.dStrecke;
    }
    // A stored 0 means none unless a slope distance gives one, as in the display.
    if (t.dDH != 0 && usable(t.dDH))
        out.heightDifference = t.dDH;
    else if (t.dDH == 0 && slope) {
        const double dh = derivedHeightDifference(t.dZD0, t.dDist, ps.dFernrohr, t.dTafel);
        if (usable(dh)) out.heightDifference = dh;
    }
    return true;
}

ObservedNetwork readObservedNetwork(const std::string& path) {
    ObservedNetwork net;
    NameTable names(net.names);
    MeasurementFile bin(path);
    refuseVersion1File(bin);
    TStandpunkt ps;
    TZielpunkte pz{};
    while (!bin.atEnd()) {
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
        ObservedBlock block;
        block.offset = offset;
        block.station = names.id(fieldText(ps.sNR));
        block.first = static_cast<std::uint32_t>(net.targets.size());
        const int n = std::min(targetCount(ps.iZiele), kMaxZiele);
        for (int i = 0; i < n; ++i) {
            ObservedTarget t;
            const TZielpunkt& z = pz[static_cast<std::size_t>(i)];
            if (!observedTarget(ps, z, t)) continue;
            t.point = names.id(fieldText(z.sNr));
            net.targets.push_back(t);
        }
        block.end = static_cast<std::uint32_t>(net.targets.size());
        net.blocks.push_back(block);
    }
    return net;
}

} // namespace kal
