// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/knob_correction.h"

#include "computations/geodesy.h"
#include "computations/knob_index.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/safe_change.h"
#include "text/cp1252.h"
#include "text/number_format.h"

#include <algorithm>
#include <cmath>

namespace kal {

namespace {

// Texts in Windows-1252.
constexpr const char* kTriangleTitle = "Tafelh\xF6henkorrektur in ";
constexpr const char* kBoardHeight = "Tafelh\xF6he in ";

double cotGon(double z) {
    return 1.0 / std::tan(z / kRho);
}

double foldAngle(double x) {
    x = std::fabs(x);
    return x > 200 ? 400 - x : x;
}

std::string cornerLine(const char* head, const std::string& name, const char* side, double length,
                       const char* angleLabel, double angle, const char* radiusLabel,
                       double radius) {
    std::string line = head;
    appendPadRight(line, name, 16);
    line += side;
    appendFixed(line, length, 8, 3);
    line += " m ";
    line += angleLabel;
    appendFixed(line, angle, 8, 4);
    line += " gon ";
    line += radiusLabel;
    appendFixed(line, radius, 6, 3);
    line += " m";
    return line;
}

// The listing of one run: the first lines, then one line saying how many more there were, so
// that stations occupied very often cannot fill the memory.
class Listing {
  public:
    bool full() const { return lines_.size() >= kKnobListingLimit; }
    void add(std::string line) {
        if (full())
            ++more_;
        else
            lines_.push_back(std::move(line));
    }
    void skip(std::uint64_t count) { more_ += count; }
    std::vector<std::string> finish() {
        if (more_ > 0) lines_.push_back("... und " + std::to_string(more_) + " weitere Zeilen");
        return std::move(lines_);
    }

  private:
    std::vector<std::string> lines_;
    std::uint64_t more_ = 0;
};

// The triangles of every ordered pair of mutually observing entries; returns the radius as
// left by the last pair that passed the width test (0 when none did).
double triangles(const std::vector<SPIdxTyp>& idx, const KnobSightings& sightings,
                 const std::string& PNR, Listing& listing) {
    double Rm = 0;
    for (int i = 0; i < static_cast<int>(idx.size()); ++i) {
        const SPIdxTyp& I = idx[static_cast<std::size_t>(i)];
        for (const KnobSighting& atJ : sightings.of(I)) { // station j observed station i
            const int j = atJ.b;
            const SPIdxTyp& J = idx[static_cast<std::size_t>(j)];
            const KnobSighting* atI = sightings.seenFrom(J, i); // station i observed station j
            if (!atI) continue;
            const double r = foldAngle(atI->RI - I.RIKN);
            const double s = foldAngle(atJ.RI - J.RIKN);
            const double g = 200 - s - r;
            const double c = atJ.ST;
            const double sinG = std::sin(g / kRho);
            // The stations and the knob on one line.
            if (sinG == 0) throw KaloviraError(msg::DivisionByZero);
            const double a = c * std::sin(s / kRho) / sinG;
            const double b = c * std::sin(r / kRho) / sinG;
            const double Ri = std::sin(I.DeltaKn / 2 / kRho) * a;
            const double Rj = std::sin(J.DeltaKn / 2 / kRho) * b;
            // The width seen from j is tested when the pair comes round as (j, i).
            if (!(std::fabs(I.DeltaKn) > 0.01)) continue;
            if (std::fabs(Ri - Rj) < 0.03)
                Rm = (Ri + Rj) / 2;
            else if (Ri > Rj)
                Rm = Ri;
            else if (Rj > 0)
                Rm = Rj;
            if (listing.full()) {
                listing.skip(4);
                continue;
            }
            listing.add(kTriangleTitle + PNR);
            listing.add(cornerLine("Punkt A ", J.SPNR, " a ", a, "Alfa  ", s, "Radius=", Ri));
            listing.add(cornerLine("Punkt B ", I.SPNR, " b ", b, "Beta  ", r, "Radius=", Rj));
            listing.add(cornerLine("Punkt C ", PNR, " c ", c, "Gamma ", g, "Mittel=", Rm));
        }
    }
    return Rm;
}

} // namespace

std::vector<std::string>
Knopftafelhoehe(const std::string& path, const IndexList& stationIndex, const std::string& PNR,
                std::uint32_t iVersion,
                const std::function<bool(const std::vector<std::string>&)>& confirm, FileView* view,
                ReplacedBlocks* replaced) {
    FileView seen;
    KnobBlock blk;
    KnobSightings sightings;
    std::vector<SPIdxTyp> idx;
    {
        MeasurementFile f(path);
        // The index's offsets must describe this file as it is.
        if (view) checkView(f, view);
        seen.stamp = f.stamp();
        idx = BaueKnopfindex(f, stationIndex, PNR, blk, sightings);
        // A name that is nowhere in the file is a mistake, not a knob without observations.
        if (idx.empty() && !anyTargetNamed(f, stationIndex, PNR))
            throw KaloviraError("Der Zielpunkt " + cp1252ToUtf8(PNR) + " kommt in " + path +
                                " nicht vor; es wurde nichts geändert");
        f.close();
    }

    Listing listing;
    const double Rm = triangles(idx, sightings, PNR, listing);
    for (const SPIdxTyp& e : idx) {
        if (!(e.knobZenith > 0)) continue;
        double T = Rm * cotGon(e.knobZenith);
        if (T > 0) {
            std::string line = kBoardHeight;
            appendPadRight(line, e.SPNR, 16);
            line += " T ";
            appendFixed(line, T, 7, 3);
            listing.add(std::move(line));
        }
    }
    std::vector<std::string> lines = listing.finish();

    // No lock is held while the user decides; the change below is refused if the file was
    // changed meanwhile.
    if (!confirm || !confirm(lines)) return lines;

    // The knob targets per block, in block order; a block holding the knob twice collects
    // both. Only these small records are kept: each block is read again when it is written.
    std::vector<std::pair<std::uint32_t, int>> knobs; // block offset, knob target position
    knobs.reserve(idx.size());
    for (const SPIdxTyp& e : idx)
        knobs.emplace_back(e.SPI, e.ZPKnopf);
    std::stable_sort(knobs.begin(), knobs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ByteRange> blocks;
    std::vector<std::pair<std::size_t, std::size_t>> knobsOf; // each block's run in `knobs`
    {
        MeasurementFile f(path);
        checkView(f, &seen);
        for (std::size_t from = 0; from < knobs.size();) {
            std::size_t to = from;
            while (to < knobs.size() && knobs[to].first == knobs[from].first)
                ++to;
            LiesKnopfblock(f, knobs[from].first, blk);
            bool changes = false;
            for (std::size_t k = from; k < to; ++k)
                changes = changes || blk.PZ[static_cast<std::size_t>(knobs[k].second - 1)].dZD0 > 0;
            if (changes) { // otherwise neither changed nor written
                blocks.push_back({knobs[from].first, blockLengthV2(static_cast<std::uint32_t>(
                                                         targetCount(blk.PS.iZiele)))});
                knobsOf.emplace_back(from, to);
            }
            from = to;
        }
        f.close();
    }
    std::uint64_t replacedBytes = 0;
    auto rewritten = [&](std::size_t i, ByteFile& f) {
        const auto offset = static_cast<std::uint32_t>(blocks[i].offset);
        // Asked first for the journal, block by block: the blocks are still as before.
        if (replaced && replaced->complete && replaced->blocks.size() == i) {
            replacedBytes += blocks[i].length;
            if (replacedBytes > replaced->limit) {
                replaced->complete = false;
                replaced->blocks.clear();
            } else {
                BlockPatch old{offset,
                               std::string(static_cast<std::size_t>(blocks[i].length), '\0')};
                f.seek(offset);
                f.read(old.bytes.data(), old.bytes.size());
                replaced->blocks.push_back(std::move(old));
            }
        }
        LiesKnopfblock(f, offset, blk);
        for (std::size_t k = knobsOf[i].first; k < knobsOf[i].second; ++k) {
            TZielpunkt& t = blk.PZ[static_cast<std::size_t>(knobs[k].second - 1)];
            if (!(t.dZD0 > 0)) continue;
            const double T = Rm * cotGon(t.dZD0);
            t.dTafel = T < 0 ? 0 : T; // replaced, not increased
        }
        return SchreibKnopfblock(offset, blk);
    };
    // Heights and protocol section are one change: after a crash both or neither are there.
    // The listing is the protocol after its header line (moved, not copied: it can be long).
    lines.insert(lines.begin(), "KALOVIRAEdit Ver. " + formatFixed(iVersion / 100.0, 5, 2));
    rewriteInPlace(path, blocks, rewritten, &seen, &lines);
    lines.erase(lines.begin());
    if (view) view->stamp = seen.stamp;
    return lines;
}

} // namespace kal
