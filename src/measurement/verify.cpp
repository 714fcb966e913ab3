#include "measurement/verify.h"

#include "measurement/byte_file.h"
#include "measurement/file_ops.h"
#include "measurement/le_codec.h"
#include "measurement/records.h"
#include "measurement/safe_change.h"

#include <algorithm>

namespace kal {

namespace {

constexpr std::uint32_t kVersion1Limit = 100000;

std::string num(std::uint64_t v) {
    return std::to_string(v);
}

// Block after block, each length following from its target count, as the export reads.
struct Sequence {
    std::vector<std::uint32_t> starts;
    std::uint64_t reached = 0; // where reading in sequence ended
};

Sequence walkInSequence(ByteFile& f, VerifyReport& rep) {
    Sequence seq;
    auto& starts = seq.starts;
    auto add = [&](std::uint64_t at, std::string text) {
        rep.findings.push_back({at, std::move(text)});
    };
    std::uint64_t offset = 0;
    while (offset < rep.fileSize) {
        const std::uint64_t remaining = rep.fileSize - offset;
        if (remaining < kStationHeaderV2) {
            add(offset, num(remaining) + " überzählige Bytes am Dateiende, zu wenig für einen "
                                         "Standpunktkopf");
            break;
        }
        unsigned char head[kStationHeaderV2];
        f.seek(offset);
        f.read(head, sizeof head);
        const std::uint32_t link = le::u32(head);
        const std::uint32_t version = le::u32(head + 20);
        const std::uint32_t count = le::u32(head + 28);
        if (version <= kVersion1Limit)
            add(offset, "Versionswort " + num(version) + " ist kein Ver.-2-Wort (Ver.-1-Block?)");
        if (static_cast<std::int32_t>(count) > kMaxZiele) {
            add(offset, num(count) + " Zielpunkte angegeben, höchstens 50 möglich; die Blöcke "
                                     "dahinter lassen sich nicht der Reihe nach lesen");
            break;
        }
        if (static_cast<std::int32_t>(count) < 0)
            add(offset, "Zielpunktanzahl " + num(count) + " ist ungültig und wird als 0 gelesen");
        const std::uint64_t length = blockLengthV2(static_cast<std::uint32_t>(targetCount(count)));
        if (length > remaining) {
            add(offset, "Block abgeschnitten: " + num(targetCount(count)) +
                            " Zielpunkte angegeben, es fehlen " + num(length - remaining) +
                            " Bytes");
            break;
        }
        if (link != offset + length + 1)
            add(offset, "Verkettungswort " + num(link) + " falsch, richtig wäre " +
                            num(offset + length + 1));
        starts.push_back(static_cast<std::uint32_t>(offset));
        ++rep.blocks;
        offset += length;
    }
    seq.reached = offset;
    return seq;
}

// Along the link words, as the editor walks. Stops at the first place where it leaves the
// blocks found in sequence, and says what the editor will miss.
void walkByLinks(ByteFile& f, VerifyReport& rep, const Sequence& seq) {
    auto add = [&](std::uint64_t at, std::string text) {
        rep.findings.push_back({at, std::move(text)});
    };
    const std::uint64_t size = rep.fileSize;
    std::uint64_t offset = 0;
    while (offset < size) {
        // Beyond a block that could not be read in sequence there is nothing to compare with.
        if (offset >= seq.reached) return;
        if (!std::binary_search(seq.starts.begin(), seq.starts.end(),
                                static_cast<std::uint32_t>(offset))) {
            add(offset, "die Verkettung führt hierher, aber hier beginnt der Reihe nach kein "
                        "Standpunktblock");
            return;
        }
        unsigned char w[4];
        f.seek(offset);
        f.read(w, sizeof w);
        const std::uint32_t link = le::u32(w);
        const std::uint64_t next = static_cast<std::uint32_t>(link - 1u);
        if (next == size) return;
        const bool lastBlock = seq.starts.back() == offset && seq.reached == size;
        if (link == 0) {
            if (lastBlock) return; // the wrong word is reported already; the chain ends here anyway
            add(offset, "Verkettungswort 0 beendet die Kette; der Editor sieht die Blöcke "
                        "dahinter nicht");
            return;
        }
        if (next > size) {
            if (lastBlock) return;
            add(offset, "Verkettungswort " + num(link) +
                            " zeigt hinter das Dateiende; der Editor sieht die Blöcke dahinter "
                            "nicht");
            return;
        }
        if (next < offset + kStationHeaderV2) {
            add(offset, "Verkettungswort " + num(link) + " führt zurück statt zum nächsten Block");
            return;
        }
        if (next - offset > kMaxBlockV2)
            add(offset, "laut Verkettungswort " + num(link) + " ist der Block " +
                            num(next - offset) + " Bytes lang, höchstens " + num(kMaxBlockV2) +
                            " sind möglich");
        offset = next;
    }
}

} // namespace

VerifyReport verifyMeasurementFile(const std::string& path) {
    ByteFile f(path);
    VerifyReport rep;
    rep.fileSize = f.size();
    if (fileExists(journalPath(path)))
        rep.findings.push_back({0, "unterbrochene Änderung: " + journalPath(path) +
                                       " liegt neben der Datei; der nächste Schreibzugriff stellt "
                                       "den alten Stand wieder her"});
    if (rep.fileSize >= 24) {
        unsigned char head[24];
        f.read(head, sizeof head);
        const std::uint32_t word = le::u32(head + 20);
        if (word <= kVersion1Limit) {
            rep.findings.push_back({0, "die Datei hat das Format Ver. 1 (Wort nach dem Namen " +
                                           num(word) +
                                           "); sie muss erst in Ver. 2 umgewandelt "
                                           "werden"});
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
