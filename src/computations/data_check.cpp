#include "computations/data_check.h"

#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "measurement/block_io.h"
#include "text/number_format.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kal {

namespace {

// Target names of one group as small numbers, so that the pairs compare numbers.
class NameIds {
  public:
    int of(std::string_view name) {
        return ids_.try_emplace(std::string(name), static_cast<int>(ids_.size())).first->second;
    }

  private:
    std::unordered_map<std::string, int> ids_;
};

// What the check needs of one target.
struct PruefZiel {
    Name16 name{}; // for the result line
    int id = 0;
    bool sonne = false;
    double dDH = 0, dDist = 0, dHz0 = 0, dZD0 = 0;
};

struct PruefStation {
    std::string name;
    std::vector<PruefZiel> ziele;
    // (name id, target position) in ascending order: the targets of one name, in block order.
    std::vector<std::pair<int, int>> byId;

    auto named(int id) const {
        return std::equal_range(byId.begin(), byId.end(), std::pair<int, int>{id, 0},
                                [](const auto& x, const auto& y) { return x.first < y.first; });
    }
};

PruefStation compact(const TStandpunkt& ps, const TZielpunkte& pz, NameIds& ids) {
    PruefStation s;
    s.name = std::string(fieldText(ps.sNR));
    const int count = targetCount(ps.iZiele);
    s.ziele.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        s.ziele.push_back({t.sNr, ids.of(fieldText(t.sNr)),
                           fieldText(t.sBem).find("SONNE") != std::string_view::npos, t.dDH,
                           t.dDist, t.dHz0, t.dZD0});
        s.byId.emplace_back(s.ziele.back().id, i);
    }
    std::sort(s.byId.begin(), s.byId.end());
    return s;
}

void addLine(std::vector<std::string>& out, const std::string& station, const Name16& target,
             double a, double b, const char* label, double diff, int decimals) {
    std::string line;
    line.reserve(72);
    appendPadRight(line, station, 16);
    line += ' ';
    appendPadRight(line, fieldText(target), 16);
    line += ' ';
    appendFixed(line, a, 9, decimals);
    line += ' ';
    appendFixed(line, b, 9, decimals);
    line += label;
    appendFixed(line, diff, 9, decimals);
    out.push_back(std::move(line));
}

// One pair of occupations: the orientation difference, then the four tests per matching
// pair of targets.
void comparePair(const PruefStation& A, const PruefStation& B, const Limits& lim,
                 std::vector<std::string>& out) {
    double sum = 0;
    int count = 0;
    // Every (a, b) of equal names in the order of a nested loop over A and B, so that the
    // sum is formed in that order too.
    for (const PruefZiel& a : A.ziele) {
        auto [from, to] = B.named(a.id);
        for (auto it = from; it != to; ++it) {
            const PruefZiel& b = B.ziele[static_cast<std::size_t>(it->second)];
            if (a.dHz0 > 0 && b.dHz0 > 0) {
                sum += a.dHz0 - b.dHz0;
                ++count;
            }
        }
    }
    const double orientation = count > 0 ? sum / count : 0.0;

    for (const PruefZiel& a : A.ziele) {
        if (a.sonne) continue;
        auto [from, to] = B.named(a.id);
        for (auto it = from; it != to; ++it) {
            const PruefZiel& b = B.ziele[static_cast<std::size_t>(it->second)];
            if (a.dDH != 0 && b.dDH != 0 &&
                std::fabs(std::fabs(a.dDH) - std::fabs(b.dDH)) > lim.MaxDH)
                addLine(out, A.name, a.name, a.dDH, b.dDH, " fdH  ", std::fabs(a.dDH - b.dDH), 3);
            if (a.dDist > 0 && b.dDist > 0) {
                double d = std::fabs(a.dDist - b.dDist);
                if (d > lim.MaxDI) addLine(out, A.name, a.name, a.dDist, b.dDist, " fDist ", d, 3);
            }
            // No presence test and no reduction modulo 400: a missing direction shows up.
            double dHz = std::fabs(a.dHz0 - (b.dHz0 + orientation));
            if (dHz > lim.MaxHz) addLine(out, A.name, a.name, a.dHz0, b.dHz0, " fHz0  ", dHz, 4);
            if (a.dZD0 > 0 && b.dZD0 > 0) {
                double d = std::fabs(a.dZD0 - b.dZD0);
                if (d > lim.MaxZD) addLine(out, A.name, a.name, a.dZD0, b.dZD0, " fZD0  ", d, 4);
            }
        }
    }
}

// Index positions of every name that occurs more than once, each group in index order,
// the groups ordered by their first position.
std::vector<std::vector<int>> repeatedNames(const IndexList& index) {
    std::unordered_map<std::string_view, std::vector<int>> byName;
    for (int i = 0; i < index.count(); ++i)
        byName[index.at(i).text].push_back(i);
    std::vector<std::vector<int>> groups;
    for (auto& [name, positions] : byName)
        if (positions.size() > 1) groups.push_back(std::move(positions));
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return groups;
}

// Lines of the pairs whose first entry is `first`, as a range of the collected lines.
struct Chunk {
    int first;
    std::size_t begin, end;
};

} // namespace

void LiesPruefblock(ByteFile& f, std::uint32_t offset, TStandpunkt& ps, TZielpunkte& pz) {
    f.seek(offset);
    readStationV2(f, ps, pz);
    for (int i = 0; i < targetCount(ps.iZiele); ++i) {
        TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        // Uses the stored mean zenith distance: the face means are formed afterwards.
        if (t.dDist > 0) t.dDH = derivedHeightDifference(t.dZD0, t.dDist, ps.dFernrohr, t.dTafel);
    }
    faceMeans(ps, pz);
}

std::vector<std::string>
CheckDoppelmessungen(const std::string& path, const IndexList& stationIndex, const Limits& limits,
                     const std::function<void(int done, int total)>& progress) {
    std::vector<std::string> lines;
    if (stationIndex.empty()) return lines;
    ByteFile f(path);
    const auto groups = repeatedNames(stationIndex);
    int total = 0;
    for (const auto& g : groups)
        total += static_cast<int>(g.size());

    std::vector<Chunk> chunks;
    TStandpunkt ps;
    TZielpunkte pz;
    std::vector<PruefStation> members;
    int done = 0;
    if (progress && total > 0) progress(0, total);
    for (const auto& group : groups) {
        // Read in file order, so that the read-ahead serves neighbouring blocks.
        std::vector<std::size_t> byOffset(group.size());
        for (std::size_t k = 0; k < group.size(); ++k)
            byOffset[k] = k;
        std::sort(byOffset.begin(), byOffset.end(), [&](std::size_t a, std::size_t b) {
            return stationIndex.at(group[a]).offset < stationIndex.at(group[b]).offset;
        });
        members.assign(group.size(), {});
        NameIds ids;
        for (std::size_t k : byOffset) {
            LiesPruefblock(f, stationIndex.at(group[k]).offset, ps, pz);
            members[k] = compact(ps, pz, ids);
        }
        for (std::size_t p = 0; p < group.size(); ++p) {
            Chunk c{group[p], lines.size(), 0};
            for (std::size_t q = p + 1; q < group.size(); ++q)
                // The names as stored decide, as reading every pair would.
                if (members[p].name == members[q].name)
                    comparePair(members[p], members[q], limits, lines);
            c.end = lines.size();
            if (c.end > c.begin) chunks.push_back(c);
        }
        done += static_cast<int>(group.size());
        if (progress) progress(done, total);
    }
    f.close();

    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const Chunk& a, const Chunk& b) { return a.first < b.first; });
    std::vector<std::string> ordered;
    ordered.reserve(lines.size());
    for (const Chunk& c : chunks)
        for (std::size_t k = c.begin; k < c.end; ++k)
            ordered.push_back(std::move(lines[k]));
    return ordered;
}

} // namespace kal
