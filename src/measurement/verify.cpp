// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/verify.h"

#include "io/file_ops.h"
#include "measurement/block_io.h"
#include "measurement/le_codec.h"
#include "measurement/measurement_file.h"
#include "measurement/records.h"
#include "measurement/safe_change.h"
#include "text/cp1252.h"

#include <algorithm>
#include <cmath>

namespace kal {

namespace {

constexpr const char* kVersion1Finding = "die Datei hat das Format Ver. 1";

std::string num(std::uint64_t v) {
    return std::to_string(v);
}

// Collects the findings block by block. A finding of the same kind as one in the block
// before extends that one; kinds are told apart by a key that leaves out what changes from
// block to block.
class Findings {
  public:
    explicit Findings(VerifyReport& rep) : rep_(rep) {}

    // A new block begins at `offset`; only runs that reached the block before stay open.
    void block(std::uint64_t offset) {
        std::erase_if(open_,
                      [&](const Run& r) { return rep_.findings[r.index].lastOffset != current_; });
        current_ = offset;
    }
    void add(std::uint64_t offset, std::string key, std::string text) {
        for (Run& r : open_)
            if (r.key == key) {
                VerifyFinding& f = rep_.findings[r.index];
                if (f.lastOffset == offset) return; // already there for this block
                ++f.count;
                f.lastOffset = offset;
                return;
            }
        if (rep_.findings.size() >= kMaxVerifyFindings) {
            ++rep_.moreFindings;
            return;
        }
        rep_.findings.push_back({offset, std::move(text), 1, offset});
        open_.push_back({std::move(key), rep_.findings.size() - 1});
    }
    void add(std::uint64_t offset, const std::string& text) { add(offset, text, text); }

  private:
    struct Run {
        std::string key;
        std::size_t index;
    };
    VerifyReport& rep_;
    std::vector<Run> open_;
    std::uint64_t current_ = ~std::uint64_t{0};
};

// Where reading block after block ended, and the last block it read.
struct Sequence {
    std::uint64_t reached = 0;
    std::uint64_t lastStart = 0;
    bool any = false;
};

// The length of the block at `offset` as reading in sequence takes it.
std::uint64_t sequenceLength(ByteFile& f, std::uint64_t offset) {
    unsigned char head[kStationHeaderV2];
    f.seek(offset);
    f.read(head, sizeof head);
    return blockLengthV2(static_cast<std::uint32_t>(targetCount(le::u32(head + 28))));
}

// Numbers a block holds that are no finite values, each with its place in the file. The
// bytes are looked at first; a block is decoded only when one of them is such a number.
void reportNonFiniteValues(ByteFile& f, std::uint64_t offset, std::uint64_t length,
                           Findings& found) {
    unsigned char block[kMaxBlockV2];
    f.seek(offset);
    f.read(block, static_cast<std::size_t>(length));
    bool any = false;
    for (std::size_t at : {32u, 40u, 48u, 56u, 96u})
        any = any || !std::isfinite(le::f64(block + at));
    for (std::size_t t = kStationHeaderV2; !any && t + kTargetV2 <= length; t += kTargetV2)
        for (std::size_t k = 0; k < 14 && !any; ++k)
            any = !std::isfinite(le::f64(block + t + 20 + 8 * k));
    if (!any) return;
    TStandpunkt ps;
    TZielpunkte pz;
    f.seek(offset);
    readStationV2(f, ps, pz);
    forEachNonFinite(ps, pz, targetCount(ps.iZiele), [&](const NonFiniteField& nf) {
        const std::string what = nonFiniteText(ps, pz, nf);
        found.add(offset, what, what + " (Byte " + num(offset + nf.inBlock) + ")");
    });
}

// Block after block, each length following from its target count, as the export reads.
Sequence walkInSequence(ByteFile& f, VerifyReport& rep) {
    Sequence seq;
    Findings found(rep);
    std::uint64_t offset = 0;
    while (offset < rep.fileSize) {
        found.block(offset);
        const std::uint64_t remaining = rep.fileSize - offset;
        if (remaining < kStationHeaderV2) {
            found.add(offset, num(remaining) + " überzählige Bytes am Dateiende, zu wenig für "
                                               "einen Standpunktkopf");
            break;
        }
        unsigned char head[kStationHeaderV2];
        f.seek(offset);
        f.read(head, sizeof head);
        const std::uint32_t link = le::u32(head);
        const std::uint32_t version = le::u32(head + 20);
        const std::uint32_t count = le::u32(head + 28);
        if (version <= kVersion1Limit)
            found.add(offset,
                      "Versionswort " + num(version) + " ist kein Ver.-2-Wort (Ver.-1-Block?)");
        if (static_cast<std::int32_t>(count) > kMaxZiele) {
            found.add(offset, num(count) + " Zielpunkte angegeben, höchstens 50 möglich; die "
                                           "Blöcke dahinter lassen sich nicht der Reihe nach "
                                           "lesen");
            break;
        }
        if (static_cast<std::int32_t>(count) < 0)
            found.add(offset,
                      "Zielpunktanzahl " + num(count) + " ist ungültig und wird als 0 gelesen");
        const std::uint64_t length = blockLengthV2(static_cast<std::uint32_t>(targetCount(count)));
        if (length > remaining) {
            found.add(
                offset,
                "Block abgeschnitten: " + num(static_cast<std::uint32_t>(targetCount(count))) +
                    " Zielpunkte angegeben, es fehlen " + num(length - remaining) + " Bytes");
            break;
        }
        if (link != offset + length + 1)
            found.add(offset, "Verkettungswort " + num(link) + " falsch",
                      "Verkettungswort " + num(link) + " falsch, richtig wäre " +
                          num(offset + length + 1));
        reportNonFiniteValues(f, offset, length, found);
        seq.lastStart = offset;
        seq.any = true;
        ++rep.blocks;
        offset += length;
    }
    seq.reached = offset;
    return seq;
}

// Along the link words, as the editor walks. Stops at the first place where it leaves the
// blocks found in sequence, and says what the editor will miss. The blocks in sequence are
// walked along in step, so that none of their offsets need be kept.
void walkByLinks(ByteFile& f, VerifyReport& rep, const Sequence& seq) {
    Findings found(rep);
    const std::uint64_t size = rep.fileSize;
    std::uint64_t inSequence = 0; // the block start in sequence not before `offset`
    std::uint64_t offset = 0;
    while (offset < size) {
        found.block(offset);
        // Beyond a block that could not be read in sequence there is nothing to compare with.
        if (offset >= seq.reached) return;
        while (inSequence < offset)
            inSequence += sequenceLength(f, inSequence);
        if (inSequence != offset) {
            found.add(offset, "die Verkettung führt hierher, aber hier beginnt der Reihe nach "
                              "kein Standpunktblock");
            return;
        }
        unsigned char w[4];
        f.seek(offset);
        f.read(w, sizeof w);
        const std::uint32_t link = le::u32(w);
        const std::uint64_t next = static_cast<std::uint32_t>(link - 1u);
        if (next == size) return;
        const bool lastBlock = seq.any && seq.lastStart == offset && seq.reached == size;
        if (link == 0) {
            if (lastBlock) return; // the wrong word is reported already; the chain ends here anyway
            found.add(offset, "Verkettungswort 0 beendet die Kette; der Editor sieht die Blöcke "
                              "dahinter nicht");
            return;
        }
        if (next > size) {
            if (lastBlock) return;
            found.add(offset, "Verkettungswort " + num(link) +
                                  " zeigt hinter das Dateiende; der Editor sieht die Blöcke "
                                  "dahinter nicht");
            return;
        }
        if (next < offset + kStationHeaderV2) {
            found.add(offset,
                      "Verkettungswort " + num(link) + " führt zurück statt zum nächsten Block");
            return;
        }
        if (next - offset > kMaxBlockV2)
            found.add(offset, "Block laut Verkettungswort zu lang",
                      "laut Verkettungswort " + num(link) + " ist der Block " + num(next - offset) +
                          " Bytes lang, höchstens " + num(kMaxBlockV2) + " sind möglich");
        offset = next;
    }
}

} // namespace

void forEachNonFinite(const TStandpunkt& ps, const TZielpunkte& pz, int targets,
                      const std::function<void(const NonFiniteField&)>& found) {
    struct Station {
        const char* name;
        double TStandpunkt::*field;
        std::uint32_t at;
    };
    static constexpr Station kStation[] = {{"dLuftDruck", &TStandpunkt::dLuftDruck, 32},
                                           {"dTemperatur", &TStandpunkt::dTemperatur, 40},
                                           {"dFernrohr", &TStandpunkt::dFernrohr, 48},
                                           {"dEDM", &TStandpunkt::dEDM, 56},
                                           {"dZeit", &TStandpunkt::dZeit, 96}};
    // In the order of the target block, 8 bytes each from its byte 20.
    struct Target {
        const char* name;
        double TZielpunkt::*field;
    };
    static constexpr Target kTarget[] = {
        {"dTafel", &TZielpunkt::dTafel}, {"dReflektor", &TZielpunkt::dReflektor},
        {"dHz0", &TZielpunkt::dHz0},     {"dHz1", &TZielpunkt::dHz1},
        {"dHz2", &TZielpunkt::dHz2},     {"dStrecke", &TZielpunkt::dStrecke},
        {"dSeitw", &TZielpunkt::dSeitw}, {"dDH", &TZielpunkt::dDH},
        {"dZD0", &TZielpunkt::dZD0},     {"dZD1", &TZielpunkt::dZD1},
        {"dZD2", &TZielpunkt::dZD2},     {"dEDMNR", &TZielpunkt::dEDMNR},
        {"dDist", &TZielpunkt::dDist},   {"dExz", &TZielpunkt::dExz}};
    for (const Station& s : kStation)
        if (!std::isfinite(ps.*s.field)) found({-1, s.name, ps.*s.field, s.at});
    for (int i = 0; i < std::min(targets, kMaxZiele); ++i) {
        const TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        for (std::uint32_t k = 0; k < std::size(kTarget); ++k)
            if (!std::isfinite(t.*kTarget[k].field))
                found({i, kTarget[k].name, t.*kTarget[k].field,
                       kStationHeaderV2 + static_cast<std::uint32_t>(i) * kTargetV2 + 20 + 8 * k});
    }
}

std::string nonFiniteName(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-unendlich" : "+unendlich";
}

std::string nonFiniteText(const TStandpunkt& ps, const TZielpunkte& pz, const NonFiniteField& f) {
    std::string text = "Standpunkt " + cp1252ToUtf8(fieldText(ps.sNR));
    if (f.target >= 0)
        text += ", Zielpunkt " +
                cp1252ToUtf8(fieldText(pz[static_cast<std::size_t>(f.target)].sNr)) + " (Nr. " +
                num(static_cast<std::uint64_t>(f.target) + 1) + ")";
    return text + ", Feld " + f.field + ": " + nonFiniteName(f.value) + " statt einer Zahl";
}

std::string findingLine(const VerifyFinding& f) {
    std::string line = "Offset " + num(f.offset) + ": " + f.text;
    if (f.count > 1)
        line += " (gleich in " + num(f.count) + " Blöcken hintereinander bis Offset " +
                num(f.lastOffset) + ")";
    return line;
}

std::string unsoundMessage(const std::string& path, const VerifyReport& report) {
    if (report.findings.empty()) return path + " ist keine intakte Messdatei";
    const VerifyFinding& first = report.findings.front();
    if (first.text.rfind(kVersion1Finding, 0) == 0)
        return "Dateiformat " + path +
               " ist nicht Ver. 2, sondern Ver. 1 – die Datei muss zuerst in Ver. 2 umgewandelt "
               "werden (mit \"kalovira convert\" oder beim Öffnen im Editor)";
    std::uint64_t more = report.moreFindings;
    for (const VerifyFinding& f : report.findings)
        more += f.count;
    more -= 1;
    std::string text = path + " ist keine intakte Messdatei: " + findingLine(first);
    if (more > 0)
        text += " (und " + num(more) +
                (more == 1 ? " weitere Unstimmigkeit" : " weitere Unstimmigkeiten") +
                "; \"kalovira verify\" zeigt alle)";
    return text;
}

VerifyReport verifyMeasurementFile(const std::string& path) {
    MeasurementFile f(path, FileMode::Read); // an interrupted change is settled on opening
    VerifyReport rep;
    rep.fileSize = f.size();
    if (rep.fileSize >= 24) {
        unsigned char head[24];
        f.read(head, sizeof head);
        const std::uint32_t word = le::u32(head + 20);
        if (word <= kVersion1Limit) {
            rep.findings.push_back(
                {0,
                 kVersion1Finding + (" (Wort nach dem Namen " + num(word) +
                                     "); sie muss erst in Ver. 2 umgewandelt werden"),
                 1, 0});
            f.close();
            return rep;
        }
    }
    const Sequence seq = walkInSequence(f, rep);
    walkByLinks(f, rep, seq);
    f.close();
    std::stable_sort(
        rep.findings.begin(), rep.findings.end(),
        [](const VerifyFinding& a, const VerifyFinding& b) { return a.offset < b.offset; });
    return rep;
}

} // namespace kal
