#include "measurement/safe_change.h"

#include "measurement/byte_file.h"
#include "measurement/file_ops.h"
#include "measurement/le_codec.h"
#include "measurement/new_file.h"
#include "text/io_error.h"

#include <algorithm>
#include <cstring>

namespace kal {

namespace {

// Journal layout: magic, original size (u64), range count (u64), each range as offset (u64),
// length (u64) and its bytes, then a checksum (u64) over everything before it. A journal is
// applied only when it is complete and its checksum holds.
constexpr char kMagic[8] = {'K', 'A', 'L', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kChunk = 1 << 20;

std::uint64_t u64At(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint64_t>(le::u32(b + 4)) << 32 | le::u32(b);
}

// A fast checksum over a byte stream, independent of how the stream is cut into pieces.
class Checksum {
  public:
    void update(const char* p, std::size_t n) {
        if (fill_ == 0) { // whole words straight from the input
            for (; n >= 8; p += 8, n -= 8)
                mix(u64At(p));
        }
        while (n > 0) {
            std::size_t take = std::min(n, 8 - fill_);
            std::memcpy(word_ + fill_, p, take);
            fill_ += take;
            p += take;
            n -= take;
            if (fill_ == 8) {
                mix(u64At(word_));
                fill_ = 0;
            }
        }
    }
    void update(std::string_view s) { update(s.data(), s.size()); }
    std::uint64_t value() const {
        std::uint64_t h = h_;
        for (std::size_t i = 0; i < fill_; ++i)
            h = (h ^ static_cast<unsigned char>(word_[i])) * 0x100000001B3ull;
        return h ^ (h >> 29);
    }

  private:
    void mix(std::uint64_t w) {
        h_ ^= w;
        h_ *= 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 31;
    }
    std::uint64_t h_ = 0xCBF29CE484222325ull;
    char word_[8] = {};
    std::size_t fill_ = 0;
};

std::string u64Bytes(std::uint64_t v) {
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

void writeJournal(ByteFile& f, const std::vector<ByteRange>& keep, const std::string& jp) {
    NewFile j(jp, 0600); // it holds the file's data; no wider access than needed
    Checksum sum;
    auto put = [&](std::string_view bytes) {
        sum.update(bytes);
        j.write(bytes);
    };
    put(std::string_view(kMagic, sizeof kMagic));
    put(u64Bytes(f.size()));
    put(u64Bytes(keep.size())); // 8 bytes keep the saved bytes word-aligned for the checksum
    std::string buf;
    for (const ByteRange& r : keep) {
        put(u64Bytes(r.offset));
        put(u64Bytes(r.length));
        f.seek(r.offset);
        for (std::uint64_t done = 0; done < r.length;) {
            buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, r.length - done)));
            f.read(buf.data(), buf.size());
            put(buf);
            done += buf.size();
        }
    }
    j.write(u64Bytes(sum.value()));
    j.sync();
    j.close();
}

struct JournalHead {
    std::uint64_t size = 0;
    std::uint32_t ranges = 0;
};

// Reads the journal once to check that it is complete and intact.
bool journalIntact(ByteFile& j, JournalHead& head) {
    const std::uint64_t total = j.size();
    if (total < 32) return false;
    char h[24];
    j.seek(0);
    j.read(h, sizeof h);
    if (std::memcmp(h, kMagic, 8) != 0) return false;
    Checksum sum;
    sum.update(h, sizeof h);
    head.size = u64At(h + 8);
    const std::uint64_t ranges = u64At(h + 16);
    if (ranges > total / 16) return false;
    head.ranges = static_cast<std::uint32_t>(ranges);
    std::uint64_t pos = sizeof h;
    std::string buf;
    for (std::uint32_t i = 0; i < head.ranges; ++i) {
        char rh[16];
        if (total - pos < sizeof rh + 8) return false;
        j.read(rh, sizeof rh);
        sum.update(rh, sizeof rh);
        pos += sizeof rh;
        const std::uint64_t off = u64At(rh);
        const std::uint64_t len = u64At(rh + 8);
        if (len > total - pos - 8 || off > head.size || len > head.size - off) return false;
        for (std::uint64_t done = 0; done < len;) {
            buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, len - done)));
            j.read(buf.data(), buf.size());
            sum.update(buf);
            done += buf.size();
        }
        pos += len;
    }
    if (total - pos != 8) return false;
    char tail[8];
    j.read(tail, sizeof tail);
    return u64At(tail) == sum.value();
}

void restoreFrom(ByteFile& j, const JournalHead& head, ByteFile& f) {
    if (f.size() != head.size) f.truncate(head.size);
    j.seek(24);
    std::string buf;
    for (std::uint32_t i = 0; i < head.ranges; ++i) {
        char rh[16];
        j.read(rh, sizeof rh);
        const std::uint64_t off = u64At(rh);
        const std::uint64_t len = u64At(rh + 8);
        f.seek(off);
        for (std::uint64_t done = 0; done < len;) {
            buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, len - done)));
            j.read(buf.data(), buf.size());
            f.write(buf.data(), buf.size());
            done += buf.size();
        }
    }
    f.sync();
}

std::string rollbackFailedMessage(const std::string& original, const std::string& jp) {
    return original +
           " – die Änderung ist unvollständig; der alte Stand wird beim nächsten "
           "Schreibzugriff aus " +
           jp + " wiederhergestellt";
}

} // namespace

std::string journalPath(const std::string& path) {
    return path + ".journal";
}

bool recoverInterruptedChange(ByteFile& f) {
    const std::string jp = journalPath(f.path());
    if (!fileExists(jp)) return false;
    bool restored = false;
    {
        ByteFile j(jp);
        JournalHead head;
        if (journalIntact(j, head)) {
            restoreFrom(j, head, f);
            restored = true;
        }
        j.close();
    }
    removeFile(jp);
    return restored;
}

bool recoverInterruptedChange(const std::string& path) {
    if (!fileExists(journalPath(path))) return false;
    ByteFile f(path);
    bool restored = recoverInterruptedChange(f);
    f.close();
    return restored;
}

void recoverBeforeChange(ByteFile& f) {
    if (recoverInterruptedChange(f))
        throw KaloviraError("Eine unterbrochene Änderung von " + f.path() +
                            " wurde zurückgenommen; bitte die Datei neu einlesen und den Vorgang "
                            "wiederholen");
}

void changeSafely(ByteFile& f, const std::vector<ByteRange>& keep,
                  const std::function<void()>& change) {
    recoverBeforeChange(f);
    for (const ByteRange& r : keep)
        if (r.offset > f.size() || r.length > f.size() - r.offset)
            throw KaloviraError("Interner Fehler: zu sichernder Bereich bei Offset " +
                                std::to_string(r.offset) + " liegt hinter dem Dateiende");
    const std::string jp = journalPath(f.path());
    try {
        writeJournal(f, keep, jp);
        syncDirectoryOf(jp);
    } catch (...) {
        // The file is untouched; a journal left behind would only restore the same bytes.
        try {
            if (fileExists(jp)) removeFile(jp);
        } catch (const KaloviraError&) {
        }
        throw;
    }
    try {
        change();
        f.sync();
        removeFile(jp);
    } catch (const KaloviraError& e) {
        try {
            recoverInterruptedChange(f);
        } catch (const KaloviraError&) {
            throw KaloviraError(rollbackFailedMessage(e.what(), jp));
        }
        throw;
    } catch (...) {
        try {
            recoverInterruptedChange(f);
        } catch (const KaloviraError&) {
        }
        throw;
    }
}

void applyBlockPatches(const std::string& path, const std::vector<BlockPatch>& patches) {
    ByteFile f(path);
    recoverBeforeChange(f);
    std::vector<ByteRange> keep;
    for (const BlockPatch& p : patches) {
        if (p.offset > f.size() || p.bytes.size() > f.size() - p.offset)
            throw KaloviraError(
                "Änderung bei Offset " + std::to_string(p.offset) +
                " reicht über das Dateiende hinaus; die Datei wurde nicht geändert");
        if (!p.bytes.empty()) keep.push_back({p.offset, p.bytes.size()});
    }
    if (keep.empty()) return f.close();
    changeSafely(f, keep, [&] {
        for (const BlockPatch& p : patches) {
            f.seek(p.offset);
            f.write(p.bytes.data(), p.bytes.size());
        }
    });
    f.close();
}

} // namespace kal
