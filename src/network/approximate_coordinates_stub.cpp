// TEMPORARY stand-in until the real computation is merged: polar points only, first
// determination wins. Delete once approximate_coordinates.cpp exists.
#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "network/approximate_coordinates.h"

#include <cmath>
#include <map>

namespace kal {

// Places blocks in repeated passes: a block whose station is determined gets its orientation from
// targets already determined, then determines its remaining targets by bearing and distance. These
// let further blocks be placed in the same pass or the next.
Network approximateCoordinates(const std::string& measurementPath, const std::string& origin) {
    struct Block {
        TStandpunkt ps;
        TZielpunkte pz;
    };
    std::vector<Block> blocks;
    MeasurementFile bin(measurementPath);
    while (!bin.atEnd()) {
        Block b{};
        readStationV2(bin, b.ps, b.pz);
        faceMeans(b.ps, b.pz);
        blocks.push_back(b);
    }
    Network net;
    std::map<std::string, std::size_t> index;
    // Gives the position of a name in `net.points` and appends the point when the name is new.
    // Positions stay valid while the vector grows; references into it would not.
    auto pointOf = [&](const std::string& name) {
        auto [it, added] = index.emplace(name, net.points.size());
        if (added) net.points.push_back(NetworkPoint{name, 0, 0, std::nullopt, 0, 0});
        return it->second;
    };
    // Registers every station and target before the propagation starts. The loops below can then
    // look names up with `at`, and hold references into `net.points`, since nothing is appended
    // any more.
    for (const Block& b : blocks) {
        net.blocks.push_back({0, pointOf(std::string(fieldText(b.ps.sNR)))});
        for (int i = 0; i < targetCount(b.ps.iZiele); ++i)
            if (!isSunPointing(b.pz[static_cast<std::size_t>(i)]))
                pointOf(std::string(fieldText(b.pz[static_cast<std::size_t>(i)].sNr)));
    }
    if (blocks.empty()) return net;
    std::size_t o = origin.empty() ? net.blocks[0].station : index.at(origin);
    net.origin = o;
    // Counting the origin as determined is what lets the first block through the test in the loop.
    net.points[o].determinations = 1;
    net.points[o].height = 0;
    bool changed = true;
    // Ends after a pass that places no block. A placed block is skipped from then on, so there is
    // at most one pass more than there are blocks.
    while (changed) {
        changed = false;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            NetworkBlock& nb = net.blocks[k];
            const Block& b = blocks[k];
            const NetworkPoint st = net.points[nb.station];
            if (nb.placed || st.determinations == 0) continue;
            double s = 0, c = 0;
            int n = 0;
            for (int i = 0; i < targetCount(b.ps.iZiele); ++i) {
                const TZielpunkt& t = b.pz[static_cast<std::size_t>(i)];
                if (isSunPointing(t) || t.dHz0 < 0) continue;
                const NetworkPoint& p = net.points[index.at(std::string(fieldText(t.sNr)))];
                if (p.determinations == 0) continue;
                double az = std::atan2(p.y - st.y, p.x - st.x) * kRho;
                // The orientation is averaged through sine and cosine because gon values wrap: 399
                // and 1 gon give 0 this way, where the plain mean would be 200.
                double d = (az - t.dHz0) / kRho;
                s += std::sin(d);
                c += std::cos(d);
                ++n;
            }
            // Without a determined target there is nothing to orient by, so the block waits for a
            // later pass. Only blocks on the origin may go ahead, with orientation 0.
            if (n == 0 && nb.station != o) continue;
            nb.placed = true;
            nb.orientation = n == 0 ? 0 : std::atan2(s, c) * kRho;
            changed = true;
            for (int i = 0; i < targetCount(b.ps.iZiele); ++i) {
                const TZielpunkt& t = b.pz[static_cast<std::size_t>(i)];
                if (isSunPointing(t) || t.dHz0 < 0) continue;
                NetworkPoint& p = net.points[index.at(std::string(fieldText(t.sNr)))];
                // A slope distance with its zenith distance takes precedence: 50 m at 100 gon
                // gives 50 m plus `dExz`. Otherwise the stored `dStrecke` serves.
                double hd = t.dDist > 0 && t.dZD0 > 0 ? t.dDist * std::sin(t.dZD0 / kRho) + t.dExz
                                                      : t.dStrecke;
                if (hd <= 0 || p.determinations > 0) continue;
                // Bearings run clockwise from north, so sine goes to Y and cosine to X: reading
                // 150 with orientation -50 is 100 gon, due east, and only Y changes.
                double az = (t.dHz0 + nb.orientation) / kRho;
                p.y = st.y + hd * std::sin(az);
                p.x = st.x + hd * std::cos(az);
                p.determinations = 1;
                if (st.height) {
                    double dh =
                        t.dDist > 0 && t.dZD0 > 0
                            ? derivedHeightDifference(t.dZD0, t.dDist, b.ps.dFernrohr, t.dTafel)
                            : t.dDH;
                    p.height = *st.height + dh;
                }
            }
        }
    }
    return net;
}

} // namespace kal
