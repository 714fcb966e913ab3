// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/gama_document.h"

#include "network/plane_adjustment.h"
#include "text/cp1252.h"
#include "text/number_format.h"
#include "text/xml_text.h"

#include <cmath>
#include <cstdint>

namespace kal {

namespace {

// Builds the gama-local text piece by piece, each function appending to a string that the caller
// owns and may empty between calls. The head has to come first, then the clusters and height
// differences, then the tail, because the head opens the elements that the tail closes. Points and
// observations meet only through the ids of gamaId, and the placement handed in decides which
// observations can be written. The cluster and height difference functions return how many they
// wrote and left out; apart from the string they change nothing.
std::string number(double value, int decimals) {
    return formatFixed(value, 0, decimals);
}

// The value goes in as it stands, so it has to be escaped already: gamaId does that for names, and
// formatted numbers and fixed letters need none.
void appendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// Both flags describe the whole network, not this point, so the head has to go through all points
// before the first one is written here.
void appendPoint(std::string& out, const GamaPoint& p, bool freeNetwork, bool heightsFixed) {
    out += "<point";
    appendAttribute(out, "id", gamaId(p.name));
    const bool placed = p.y && p.x;
    if (placed) {
        appendAttribute(out, "y", number(*p.y, 4));
        appendAttribute(out, "x", number(*p.x, 4));
    }
    if (p.height) appendAttribute(out, "z", number(*p.height, 4));
    // An upper-case letter takes part in the datum of a free network; gama-local can only do
    // that with an approximate value.
    const char* height = !heightsFixed && p.height ? "Z" : "z";
    // A point is held only where both coordinates exist. With its height held as well it gets
    // fix="xyz" and no adj; otherwise it gets fix="xy", and its height stays an unknown under adj.
    if (p.fixedPosition && placed) {
        appendAttribute(out, "fix", p.fixedHeight && p.height ? "xyz" : "xy");
        if (!(p.fixedHeight && p.height)) appendAttribute(out, "adj", heightsFixed ? "z" : height);
    } else if (placed) {
        // In a free network without a held height, a point with a height gets "XYZ" and one
        // without gets "XYz". Once another point holds position and height, both get "xyz".
        appendAttribute(out, "adj", std::string(freeNetwork ? "XY" : "xy") + height);
    } else {
        // Without both coordinates the point can't carry the datum, so all letters are lower case,
        // even for one marked as fixed.
        appendAttribute(out, "adj", "xyz");
    }
    out += "/>\n";
}

// One observation of a cluster, kept back until the whole block has been read, because only then
// is it known whether the directions stay and whether the cluster is opened at all.
struct Observation {
    const char* element;
    // Points into the id list of appendGamaCluster, which has to outlive the observation and must
    // not grow meanwhile.
    const std::string* to; // an id
    double value;
    int decimals;
    std::optional<double> fromHeight = std::nullopt, toHeight = std::nullopt;
    std::optional<double> stdev = std::nullopt; // in the document's unit
};

void appendObservation(std::string& out, const Observation& o) {
    out += "  <";
    out += o.element;
    appendAttribute(out, "to", *o.to);
    appendAttribute(out, "val", number(o.value, o.decimals));
    if (o.fromHeight) appendAttribute(out, "from_dh", number(*o.fromHeight, 4));
    if (o.toHeight) appendAttribute(out, "to_dh", number(*o.toHeight, 4));
    // Without its own value the attribute is missing, and the standard deviation given in the head
    // for that kind of observation applies.
    if (o.stdev) appendAttribute(out, "stdev", number(*o.stdev, 3));
    out += "/>\n";
}

// Compares the raw names, before any escaping. An empty station name is not caught here; both
// callers test for it themselves.
bool writable(std::string_view name, std::string_view station) {
    return !name.empty() && name != station;
}

} // namespace

std::string gamaId(std::string_view name) {
    std::string safe;
    safe.reserve(name.size());
    for (char c : name) {
        // Where char is signed, a byte such as 0xE4 would be negative, pass the test for control
        // characters and give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == ' ' || byte == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            safe += '%';
            // The high half of the byte comes first: a blank (0x20) becomes "%20" and "%" (0x25)
            // becomes "%25", so "A 1%" turns into "A%201%25".
            safe += kHex[byte >> 4];
            safe += kHex[byte & 15];
        } else {
            safe += c;
        }
    }
    // The order matters: the bytes are tested while each is still one Windows-1252 character, and
    // the digits and "%" added are plain ASCII, which the conversion keeps.
    return xmlText(cp1252ToUtf8(safe));
}

bool usableStdevs(const GamaStdevs& s) {
    const auto finite = [](double v) { return std::isfinite(v); };
    // The test for finite values is needed for infinity, which would pass all the comparisons; NaN
    // would fail them anyway.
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
    // From mgon to the document's 0.1 mgon: the default of 1 mgon is written as 10.
    appendAttribute(out, "direction-stdev", number(stdevs.directionMgon * 10, 3));
    appendAttribute(out, "zenith-angle-stdev", number(stdevs.zenithMgon * 10, 3));
    // The closing 1 is the exponent of D, which keeps the second part proportional to the length:
    // 3 mm and 2 mm per km give 4 mm at 500 m.
    appendAttribute(out, "distance-stdev",
                    number(stdevs.distanceMm, 3) + ' ' + number(stdevs.distancePpm, 3) + " 1");
    out += ">\n";
    for (const GamaPoint& p : points)
        appendPoint(out, p, freeNetwork, heightsFixed);
}

GamaObservationCount appendGamaCluster(std::string& out, const ObservedNetwork& net,
                                       std::uint32_t block, const GamaStdevs& stdevs,
                                       const GamaPlacement& placed) {
    GamaObservationCount count;
    const ObservedBlock& blk = net.blocks[block];
    const std::string_view station = net.names[blk.station];
    if (station.empty()) return count;
    // May be empty. The targets are still gone through then, so that their observations are
    // counted as left out.
    const std::optional<PlanePoint> from = placed[blk.station];
    const double instrument = blk.instrumentHeight;

    // All ids are made before the first pointer to one is taken, since a growing vector would move
    // them. Unusable targets get one too, so that i - blk.first finds the right entry.
    std::vector<std::string> ids;
    ids.reserve(blk.end - blk.first);
    for (std::uint32_t i = blk.first; i < blk.end; ++i)
        ids.push_back(gamaId(net.names[net.targets[i].point]));
    std::vector<Observation> directions, others;
    for (std::uint32_t i = blk.first; i < blk.end; ++i) {
        const ObservedTarget& t = net.targets[i];
        if (!writable(net.names[t.point], station)) continue;
        const std::optional<PlanePoint> at = placed[t.point];
        if (!from || !at) {
            // Counts observations, not sightings: a target with direction, distance and zenith
            // angle adds 3.
            count.leftOut += t.hasDirection() + t.hasDistance() + t.hasZenith();
            continue;
        }
        const std::string* to = &ids[i - blk.first];
        if (t.hasDirection())
            directions.push_back({"direction", to, t.direction, 6, std::nullopt, std::nullopt,
                                  t.directionOneFace
                                      ? std::optional(stdevs.directionMgon * 10 * kOneFaceFactor)
                                      : std::nullopt});
        const double targetHeight = t.targetHeight;
        const std::optional<double> zenithStdev =
            t.zenithOneFace ? std::optional(stdevs.zenithMgon * 10 * kOneFaceFactor) : std::nullopt;
        bool zenithWithSlope = false;
        if (t.hasSlope() && t.hasZenith() && t.hasDistance() && !t.eccentric) {
            // The slope distance between telescope and board: the one the zenith angle saw.
            const double reduced = t.distance / std::sin(t.zenith / kRho);
            // A zenith angle of 0 makes the sine 0 and the quotient infinite. No distance is
            // written then, and the zenith angle goes on to the reduction to the marks below.
            if (std::isfinite(reduced)) {
                others.push_back({"s-distance", to, reduced, 4, instrument, targetHeight});
                zenithWithSlope = true;
            }
        } else if (t.hasSlope() && !t.hasZenith() && !t.eccentric) {
            // Without a zenith angle it stays between distance meter and reflector.
            others.push_back({"s-distance", to, t.slope, 4,
                              static_cast<double>(blk.distanceMeterHeight),
                              static_cast<double>(t.reflectorHeight)});
        } else if (t.hasDistance()) {
            // An eccentric target, or a horizontal distance only: the reduced horizontal
            // distance is what reaches the point.
            others.push_back({"distance", to, t.distance, 4});
        }
        if (!t.hasZenith()) continue;
        if (zenithWithSlope) {
            // The same two heights as on the slope distance just added, so that both describe one
            // line of sight.
            others.push_back({"z-angle", to, t.zenith, 6, instrument, targetHeight, zenithStdev});
            continue;
        }
        // From telescope over board to mark over mark, across the horizontal distance.
        const double d = distanceBetween(*from, *at);
        // The rise from mark to mark is d * cot(z) + instrument - target height. For d = 100 m, z
        // = 100 gon, instrument 1.5 m and target 1.8 m it is -0.3 m, and the angle becomes about
        // 100.191 gon.
        const double rise = d / std::tan(t.zenith / kRho) - (targetHeight - instrument);
        // atan2 rather than atan of the quotient: a negative rise gives an angle above 100 gon,
        // and a rise of 0 gives 100 gon without a division.
        double marks = std::atan2(d, rise) * kRho;
        if (d > kSamePlace && std::isfinite(marks) && marks > 0)
            others.push_back({"z-angle", to, marks, 6, std::nullopt, std::nullopt, zenithStdev});
        else
            ++count.leftOut;
    }
    // A single direction has nothing to be oriented by.
    if (directions.size() < 2) directions.clear();
    // The output is still untouched here, while leftOut may already be above 0. A single direction
    // dropped above appears in neither count.
    if (directions.empty() && others.empty()) return count;

    out += "<obs";
    appendAttribute(out, "from", gamaId(station));
    out += ">\n";
    for (const Observation& o : directions)
        appendObservation(out, o);
    for (const Observation& o : others)
        appendObservation(out, o);
    out += "</obs>\n";
    count.written = static_cast<int>(directions.size() + others.size());
    return count;
}

// Goes through all blocks in one call, as the differences share a single element instead of one
// per station.
GamaObservationCount appendGamaHeightDifferences(std::string& out, const ObservedNetwork& net,
                                                 const GamaStdevs& stdevs,
                                                 const GamaPlacement& placed) {
    GamaObservationCount count;
    for (const ObservedBlock& blk : net.blocks) {
        const std::string_view station = net.names[blk.station];
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const ObservedTarget& t = net.targets[i];
            if (!t.storedHeightDifference || station.empty() ||
                !writable(net.names[t.point], station))
                continue;
            // Comes after the test of the names, so that only differences that could otherwise
            // have been written count as left out.
            if (!placed[blk.station] || !placed[t.point]) {
                ++count.leftOut;
                continue;
            }
            // The old count is tested before it goes up, so the element is opened just before the
            // first difference and not at all when there is none.
            if (count.written++ == 0) out += "<height-differences>\n";
            out += "  <dh";
            appendAttribute(out, "from", gamaId(station));
            appendAttribute(out, "to", gamaId(net.names[t.point]));
            appendAttribute(out, "val", number(t.heightDifference, 4));
            // From metres to millimetres: 0.0025 m is written as 2.5.
            appendAttribute(out, "stdev", number(heightDifferenceStdev(stdevs, t) * 1000, 3));
            out += "/>\n";
        }
    }
    if (count.written > 0) out += "</height-differences>\n";
    return count;
}

void appendGamaTail(std::string& out) {
    out += "</points-observations>\n"
           "</network>\n"
           "</gama-local>\n";
}

} // namespace kal
