// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/journal_record.h"

#include "io/byte_file.h"
#include "io/error.h"
#include "io/fingerprint.h"
#include "io/new_file.h"
#include "measurement/le_codec.h"
#include "measurement/records.h"

#include <algorithm>
#include <cstring>

namespace kal {

namespace {

// Turns a planned change into a self-checking journal, and later uses that journal to judge a file
// and put it back. `recordFor` measures the file and checks the plan; `writeRecord` then streams
// the head, the kept bytes, the written bytes and a closing fingerprint. `readRecord` rebuilds the
// record and is the step that fills `keepAt` and `writeAt`, so `recordMatches` and `restoreFrom`
// need a record that was read back, not one fresh from `recordFor`. To judge a file, `OldImage`
// and `NewImage` compute its contents before and after the change, window by window, from the
// journal and the file as it stands.
constexpr char kMagic[8] = {'K', 'A', 'L', 'J', 'R', 'N', 'L', '3'};
// Stretches are copied and compared in windows of at most 1 MiB, so these buffers do not grow with
// the file.
constexpr std::size_t kChunk = 1 << 20;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t u64At(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint64_t>(le::u32(b + 4)) << 32 | le::u32(b);
}

// Lowest byte first, the counterpart of `u64At`: 0x0102 becomes 02 01 and six zero bytes.
void putU64(std::string& s, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        s += static_cast<char>(v >> (8 * i));
}

// The message tells the user that nothing was changed, so this may be called only before the
// change's first write to the measurement file.
[[noreturn]] void planFault(const std::string& what) {
    throw KaloviraError("Interner Fehler: " + what + "; es wurde nichts geändert",
                        ErrorKind::Internal);
}

// Sorted, apart and each within [0, limit).
bool orderedApart(const std::vector<ByteRange>& ranges, std::uint64_t limit) {
    std::uint64_t end = 0;
    for (const ByteRange& r : ranges) {
        // The length is tested first so that `limit - r.length` cannot wrap, and the sum below
        // cannot overflow either. With limit 100, offset 90 and length 10 pass, while offset 91
        // fails (91 > 90). Ranges that touch are accepted.
        if (r.offset < end || r.length > limit || r.offset > limit - r.length) return false;
        end = r.offset + r.length;
    }
    return true;
}

// Applied to a new plan and to a record read back, so later code may compute `oldSize - by`
// without wrapping. `by` is compared with the old size before it is subtracted.
bool sizesFit(const JournalRecord& r) {
    return r.minSize <= r.oldSize && r.oldSize <= r.maxSize && r.minSize <= r.newSize &&
           r.newSize <= r.maxSize &&
           (!r.move || (r.move->by <= r.oldSize && r.move->to <= r.oldSize - r.move->by));
}

// Pieces of appended bytes: from the old size to the next multiple of kJournalPiece, then
// whole multiples, the last one ending at the new size.
std::uint64_t pieceEnd(std::uint64_t start, std::uint64_t newSize) {
    // A start already on a multiple gets the next one, so no piece is empty while `start` is below
    // `newSize`. With new size 9000, 5000 gives 8192 and 8192 gives 9000.
    return std::min((start / kJournalPiece + 1) * kJournalPiece, newSize);
}

std::uint64_t pieceCount(std::uint64_t oldSize, std::uint64_t newSize) {
    if (newSize <= oldSize) return 0;
    // Growing from 5000 to 9000 gives 2 - 1 + 1 = 2 pieces. The `- 1` keeps an end on a multiple
    // from counting one more: growing to 8192 gives 1.
    return (newSize - 1) / kJournalPiece - oldSize / kJournalPiece + 1;
}

// Cuts a stream arriving in parts of any length into pieces; a piece begun in one `add` is carried
// on in the next. `out` is held by reference and must outlive the object.
class PieceFingerprints {
  public:
    PieceFingerprints(std::uint64_t from, std::uint64_t to, std::vector<std::uint64_t>& out)
        : pos_(from), end_(to), out_(out) {}
    void add(std::string_view bytes) {
        while (!bytes.empty()) {
            // Also guarantees that `boundary` lies beyond `pos_`, so each turn takes at least one
            // byte and the loop ends.
            if (pos_ >= end_) planFault("mehr angehängte Bytes als angekündigt");
            const std::uint64_t boundary = pieceEnd(pos_, end_);
            const auto take =
                static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), boundary - pos_));
            fp_.update(bytes.substr(0, take));
            pos_ += take;
            bytes.remove_prefix(take);
            // From 5000 to 9000, a single `add` of 4000 bytes closes a piece of 3192 bytes and one
            // of 808.
            if (pos_ == boundary) {
                out_.push_back(fp_.value());
                fp_.reset();
            }
        }
    }
    // The last piece closes at `end_`, so no unfinished fingerprint is left when this is true.
    bool complete() const { return pos_ == end_; }

  private:
    std::uint64_t pos_, end_;
    std::vector<std::uint64_t>& out_;
    Fingerprint fp_;
};

void readExactly(ByteFile& f, std::uint64_t at, char* out, std::size_t n) {
    f.seek(at);
    f.read(out, n);
}

// Copies the journal's bytes of every stretch (sorted, apart) that overlaps [at, at + n) into
// `out` (which holds those n bytes); calls `copied(lo, hi)` for each part. The stretches'
// bytes lie at `where` in the journal.
template <class Copied>
void copyOverlaps(const std::vector<ByteRange>& stretches, const std::vector<std::uint64_t>& where,
                  ByteFile& j, std::uint64_t at, std::size_t n, std::string& out, Copied copied) {
    // Finds the first stretch ending beyond `at`. The search works because sorted, separate
    // stretches also have ascending ends: for [10, 20) and [30, 40), `at` 20 finds the second.
    auto it = std::lower_bound(
        stretches.begin(), stretches.end(), at,
        [](const ByteRange& k, std::uint64_t v) { return k.offset + k.length <= v; });
    for (; it != stretches.end() && it->offset < at + n; ++it) {
        const std::uint64_t lo = std::max(at, it->offset);
        const std::uint64_t hi = std::min(at + n, it->offset + it->length);
        const auto i = static_cast<std::size_t>(it - stretches.begin());
        // If a stretch at 100 has its bytes at 1000 in the journal, a window starting at 120 reads
        // from 1020.
        readExactly(j, where[i] + (lo - it->offset), out.data() + (lo - at),
                    static_cast<std::size_t>(hi - lo));
        copied(lo, hi);
    }
}

// The file's bytes before the change: the kept ones from the journal, the rest from the file
// as it is now.
class OldImage {
  public:
    OldImage(const JournalRecord& r, ByteFile& j, ByteFile& f) : r_(r), j_(j), f_(f) {}

    // Bytes [at, at + n) into `out`; false when one of them, not kept, lies beyond the file's
    // end.
    bool read(std::uint64_t at, std::size_t n, std::string& out) {
        out.resize(n);
        const std::uint64_t size = f_.size();
        const std::size_t there =
            at < size ? static_cast<std::size_t>(std::min<std::uint64_t>(n, size - at)) : 0;
        // The file's bytes come first and the kept ones are laid over them, since inside a kept
        // stretch the file may already hold new bytes.
        if (there > 0) readExactly(f_, at, out.data(), there);
        std::uint64_t needFrom = at + there; // from here on only kept bytes can fill in
        copyOverlaps(r_.keep, r_.keepAt, j_, at, n, out, [&](std::uint64_t lo, std::uint64_t hi) {
            // Relies on parts arriving in ascending order. For a window of 100 bytes with 40 in
            // the file, kept [30, 70) and [70, 100) move `needFrom` to 70 and then 100. Were the
            // second [80, 100), it would stay at 70 and the read would fail.
            if (lo <= needFrom && hi > needFrom) needFrom = hi;
        });
        return needFrom >= at + n;
    }

  private:
    const JournalRecord& r_;
    ByteFile& j_;
    ByteFile& f_;
};

// The file's bytes once the change is done, below both the old and the new size.
class NewImage {
  public:
    NewImage(const JournalRecord& r, ByteFile& j, OldImage& old) : r_(r), j_(j), old_(old) {}

    // Must run before `read` when the change moves blocks, since `read` takes the lowered link
    // words from `moved_`. The chain is followed in the old image because the file itself may be
    // half moved.
    bool findMovedBlocks() {
        if (!r_.move) return true;
        const std::uint64_t by = r_.move->by;
        std::string w;
        for (std::uint64_t q = r_.move->to + by; q + 4 <= r_.oldSize;) {
            if (!old_.read(q, 4, w)) return false;
            const std::uint32_t link = le::u32(reinterpret_cast<const unsigned char*>(w.data()));
            // Position and link are stored as they are after the move: with `by` 200, a block at
            // 500 with link 1001 becomes one at 300 with link 801.
            moved_.push_back({q - by, static_cast<std::uint32_t>(link - by)});
            // Links count from one, so 1001 leads to offset 1000. A link of 0 wraps to 4294967295,
            // which ends the walk in any file no longer than that.
            const std::uint64_t next = static_cast<std::uint32_t>(link - 1u);
            // Requiring each block to lie beyond the previous header rules out endless loops and
            // keeps `moved_` sorted for the search in `read`. Leaving the chain here is its normal
            // end, not a failure.
            if (next < q + kStationHeaderV2 || next >= r_.oldSize) break;
            q = next;
        }
        return true;
    }

    bool read(std::uint64_t at, std::size_t n, std::string& out) {
        // The image is built in layers, later ones winning: old bytes, moved bytes, lowered link
        // words, written stretches. In another order, moved bytes would cover the new links.
        if (!old_.read(at, n, out)) return false;
        if (r_.move) {
            // With old size 1000, `to` 200 and `by` 100, bytes 200 to 899 are taken from 300 to
            // 999.
            const std::uint64_t lo = std::max(at, r_.move->to);
            const std::uint64_t hi = std::min<std::uint64_t>(at + n, r_.oldSize - r_.move->by);
            if (lo < hi) {
                if (!old_.read(lo + r_.move->by, static_cast<std::size_t>(hi - lo), moving_))
                    return false;
                std::memcpy(out.data() + (lo - at), moving_.data(), moving_.size());
            }
            // A four-byte link word that starts up to three bytes before the window still reaches
            // into it, hence the search from `at - 3`. For the same reason each byte is tested
            // against the window below.
            auto it =
                std::lower_bound(moved_.begin(), moved_.end(), at > 3 ? at - 3 : 0,
                                 [](const MovedBlock& m, std::uint64_t v) { return m.start < v; });
            for (; it != moved_.end() && it->start < at + n; ++it) {
                unsigned char word[4];
                le::putU32(word, it->link);
                for (std::uint64_t b = 0; b < 4; ++b)
                    if (it->start + b >= at && it->start + b < at + n)
                        out[static_cast<std::size_t>(it->start + b - at)] =
                            static_cast<char>(word[b]);
            }
        }
        copyOverlaps(r_.writes, r_.writeAt, j_, at, n, out, [](std::uint64_t, std::uint64_t) {});
        return true;
    }

  private:
    struct MovedBlock {
        std::uint64_t start; // where the block lies once moved
        std::uint32_t link;  // its link word there
    };
    const JournalRecord& r_;
    ByteFile& j_;
    OldImage& old_;
    std::vector<MovedBlock> moved_;
    std::string moving_;
};

// The written stretch holding `at`, or null.
const ByteRange* writeAt(const JournalRecord& r, std::uint64_t at, std::size_t& index) {
    auto it = std::lower_bound(
        r.writes.begin(), r.writes.end(), at,
        [](const ByteRange& w, std::uint64_t v) { return w.offset + w.length <= v; });
    // The stretch found ends beyond `at` but may also start beyond it; then `at` lies in a gap and
    // `index` is left unset.
    if (it == r.writes.end() || it->offset > at) return nullptr;
    index = static_cast<std::size_t>(it - r.writes.begin());
    return &*it;
}

// Every byte beyond the old end is a new one: written as the journal holds it, or in an
// appended piece with its fingerprint.
bool appendedBytesNew(const JournalRecord& r, ByteFile& j, ByteFile& f) {
    const std::uint64_t size = f.size();
    std::string cur, expected;
    for (std::uint64_t at = r.oldSize; at < size;) {
        std::size_t i = 0;
        if (const ByteRange* w = writeAt(r, at, i)) {
            // A written stretch may have reached the file only in part; what is there is compared
            // byte for byte, so a partial write still passes.
            const std::uint64_t end = std::min(size, w->offset + w->length);
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - at));
            cur.resize(n);
            expected.resize(n);
            readExactly(f, at, cur.data(), n);
            readExactly(j, r.writeAt[i] + (at - w->offset), expected.data(), n);
            if (cur != expected) return false;
            at += n;
            continue;
        }
        if (at != r.oldSize && at % kJournalPiece != 0) return false;
        // Counts from the piece holding the old end: with old size 5000, position 5000 gives 0 and
        // 8192 gives 1.
        const std::uint64_t index = at / kJournalPiece - r.oldSize / kJournalPiece;
        const std::uint64_t end = pieceEnd(at, r.newSize);
        // A piece cut short cannot be checked against its fingerprint, so it is refused. The index
        // test also catches positions at or beyond the new size, which keeps `end - at` from
        // wrapping.
        if (index >= r.pieces.size() || end > size) return false;
        cur.resize(static_cast<std::size_t>(end - at));
        readExactly(f, at, cur.data(), cur.size());
        if (fingerprintOf(cur) != r.pieces[static_cast<std::size_t>(index)]) return false;
        at = end;
    }
    return true;
}

} // namespace

JournalRecord recordFor(ByteFile& f, const ChangePlan& plan) {
    JournalRecord r;
    const FileFacts now = f.facts();
    r.device = now.device;
    r.inode = now.inode;
    r.oldSize = f.size();
    r.minSize = plan.minSize;
    r.maxSize = plan.maxSize;
    r.newSize = plan.newSize;
    r.move = plan.move;
    for (const ByteRange& k : plan.keep)
        if (k.length > 0) r.keep.push_back(k);
    // Kept stretches may come in any order because their bytes are read from the file by offset.
    std::sort(r.keep.begin(), r.keep.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
    // Not sorted here: `writtenBytes` delivers in the plan's order, and reordering would pair
    // bytes with the wrong stretches. A plan out of order is refused below.
    for (const ByteRange& w : plan.written)
        if (w.length > 0) r.writes.push_back(w);
    if (!sizesFit(r)) planFault("die Größen der Änderung passen nicht zur Datei");
    if (!orderedApart(r.keep, r.oldSize))
        planFault("zu sichernde Bereiche überlappen oder reichen hinter das Dateiende");
    if (!orderedApart(r.writes, r.maxSize))
        planFault("zu schreibende Bereiche sind nicht geordnet oder reichen zu weit");

    Fingerprint fp;
    std::string buf(kChunk, '\0');
    f.seek(0);
    for (std::size_t n; (n = f.readSome(buf.data(), buf.size())) > 0;)
        fp.update(buf.data(), n);
    r.oldFingerprint = fp.value();

    // The appended bytes are run through once just for their fingerprints. Without `grown`,
    // `pieces` stays empty.
    if (plan.grown) {
        PieceFingerprints pieces(r.oldSize, r.newSize, r.pieces);
        plan.grown([&](std::string_view bytes) { pieces.add(bytes); });
        if (!pieces.complete()) planFault("weniger angehängte Bytes als angekündigt");
    }
    return r;
}

// Must run while the file is still unchanged, as the kept bytes are read from it here.
void writeRecord(NewFile& j, const JournalRecord& r, ByteFile& f, const ChangePlan& plan) {
    Fingerprint sum;
    auto put = [&](std::string_view bytes) {
        sum.update(bytes);
        j.write(bytes);
    };
    // `readRecord` takes the words in exactly this order, so both must change together. A missing
    // move is still written as three zero words, so the stretch counts begin at byte 128 (8 + 15 *
    // 8).
    std::string head(kMagic, sizeof kMagic);
    for (std::uint64_t v :
         {r.device, r.inode, r.oldSize, r.minSize, r.maxSize, r.newSize, r.oldFingerprint,
          std::uint64_t{r.move.has_value()}, r.move ? r.move->to : 0, r.move ? r.move->by : 0,
          std::uint64_t{r.protocol}, std::uint64_t{r.protocolCreated}, r.protocolDevice,
          r.protocolInode, r.protocolSize})
        putU64(head, v);
    for (const auto* ranges : {&r.keep, &r.writes}) {
        putU64(head, ranges->size());
        for (const ByteRange& k : *ranges) {
            putU64(head, k.offset);
            putU64(head, k.length);
        }
    }
    putU64(head, r.pieces.size());
    for (std::uint64_t p : r.pieces)
        putU64(head, p);
    put(head);

    std::string buf;
    for (const ByteRange& k : r.keep)
        for (std::uint64_t done = 0; done < k.length;) {
            buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, k.length - done)));
            readExactly(f, k.offset + done, buf.data(), buf.size());
            put(buf);
            done += buf.size();
        }
    std::uint64_t written = 0, announced = 0;
    for (const ByteRange& w : r.writes)
        announced += w.length;
    if (plan.writtenBytes)
        plan.writtenBytes([&](std::string_view bytes) {
            written += bytes.size();
            // Checked before the bytes go out. Stretches are found again by their lengths alone,
            // so one byte too many or too few would shift what follows.
            if (written > announced) planFault("mehr geschriebene Bytes als angekündigt");
            put(bytes);
        });
    if (written != announced) planFault("weniger geschriebene Bytes als angekündigt");
    std::string tail;
    putU64(tail, sum.value());
    // Written past `put`, since the fingerprint cannot cover itself.
    j.write(tail);
}

// Expects a fresh `r`, as the positions are appended to it. After false, `r` may be partly filled
// and must not be used.
bool readRecord(ByteFile& j, JournalRecord& r) {
    const std::uint64_t total = j.size();
    if (total < sizeof kMagic + 8) return false;
    const std::uint64_t bodyEnd = total - 8;
    Fingerprint sum;
    std::uint64_t pos = 0;
    auto take = [&](char* out, std::uint64_t n) {
        // `pos` never passes `bodyEnd`, so the subtraction cannot wrap, whereas `pos + n` could
        // with a damaged length.
        if (n > bodyEnd - pos) return false;
        readExactly(j, pos, out, static_cast<std::size_t>(n));
        sum.update(out, static_cast<std::size_t>(n));
        pos += n;
        return true;
    };
    auto word = [&](std::uint64_t& v) {
        char w[8];
        if (!take(w, 8)) return false;
        v = u64At(w);
        return true;
    };
    char magic[sizeof kMagic];
    if (!take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    std::uint64_t hasMove = 0, to = 0, by = 0, protocol = 0, created = 0;
    for (std::uint64_t* v : {&r.device, &r.inode, &r.oldSize, &r.minSize, &r.maxSize, &r.newSize,
                             &r.oldFingerprint, &hasMove, &to, &by, &protocol, &created,
                             &r.protocolDevice, &r.protocolInode, &r.protocolSize})
        if (!word(*v)) return false;
    if (hasMove) r.move = BlockMove{to, by};
    r.protocol = protocol != 0;
    r.protocolCreated = created != 0;
    for (auto* ranges : {&r.keep, &r.writes}) {
        std::uint64_t count = 0;
        // A stretch takes 16 bytes, so a journal of 1600 bytes cannot list more than 100. Testing
        // this before the resize keeps a damaged count from causing a huge allocation.
        if (!word(count) || count > total / 16) return false;
        ranges->resize(static_cast<std::size_t>(count));
        for (ByteRange& k : *ranges)
            if (!word(k.offset) || !word(k.length)) return false;
    }
    std::uint64_t pieces = 0;
    if (!word(pieces) || pieces > total / 8) return false;
    r.pieces.resize(static_cast<std::size_t>(pieces));
    for (std::uint64_t& p : r.pieces)
        if (!word(p)) return false;
    // The closing fingerprint has not been compared yet, so these values are still unproven when
    // the layout is worked out from them.
    if (!sizesFit(r) || !orderedApart(r.keep, r.oldSize) || !orderedApart(r.writes, r.maxSize))
        return false;
    if (!r.pieces.empty() && r.pieces.size() != pieceCount(r.oldSize, r.newSize)) return false;

    // `at` runs ahead to lay out the stretches while `pos` stays at the end of the head, from
    // where the body is read below.
    std::uint64_t at = pos;
    for (auto [ranges, where] : {std::pair{&r.keep, &r.keepAt}, std::pair{&r.writes, &r.writeAt}})
        for (const ByteRange& k : *ranges) {
            if (k.length > bodyEnd - at) return false;
            where->push_back(at);
            at += k.length;
        }
    // The stretches must fill the body exactly; leftover bytes mean a damaged record.
    if (at != bodyEnd) return false;
    std::string buf;
    while (pos < bodyEnd) {
        buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bodyEnd - pos)));
        // The bytes are read only to feed `sum`; their content is fetched later through `keepAt`
        // and `writeAt`.
        if (!take(buf.data(), buf.size())) return false;
    }
    char tail[8];
    readExactly(j, bodyEnd, tail, sizeof tail);
    return u64At(tail) == sum.value();
}

bool recordMatches(const JournalRecord& r, ByteFile& j, ByteFile& f) {
    const FileFacts now = f.facts();
    if (now.device != r.device || now.inode != r.inode) return false;
    const std::uint64_t size = f.size();
    if (size < r.minSize || size > r.maxSize) return false;

    // Outside the kept stretches every byte is as before.
    OldImage old(r, j, f);
    Fingerprint fp;
    std::string buf;
    for (std::uint64_t at = 0; at < r.oldSize; at += kChunk) {
        // Kept stretches come from the journal, so the fingerprint agrees only if the bytes
        // outside them are unchanged. A file that was cut passes only if all missing bytes were
        // kept.
        if (!old.read(at, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, r.oldSize - at)),
                      buf))
            return false;
        fp.update(buf);
    }
    if (fp.value() != r.oldFingerprint) return false;

    // Inside them every byte still there is the old one or the new one.
    NewImage fresh(r, j, old);
    if (!fresh.findMovedBlocks()) return false;
    std::string cur, before, after;
    for (std::size_t i = 0; i < r.keep.size(); ++i) {
        const ByteRange& k = r.keep[i];
        // Bytes already cut off cannot be compared, so the check stops at the file's present end.
        const std::uint64_t end = std::min(k.offset + k.length, size);
        for (std::uint64_t at = k.offset; at < end; at += kChunk) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - at));
            cur.resize(n);
            before.resize(n);
            readExactly(f, at, cur.data(), n);
            readExactly(j, r.keepAt[i] + (at - k.offset), before.data(), n);
            // New bytes exist only below the new size. With new size 900, a window of 200 bytes at
            // 800 has 100 that may be new; the others must be old.
            const std::size_t newOnes =
                at < r.newSize
                    ? static_cast<std::size_t>(std::min<std::uint64_t>(n, r.newSize - at))
                    : 0;
            if (newOnes > 0 && !fresh.read(at, newOnes, after)) return false;
            // Each byte is judged alone, so a write that stopped anywhere, leaving old and new
            // mixed, is accepted.
            for (std::size_t b = 0; b < n; ++b)
                if (cur[b] != before[b] && !(b < newOnes && cur[b] == after[b])) return false;
        }
    }
    return appendedBytesNew(r, j, f);
}

// Does not test whether the file matches; that is up to the caller. The journal is only read, so a
// restore that was interrupted can be run again from the start.
void restoreFrom(const JournalRecord& r, ByteFile& j, ByteFile& f) {
    // Drops appended bytes. A file that became shorter grows back through the writes below, which
    // is why a plan must keep every stretch it cuts.
    if (f.size() > r.oldSize) f.truncate(r.oldSize);
    std::string buf;
    for (std::size_t i = 0; i < r.keep.size(); ++i) {
        const ByteRange& k = r.keep[i];
        for (std::uint64_t done = 0; done < k.length;) {
            buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, k.length - done)));
            readExactly(j, r.keepAt[i] + done, buf.data(), buf.size());
            f.seek(k.offset + done);
            f.write(buf.data(), buf.size());
            done += buf.size();
        }
    }
    // The old bytes must be durable before the caller removes the journal, the only other copy of
    // them.
    f.sync();
}

} // namespace kal
