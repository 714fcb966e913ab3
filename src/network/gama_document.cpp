#include "network/gama_document.h"

#include "network/observed_network.h"
#include "text/cp1252.h"
#include "text/number_format.h"
#include "text/xml_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kal {

namespace {

std::string number(double value, int decimals) {
    return formatFixed(value, 0, decimals);
}

void appendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

void appendPoint(std::string& out, const GamaPoint& p, bool freeNetwork, bool heightsFixed) {
    out += "<point";
    appendAttribute(out, "id", xmlText(cp1252ToUtf8(p.name)));
    const bool placed = p.y && p.x;
    if (placed) {
        appendAttribute(out, "y", number(*p.y, 4));
        appendAttribute(out, "x", number(*p.x, 4));
    }
    if (p.height) appendAttribute(out, "z", number(*p.height, 4));
    // An upper-case letter takes part in the datum of a free network; gama-local can only do
    // that with an approximate value.
    const char* height = !heightsFixed && p.height ? "Z" : "z";
    if (p.fixedPosition && placed) {
        appendAttribute(out, "fix", p.fixedHeight && p.height ? "xyz" : "xy");
        if (!(p.fixedHeight && p.height)) appendAttribute(out, "adj", heightsFixed ? "z" : height);
    } else if (placed) {
        appendAttribute(out, "adj", std::string(freeNetwork ? "XY" : "xy") + height);
    } else {
        appendAttribute(out, "adj", "xyz");
    }
    out += "/>\n";
}

bool finite(double v) {
    return std::isfinite(v);
}

bool usableLength(double v) {
    return std::isfinite(v) && measured(v);
}

bool usableZenith(double zd) {
    return std::isfinite(zd) && zd > 0 && zd < 400;
}

struct Observation {
    const char* element;
    std::string to; // escaped
    double value;
    int decimals;
    std::optional<double> fromHeight, toHeight;
};

void appendObservation(std::string& out, const Observation& o) {
    out += "  <";
    out += o.element;
    appendAttribute(out, "to", o.to);
    appendAttribute(out, "val", number(o.value, o.decimals));
    if (o.fromHeight) appendAttribute(out, "from_dh", number(*o.fromHeight, 4));
    if (o.toHeight) appendAttribute(out, "to_dh", number(*o.toHeight, 4));
    out += "/>\n";
}

} // namespace

bool usableStdevs(const GamaStdevs& s) {
    const auto finite = [](double v) { return std::isfinite(v); };
    return finite(s.directionMgon) && finite(s.zenithMgon) && finite(s.distanceMm) &&
           finite(s.distancePpm) && s.directionMgon > 0 && s.zenithMgon > 0 && s.distanceMm >= 0 &&
           s.distancePpm >= 0 && s.distanceMm + s.distancePpm > 0;
}

void appendGamaHead(std::string& out, std::string_view description, const GamaStdevs& stdevs,
                    const std::vector<GamaPoint>& points) {
    bool freeNetwork = true;
    bool heightsFixed = false;
    for (const GamaPoint& p : points) {
        if (p.fixedPosition && p.y && p.x) freeNetwork = false;
        if (p.fixedPosition && p.fixedHeight && p.height) heightsFixed = true;
    }
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gama-local xmlns=\"http://www.gnu.org/software/gama/gama-local\">\n"
           "<network axes-xy=\"ne\" angles=\"left-handed\">\n"
           "<description>";
    out += xmlText(description);
    out += "</description>\n"
           "<parameters sigma-apr=\"1\" conf-pr=\"0.95\"/>\n";
    // Angles in gon with standard deviations in 0.1 mgon; distances in m with a + b * D
    // (D in km) in mm.
    out += "<points-observations";
    appendAttribute(out, "direction-stdev", number(stdevs.directionMgon * 10, 3));
    appendAttribute(out, "zenith-angle-stdev", number(stdevs.zenithMgon * 10, 3));
    appendAttribute(out, "distance-stdev",
                    number(stdevs.distanceMm, 3) + ' ' + number(stdevs.distancePpm, 3) + " 1");
    out += ">\n";
    for (const GamaPoint& p : points)
        appendPoint(out, p, freeNetwork, heightsFixed);
}

int appendGamaCluster(std::string& out, const TStandpunkt& ps, const TZielpunkte& pz) {
    const std::string station(fieldText(ps.sNR));
    if (station.empty()) return 0;
    const double instrument = ps.dFernrohr;
    const double distanceMeter = ps.dEDM == 0 ? ps.dFernrohr : ps.dEDM;

    std::vector<Observation> directions, others;
    const int n = std::min(targetCount(ps.iZiele), kMaxZiele);
    for (int i = 0; i < n; ++i) {
        const TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        const std::string_view name = fieldText(t.sNr);
        ObservedTarget reduced;
        if (!observedTarget(ps, t, reduced) || name.empty() || name == station) continue;
        const std::string to = xmlText(cp1252ToUtf8(name));
        if (reduced.hasDirection())
            directions.push_back(
                {"direction", to, reduced.direction, 6, std::nullopt, std::nullopt});
        const bool zenith = usableZenith(t.dZD0);
        if (usableLength(t.dDist) && t.dExz == 0) {
            if (finite(distanceMeter) && finite(t.dReflektor))
                others.push_back({"s-distance", to, t.dDist, 4, distanceMeter, t.dReflektor});
        } else if (reduced.hasDistance()) {
            // An eccentric target, or a horizontal distance only: the reduced horizontal
            // distance is what reaches the point.
            others.push_back({"distance", to, reduced.distance, 4, std::nullopt, std::nullopt});
        }
        if (zenith && finite(instrument) && finite(t.dTafel))
            others.push_back({"z-angle", to, t.dZD0, 6, instrument, t.dTafel});
    }
    // A single direction has nothing to be oriented by.
    if (directions.size() < 2) directions.clear();
    if (directions.empty() && others.empty()) return 0;

    out += "<obs";
    appendAttribute(out, "from", xmlText(cp1252ToUtf8(station)));
    out += ">\n";
    for (const Observation& o : directions)
        appendObservation(out, o);
    for (const Observation& o : others)
        appendObservation(out, o);
    out += "</obs>\n";
    return static_cast<int>(directions.size() + others.size());
}

void appendGamaTail(std::string& out) {
    out += "</points-observations>\n"
           "</network>\n"
           "</gama-local>\n";
}

} // namespace kal
