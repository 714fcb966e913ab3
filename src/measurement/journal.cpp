#include "measurement/journal.h"

#include "io/byte_file.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "io/new_file.h"
#include "measurement/le_codec.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace kal {

namespace {

// Layout: magic; the file's device, inode, size before, smallest and largest size during the
// change; the probes (offset, length, two fingerprints); the appended file (path length, path
// padded to whole words, device, inode, size, whether it existed); the saved stretches (count,
// then offset, length and bytes of each); a checksum over everything before it. A journal is
// applied only when it is complete and its checksum holds.
constexpr char kMagic[8] = {'K', 'A', 'L', 'J', 'R', 'N', 'L', '2'};
constexpr std::size_t kChunk = 1 << 20;
// Bytes fingerprinted per probe: small enough to lie within one write of any change.
constexpr std::uint64_t kProbe = 4096;
constexpr std::size_t kMaxName = 255;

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

std::uint64_t fingerprint(std::string_view bytes) {
    Checksum c;
    c.update(bytes);
    return c.value();
}

std::string u64Bytes(std::uint64_t v) {
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

std::string bytesAt(ByteFile& f, std::uint64_t offset, std::uint64_t length) {
    std::string s(static_cast<std::size_t>(length), '\0');
    f.seek(offset);
    s.resize(f.readSome(s.data(), s.size()));
    return s;
}

struct Probe {
    std::uint64_t offset = 0, length = 0;
    std::uint64_t before = 0, after = 0; // either is right during the change
};

struct FileId {
    std::uint64_t device = 0, inode = 0, size = 0;
    bool exists = false;
};

FileId idOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), true};
}

// The fingerprinted stretches: the start and end of the bytes before the first change, the
// start of the first kept stretch (old or new bytes), and the end of the file when the change
// neither grows nor cuts it.
std::vector<Probe> probesFor(ByteFile& f, const ChangePlan& plan) {
    const std::uint64_t size = f.size();
    std::uint64_t first = size, last = 0;
    const ByteRange* lowest = nullptr;
    for (const ByteRange& r : plan.keep) {
        if (r.length == 0) continue;
        if (!lowest || r.offset < lowest->offset) lowest = &r;
        first = std::min(first, r.offset);
        last = std::max(last, r.offset + r.length);
    }
    std::vector<Probe> probes;
    auto same = [&](std::uint64_t offset, std::uint64_t length) {
        if (length == 0) return;
        const std::uint64_t h = fingerprint(bytesAt(f, offset, length));
        probes.push_back({offset, length, h, h});
    };
    const std::uint64_t head = std::min(kProbe, first);
    same(0, head);
    if (first > head) same(first - std::min(kProbe, first - head), std::min(kProbe, first - head));
    if (lowest && !plan.afterHead.empty()) {
        const std::uint64_t n =
            std::min({kProbe, lowest->length, static_cast<std::uint64_t>(plan.afterHead.size())});
        probes.push_back({lowest->offset, n, fingerprint(bytesAt(f, lowest->offset, n)),
                          fingerprint(std::string_view(plan.afterHead).substr(0, n))});
    }
    if (plan.minSize == size && plan.maxSize == size && last > 0 && last < size) {
        const std::uint64_t n = std::min(kProbe, size - last);
        same(size - n, n);
    }
    return probes;
}

struct JournalHead {
    FileId file;
    std::uint64_t minSize = 0, maxSize = 0;
    std::vector<Probe> probes;
    std::string appendedPath;
    FileId appended;
    std::uint64_t ranges = 0;
    std::uint64_t rangesAt = 0; // where the count of saved stretches ends
};

// Reads the journal once: complete and intact, with its head parsed.
bool readJournal(ByteFile& j, JournalHead& head) {
    const std::uint64_t total = j.size();
    Checksum sum;
    std::uint64_t pos = 0;
    auto take = [&](char* out, std::uint64_t n) {
        if (total - pos < n + 8) return false; // the checksum must still follow
        j.read(out, static_cast<std::size_t>(n));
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
    j.seek(0);
    char magic[8];
    if (!take(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return false;
    std::uint64_t count = 0;
    if (!word(head.file.device) || !word(head.file.inode) || !word(head.file.size) ||
        !word(head.minSize) || !word(head.maxSize) || !word(count) || count > total / 32)
        return false;
    head.probes.resize(static_cast<std::size_t>(count));
    for (Probe& p : head.probes)
        if (!word(p.offset) || !word(p.length) || !word(p.before) || !word(p.after)) return false;
    std::uint64_t nameLength = 0, existed = 0;
    if (!word(nameLength) || nameLength > 4096) return false;
    std::string name(static_cast<std::size_t>((nameLength + 7) / 8 * 8), '\0');
    if (!take(name.data(), name.size())) return false;
    head.appendedPath = name.substr(0, static_cast<std::size_t>(nameLength));
    if (!word(head.appended.device) || !word(head.appended.inode) || !word(head.appended.size) ||
        !word(existed) || !word(head.ranges) || head.ranges > total / 16)
        return false;
    head.appended.exists = existed != 0;
    head.rangesAt = pos;
    std::string buf;
    for (std::uint64_t i = 0; i < head.ranges; ++i) {
        std::uint64_t off = 0, len = 0;
        if (!word(off) || !word(len)) return false;
        if (len > total - pos || off > head.file.size || len > head.file.size - off) return false;
        for (std::uint64_t done = 0; done < len;) {
            buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, len - done)));
            if (!take(buf.data(), buf.size())) return false;
            done += buf.size();
        }
    }
    if (total - pos != 8) return false;
    char tail[8];
    j.read(tail, sizeof tail);
    return u64At(tail) == sum.value();
}

// The file is the one the journal was written for, in a state the change passes through.
bool fileMatches(ByteFile& f, const JournalHead& head) {
    const FileStamp now = f.stamp();
    if (now.device != head.file.device || now.inode != head.file.inode) return false;
    if (now.size < head.minSize || now.size > head.maxSize) return false;
    for (const Probe& p : head.probes) {
        if (p.offset + p.length > now.size) {
            if (p.before != p.after) continue; // not yet written again after a cut
            return false;
        }
        const std::uint64_t h = fingerprint(bytesAt(f, p.offset, p.length));
        if (h != p.before && h != p.after) return false;
    }
    return true;
}

void restoreFrom(ByteFile& j, const JournalHead& head, ByteFile& f) {
    if (f.size() != head.file.size) f.truncate(head.file.size);
    j.seek(head.rangesAt);
    std::string buf;
    for (std::uint64_t i = 0; i < head.ranges; ++i) {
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

// The appended text file goes back to its length before, if it is still that file.
void restoreAppended(const JournalHead& head) {
    if (head.appendedPath.empty()) return;
    const FileId now = idOf(head.appendedPath);
    if (!now.exists) return;
    if (head.appended.exists) {
        if (now.device != head.appended.device || now.inode != head.appended.inode ||
            now.size < head.appended.size)
            return;
        if (now.size == head.appended.size) return;
        ByteFile a(head.appendedPath, FileMode::Raw);
        a.truncate(head.appended.size);
        a.sync();
        a.close();
    } else {
        removeFile(head.appendedPath);
        syncDirectoryOf(head.appendedPath);
    }
}

std::string freeSetAsidePath(const std::string& path) {
    std::string base = setAsideJournalPath(path);
    if (!fileExists(base)) return base;
    for (int i = 2;; ++i) {
        std::string candidate = base + "-" + std::to_string(i);
        if (!fileExists(candidate)) return candidate;
    }
}

JournalNoticeHandler& noticeHandler() {
    static JournalNoticeHandler handler = [](const std::string& text) {
        std::cerr << text << '\n';
    };
    return handler;
}

void notice(const std::string& text) {
    if (noticeHandler()) noticeHandler()(text);
}

std::string hex(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = digits[v & 15];
    return s;
}

} // namespace

std::string journalPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(nameAt);
    // ".journal" after a name near the file system's limit would make every change fail.
    if (name.size() + 25 <= kMaxName) return path + ".journal";
    return path.substr(0, nameAt) + std::string(name.substr(0, 200)) + "~" +
           hex(fingerprint(name)) + ".journal";
}

std::string setAsideJournalPath(const std::string& path) {
    return journalPath(path) + ".nicht-angewendet";
}

void setJournalNoticeHandler(JournalNoticeHandler handler) {
    noticeHandler() = std::move(handler);
}

std::string restoredNotice(const std::string& path) {
    return "Eine unterbrochene Änderung von " + path +
           " wurde zurückgenommen: die Datei ist wieder so, wie sie vor dieser Änderung war.";
}

std::string setAsideNotice(const std::string& path, const std::string& keptAt) {
    return "Das Journal einer unterbrochenen Änderung passt nicht zum jetzigen Inhalt von " + path +
           " (die Datei wurde inzwischen ersetzt oder überschrieben). Es wurde nicht angewendet "
           "und liegt jetzt unter " +
           keptAt + "; die Datei ist unverändert.";
}

void writeJournal(ByteFile& f, const ChangePlan& plan) {
    const std::string jp = journalPath(f.path());
    const FileStamp stamp = f.stamp();
    const std::vector<Probe> probes = probesFor(f, plan);
    const FileId appended = plan.appendedFile.empty() ? FileId{} : idOf(plan.appendedFile);
    try {
        NewFile j(jp, 0600); // it holds the file's data; no wider access than needed
        Checksum sum;
        auto put = [&](std::string_view bytes) {
            sum.update(bytes);
            j.write(bytes);
        };
        put(std::string_view(kMagic, sizeof kMagic));
        for (std::uint64_t v : {stamp.device, stamp.inode, f.size(), plan.minSize, plan.maxSize,
                                static_cast<std::uint64_t>(probes.size())})
            put(u64Bytes(v));
        for (const Probe& p : probes)
            for (std::uint64_t v : {p.offset, p.length, p.before, p.after})
                put(u64Bytes(v));
        put(u64Bytes(plan.appendedFile.size()));
        std::string name = plan.appendedFile;
        name.resize((name.size() + 7) / 8 * 8, '\0');
        put(name);
        for (std::uint64_t v : {appended.device, appended.inode, appended.size,
                                static_cast<std::uint64_t>(appended.exists),
                                static_cast<std::uint64_t>(plan.keep.size())})
            put(u64Bytes(v));
        std::string buf;
        for (const ByteRange& r : plan.keep) {
            put(u64Bytes(r.offset));
            put(u64Bytes(r.length));
            f.seek(r.offset);
            for (std::uint64_t done = 0; done < r.length;) {
                buf.resize(
                    static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, r.length - done)));
                f.read(buf.data(), buf.size());
                put(buf);
                done += buf.size();
            }
        }
        j.write(u64Bytes(sum.value()));
        j.sync();
        j.close();
        syncDirectoryOf(jp);
    } catch (...) {
        // The file is untouched; a journal left behind would only restore the same bytes.
        try {
            if (fileExists(jp)) removeFile(jp);
        } catch (const KaloviraError&) {
        }
        throw;
    }
}

JournalOutcome settleJournal(ByteFile& f) {
    const std::string jp = journalPath(f.path());
    if (!fileExists(jp)) return JournalOutcome::None;
    JournalHead head;
    bool intact = false;
    {
        ByteFile j(jp, FileMode::Raw);
        intact = readJournal(j, head);
        if (intact && !fileMatches(f, head)) {
            j.close();
            const std::string keptAt = freeSetAsidePath(f.path());
            renameFile(jp, keptAt);
            syncDirectoryOf(jp);
            notice(setAsideNotice(f.path(), keptAt));
            return JournalOutcome::SetAside;
        }
        if (intact) {
            // A file opened only for reading is restored through a second, writable handle.
            if (f.mode() == FileMode::ReadOnly) {
                ByteFile w(f.path(), FileMode::Raw);
                if (w.stamp().inode != head.file.inode)
                    throw KaloviraError(
                        "Die Datei " + f.path() +
                        " wurde während des Lesens ersetzt; bitte erneut versuchen");
                restoreFrom(j, head, w);
                w.close();
            } else {
                restoreFrom(j, head, f);
            }
            restoreAppended(head);
        }
        j.close();
    }
    removeFile(jp);
    syncRemovalOf(jp);
    return intact ? JournalOutcome::Restored : JournalOutcome::Discarded;
}

void settleInterruptedChange(ByteFile& f) {
    if (!fileExists(journalPath(f.path()))) return;
    const FileMode own = f.mode();
    if (own != FileMode::Change) f.lock(FileMode::Change);
    const JournalOutcome outcome = settleJournal(f);
    if (own != FileMode::Change) f.lock(own);
    if (outcome != JournalOutcome::Restored) return;
    if (own == FileMode::Change)
        throw KaloviraError("Eine unterbrochene Änderung von " + f.path() +
                            " wurde zurückgenommen; bitte die Datei neu einlesen und den Vorgang "
                            "wiederholen");
    notice(restoredNotice(f.path()));
}

} // namespace kal
