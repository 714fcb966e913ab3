// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/data_check.h"

#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "text/number_format.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace kal {

namespace {

// A target name as two numbers: its bytes up to the first zero, the rest of the field zero.
// Equal keys are equal names, and comparing them is cheap.
struct NameKey {
    std::uint64_t head = 0, tail = 0;
    auto operator<=>(const NameKey&) const = default;
};

NameKey keyOf(const Name16& field) {
    Name16 clean{};
    const std::string_view text = fieldText(field);
    std::memcpy(clean.data(), text.data(), text.size());
    NameKey k;
    std::memcpy(&k.head, clean.data(), 8);
    std::memcpy(&k.tail, clean.data() + 8, 8);
    return k;
}

Name16 fieldOf(const NameKey& k) {
    Name16 field{};
    std::memcpy(field.data(), &k.head, 8);
    std::memcpy(field.data() + 8, &k.tail, 8);
    return field;
}

// What the check needs of one target.
struct CheckedTarget {
    NameKey name;
    bool sonne = false;
    double dDH = 0, dDist = 0, dHz0 = 0, dZD0 = 0;
};

struct CheckedStation {
    std::string name;
    std::vector<CheckedTarget> ziele;
    // (name, target position), ascending: the targets of one name, in block order.
    std::vector<std::pair<NameKey, int>> byName;

    auto named(const NameKey& target) const {
        struct Less {
            bool operator()(const std::pair<NameKey, int>& x, const NameKey& n) const {
                return x.first < n;
            }
            bool operator()(const NameKey& n, const std::pair<NameKey, int>& x) const {
                return n < x.first;
            }
        };
        return std::equal_range(byName.begin(), byName.end(), target, Less{});
    }
    std::size_t bytes() const {
        return sizeof(CheckedStation) + name.capacity() + ziele.capacity() * sizeof(CheckedTarget) +
               byName.capacity() * sizeof(byName[0]);
    }
};

void compact(const TStandpunkt& ps, const TZielpunkte& pz, CheckedStation& s) {
    s.name.assign(fieldText(ps.sNR));
    const int count = targetCount(ps.iZiele);
    s.ziele.clear();
    s.byName.clear();
    s.ziele.reserve(static_cast<std::size_t>(count));
    s.byName.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        s.ziele.push_back({keyOf(t.sNr), isSunPointing(t), t.dDH, t.dDist, t.dHz0, t.dZD0});
        s.byName.emplace_back(s.ziele.back().name, i);
    }
    std::sort(s.byName.begin(), s.byName.end());
}

// Builds each result line in one reused buffer and hands it on.
class LineOut {
  public:
    explicit LineOut(const CheckSink& sink) : sink_(sink) { line_.reserve(80); }
    void add(const std::string& station, const NameKey& target, double a, double b,
             const char* label, double diff, int decimals) {
        line_.clear();
        appendPadRight(line_, station, 16);
        line_ += ' ';
        const Name16 field = fieldOf(target);
        appendPadRight(line_, fieldText(field), 16);
        line_ += ' ';
        appendFixed(line_, a, 9, decimals);
        line_ += ' ';
        appendFixed(line_, b, 9, decimals);
        line_ += label;
        appendFixed(line_, diff, 9, decimals);
        sink_(line_);
    }

  private:
    const CheckSink& sink_;
    std::string line_;
};

// One pair of occupations: the orientation difference, then the four tests per matching
// pair of targets.
void comparePair(const CheckedStation& A, const CheckedStation& B, const Limits& lim,
                 LineOut& out) {
    double sum = 0;
    int count = 0;
    // Every (a, b) of equal names in the order of a nested loop over A and B, so that the
    // sum is formed in that order too.
    for (const CheckedTarget& a : A.ziele) {
        auto [from, to] = B.named(a.name);
        for (auto it = from; it != to; ++it) {
            const CheckedTarget& b = B.ziele[static_cast<std::size_t>(it->second)];
            if (a.dHz0 > 0 && b.dHz0 > 0) {
                sum += a.dHz0 - b.dHz0;
                ++count;
            }
        }
    }
    const double orientation = count > 0 ? sum / count : 0.0;

    for (const CheckedTarget& a : A.ziele) {
        if (a.sonne) continue;
        auto [from, to] = B.named(a.name);
        for (auto it = from; it != to; ++it) {
            const CheckedTarget& b = B.ziele[static_cast<std::size_t>(it->second)];
            if (a.dDH != 0 && b.dDH != 0 &&
                std::fabs(std::fabs(a.dDH) - std::fabs(b.dDH)) > lim.MaxDH)
                out.add(A.name, a.name, a.dDH, b.dDH, " fdH  ", std::fabs(a.dDH - b.dDH), 3);
            if (a.dDist > 0 && b.dDist > 0) {
                double d = std::fabs(a.dDist - b.dDist);
                if (d > lim.MaxDI) out.add(A.name, a.name, a.dDist, b.dDist, " fDist ", d, 3);
            }
            // No presence test and no reduction modulo 400: a missing direction shows up.
            double dHz = std::fabs(a.dHz0 - (b.dHz0 + orientation));
            if (dHz > lim.MaxHz) out.add(A.name, a.name, a.dHz0, b.dHz0, " fHz0  ", dHz, 4);
            if (a.dZD0 > 0 && b.dZD0 > 0) {
                double d = std::fabs(a.dZD0 - b.dZD0);
                if (d > lim.MaxZD) out.add(A.name, a.name, a.dZD0, b.dZD0, " fZD0  ", d, 4);
            }
        }
    }
}

// The entries whose name occurs more than once: for each, the later entries of its name.
struct RepeatedNames {
    std::vector<std::vector<int>> groups; // index positions of one name, ascending
    std::vector<int> groupOf;             // per index position; -1 for a name seen once
    std::vector<int> rankOf;              // per index position: its place in its group
    std::uint64_t pairs = 0;
};

RepeatedNames repeatedNames(const IndexList& index) {
    RepeatedNames r;
    std::unordered_map<std::string_view, std::vector<int>> byName;
    for (int i = 0; i < index.count(); ++i)
        byName[index.at(i).text].push_back(i);
    r.groupOf.assign(static_cast<std::size_t>(index.count()), -1);
    r.rankOf.assign(static_cast<std::size_t>(index.count()), 0);
    for (auto& [name, positions] : byName) {
        if (positions.size() < 2) continue;
        const int g = static_cast<int>(r.groups.size());
        for (std::size_t k = 0; k < positions.size(); ++k) {
            r.groupOf[static_cast<std::size_t>(positions[k])] = g;
            r.rankOf[static_cast<std::size_t>(positions[k])] = static_cast<int>(k);
        }
        const std::uint64_t m = positions.size();
        r.pairs += m * (m - 1) / 2;
        r.groups.push_back(std::move(positions));
    }
    return r;
}

// The compact blocks of the repeated entries, held while they fit into the budget; an entry
// is let go once its own pairs are done, as no later pair needs it.
class HeldBlocks {
  public:
    HeldBlocks(ByteFile& f, const IndexList& index, std::size_t budget)
        : f_(f), index_(index), budget_(budget), held_(static_cast<std::size_t>(index.count())) {}

    // Fills the budget in file order, so that the read-ahead serves neighbouring blocks.
    void prefill(const RepeatedNames& r) {
        std::vector<int> all;
        for (const auto& g : r.groups)
            all.insert(all.end(), g.begin(), g.end());
        std::sort(all.begin(), all.end(),
                  [&](int a, int b) { return index_.at(a).offset < index_.at(b).offset; });
        for (int i : all) {
            get(i, scratchA_);
            if (!held_[static_cast<std::size_t>(i)]) break;
        }
    }

    // The block of entry i, from the held ones or read into `scratch` (and held if it fits).
    const CheckedStation* get(int i, CheckedStation& scratch) {
        auto& slot = held_[static_cast<std::size_t>(i)];
        if (slot) return slot.get();
        LiesPruefblock(f_, index_.at(i).offset, ps_, pz_);
        compact(ps_, pz_, scratch);
        const std::size_t bytes = scratch.bytes();
        if (used_ + bytes > budget_) return &scratch;
        slot = std::make_unique<CheckedStation>(scratch);
        used_ += slot->bytes();
        return slot.get();
    }
    void release(int i) {
        auto& slot = held_[static_cast<std::size_t>(i)];
        if (!slot) return;
        used_ -= slot->bytes();
        slot.reset();
    }
    CheckedStation& scratchA() { return scratchA_; }
    CheckedStation& scratchB() { return scratchB_; }

  private:
    ByteFile& f_;
    const IndexList& index_;
    std::size_t budget_;
    std::size_t used_ = 0;
    std::vector<std::unique_ptr<CheckedStation>> held_;
    CheckedStation scratchA_, scratchB_;
    TStandpunkt ps_;
    TZielpunkte pz_;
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

bool CheckDoppelmessungen(const std::string& path, const IndexList& stationIndex,
                          const Limits& limits, const CheckSink& sink,
                          const CheckProgress& progress, std::size_t heldBytes) {
    if (stationIndex.empty()) return true;
    MeasurementFile f(path);
    const RepeatedNames r = repeatedNames(stationIndex);
    std::uint64_t done = 0;
    if (progress && r.pairs > 0 && !progress(0, r.pairs)) return false;

    HeldBlocks blocks(f, stationIndex, heldBytes);
    blocks.prefill(r);
    LineOut out(sink);
    for (int i = 0; i < stationIndex.count(); ++i) {
        const int g = r.groupOf[static_cast<std::size_t>(i)];
        if (g < 0) continue;
        const std::vector<int>& group = r.groups[static_cast<std::size_t>(g)];
        const CheckedStation* A = blocks.get(i, blocks.scratchA());
        for (std::size_t q = static_cast<std::size_t>(r.rankOf[static_cast<std::size_t>(i)]) + 1;
             q < group.size(); ++q) {
            const CheckedStation* B = blocks.get(group[q], blocks.scratchB());
            // The names as stored decide, as reading every pair would.
            if (A->name == B->name) comparePair(*A, *B, limits, out);
            ++done;
            if (progress && !progress(done, r.pairs)) return false;
        }
        blocks.release(i);
    }
    f.close();
    return true;
}

std::vector<std::string> CheckDoppelmessungen(const std::string& path,
                                              const IndexList& stationIndex, const Limits& limits) {
    std::vector<std::string> lines;
    CheckDoppelmessungen(path, stationIndex, limits,
                         [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

} // namespace kal
