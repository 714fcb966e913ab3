// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/journal.h"

#include "io/byte_file.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "io/fingerprint.h"
#include "io/new_file.h"
#include "io/text_file_writer.h"
#include "measurement/journal_record.h"
#include "measurement/le_codec.h"
#include "text/file_names.h"

#include <algorithm>
#include <cerrno>
#include <iostream>

namespace kal {

namespace {

constexpr std::size_t kMaxName = 255;

// Fills 16 digits from the right, four bits at a time, so 0x1F gives "000000000000001f". The fixed
// width keeps the length of a shortened journal name predictable.
std::string hex(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = digits[v & 15];
    return s;
}

// The handler lives in a function-local static, so it exists from the first use on, whichever
// caller comes first. Until it is replaced, notices go to standard error.
JournalNoticeHandler& noticeHandler() {
    static JournalNoticeHandler handler = [](const std::string& text) {
        std::cerr << text << '\n';
    };
    return handler;
}

void notice(const std::string& text) {
    // An empty handler silences the notices; calling it unchecked would throw.
    if (noticeHandler()) noticeHandler()(text);
}

// Why a journal lying at the name must not be applied ("" when it may).
std::string distrust(const FileFacts& j, const OwnerId& fileOwner) {
    // Applying a journal writes its bytes into the measurement file, so whoever can plant or edit
    // one could change that file. The facts must describe the name itself, not a link's target,
    // for the first test to work.
    if (j.symlink) return "es ist eine symbolische Verknüpfung";
    if (!j.regular) return "es ist keine gewöhnliche Datei";
    if (j.links != 1) return "es hat mehrere Namen";
    if (j.owner != fileOwner && j.owner != currentUserId())
        return "es gehört weder dem Besitzer der Datei noch dem aufrufenden Benutzer";
    if (j.othersMayWrite()) return "andere Benutzer dürfen es ändern";
    return {};
}

std::string untrustedNotice(const std::string& path, const std::string& jp,
                            const std::string& why) {
    return "Neben " + path + " liegt das Journal einer unterbrochenen Änderung (" + jp +
           "), das nicht angewendet wird: " + why +
           ". Die Datei wurde nicht verändert und wird gelesen, wie sie ist; Änderungen sind "
           "gesperrt, bis das Journal geprüft und entfernt ist.";
}

std::string untrustedRefusal(const std::string& path, const std::string& jp,
                             const std::string& why) {
    return "Die Datei " + path +
           " wird nicht geändert: neben ihr liegt das Journal einer "
           "unterbrochenen Änderung (" +
           jp + "), das nicht angewendet wird (" + why +
           "). Bitte das Journal prüfen und entfernen; es wurde nichts geändert";
}

constexpr const char* kWriteProtected =
    "die Datei ist schreibgeschützt, die Änderung kann nicht zurückgenommen werden; die Datei "
    "kann Teile der unterbrochenen Änderung enthalten";

// The protocol goes back to its length before, if it is still the file the change appended to
// and belongs to whoever wrote the journal.
void restoreProtocol(const JournalRecord& r, const std::string& realPath,
                     const OwnerId& journalOwner) {
    if (!r.protocol) return;
    const std::string path = protocolPath(realPath);
    FileFacts p;
    if (!factsAt(path, p)) return;
    // A protocol replaced since the journal was written has another device or inode number and is
    // left alone, as is one that is linked or has another owner.
    auto same = [&](const FileFacts& now) {
        return now.regular && !now.symlink && now.links == 1 && now.device == r.protocolDevice &&
               now.inode == r.protocolInode && now.owner == journalOwner;
    };
    if (!same(p)) return;
    // The change itself made this protocol, so going back means that the file disappears, whatever
    // its size.
    if (r.protocolCreated) {
        removeFile(path);
        syncRemovalOf(path);
        return;
    }
    // Nothing was appended; truncating to a greater length would pad the file with zero bytes.
    if (p.size <= r.protocolSize) return;
    ByteFile a(path, FileMode::Raw);
    // The name may have been given to another file between the look at the path and the opening,
    // so the opened file is tested again.
    if (!same(a.facts())) return;
    a.truncate(r.protocolSize);
    a.sync();
    a.close();
}

// Attempt 1 gives the plain name, attempt 2 the same name with "-2" at its end.
std::string freeSetAsidePath(const std::string& realPath, int attempt) {
    std::string base = setAsideJournalPath(realPath);
    return attempt == 1 ? base : base + "-" + std::to_string(attempt);
}

// The protocol exists before the journal is written, so that the journal knows which file
// it is; returns whether it was made now.
bool prepareProtocol(const std::string& path, FileFacts& facts) {
    const bool existed = factsAt(path, facts);
    TextFileWriter w(path, TextFileWriter::Mode::Append); // refuses links and second names
    w.close();
    // Asked again after the opening, since a protocol made just now has its device, inode and size
    // only from here on.
    if (!factsAt(path, facts)) throwIoError(ENOENT);
    return !existed;
}

} // namespace

// The plan's writtenBytes keeps a reference to patches, so the vector must outlive the plan's use
// and stay unchanged. Ranges and bytes are delivered in the same order.
void planWrites(ChangePlan& plan, const std::vector<BlockPatch>& patches) {
    plan.written.clear();
    for (const BlockPatch& p : patches)
        plan.written.push_back({p.offset, p.bytes.size()});
    plan.writtenBytes = [&patches](const std::function<void(std::string_view)>& sink) {
        for (const BlockPatch& p : patches)
            sink(p.bytes);
    };
}

std::string journalPath(const std::string& realPath) {
    const std::size_t nameAt = fileNameStart(realPath);
    // The 25 bytes cover ".journal" (8) and the first set-aside suffix ".nicht-angewendet" (17): a
    // name of 230 bytes reaches exactly 255. A longer one is cut to 200 bytes plus "~", 16 hex
    // digits and ".journal", 225 in all, or 242 when set aside. The fingerprint is taken over the
    // whole name, to tell apart names that share their first 200 bytes.
    const std::string_view name = std::string_view(realPath).substr(nameAt);
    // ".journal" after a name near the file system's limit would make every change fail.
    if (name.size() + 25 <= kMaxName) return realPath + ".journal";
    return realPath.substr(0, nameAt) + std::string(name.substr(0, 200)) + "~" +
           hex(fingerprintOf(name)) + ".journal";
}

std::string setAsideJournalPath(const std::string& realPath) {
    return journalPath(realPath) + ".nicht-angewendet";
}

std::string protocolPath(const std::string& realPath) {
    return derivedPath(realPath, "KNH");
}

void appendProtocolLines(const std::string& protocol, const std::vector<std::string>& lines) {
    TextFileWriter w(protocol, TextFileWriter::Mode::Append);
    try {
        for (const std::string& line : lines)
            w.writeLine(line);
        // Syncing comes before closing, so that a write error still leads to the discard below.
        w.sync();
        w.close();
    } catch (...) {
        w.discard(); // nothing more may reach the protocol once it is cut back
        throw;
    }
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

// Returns the journal's path once its bytes and its directory entry are synced. The measurement
// file may be changed only after that, because the journal is what brings the old bytes back. The
// protocol is prepared first, since the record stores its identity and its size before the change.
std::string writeJournal(ByteFile& f, const ChangePlan& plan) {
    const std::string real = f.realPath();
    std::string jp = journalPath(real);
    JournalRecord r = recordFor(f, plan);
    std::string protocol;
    if (plan.appendsProtocol) {
        protocol = protocolPath(real);
        // The derived name can be the measurement file's own, for instance when that already ends
        // in "KNH"; protocol lines would then be appended to the measurements.
        if (sameFile(protocol, real))
            throw KaloviraError("Die Protokolldatei wäre die Messdatei selbst: " + protocol +
                                "; es wurde nichts geändert");
        FileFacts p;
        r.protocol = true;
        r.protocolCreated = prepareProtocol(protocol, p);
        r.protocolDevice = p.device;
        r.protocolInode = p.inode;
        r.protocolSize = p.size;
    }
    bool created = false;
    try {
        std::optional<NewFile> j;
        try {
            j.emplace(jp, 0600); // it holds the file's data; no wider access than needed
        } catch (const KaloviraError& e) {
            // A journal already lying there belongs to an earlier change and may be the only copy
            // of its old bytes. It is not overwritten, and as created is still false, the cleanup
            // below does not remove it either.
            if (e.errnoValue() != EEXIST) throw;
            throw KaloviraError(
                untrustedRefusal(f.path(), jp, "es konnte nicht angewendet werden"));
        }
        created = true;
        writeRecord(*j, r, f, plan);
        j->sync();
        j->close();
        // Without this the journal's bytes could be on disk while its name is lost in a crash.
        syncDirectoryOf(jp);
    } catch (...) {
        // The file is untouched; a journal left behind would only restore the same bytes.
        try {
            // Only what this call made is removed. An error during the cleanup is swallowed, so
            // that the caller gets the one that caused it.
            if (created) removeFile(jp);
            if (r.protocolCreated) removeFile(protocol);
        } catch (const KaloviraError&) {
        }
        throw;
    }
    return jp;
}

// Deals with a journal beside f: None if there is none, SetAside if it is intact but does not
// match f, Restored after the old bytes are back, Discarded if it is not intact. In the last case
// f is not written. A journal that must not be applied makes it throw and stays where it is.
JournalOutcome settleJournal(ByteFile& f) {
    const std::string real = f.realPath();
    const std::string jp = journalPath(real);
    FileFacts jf;
    if (!factsAt(jp, jf)) return JournalOutcome::None;
    if (const std::string why = distrust(jf, f.ownerId()); !why.empty())
        throw KaloviraError(untrustedRefusal(f.path(), jp, why));
    JournalRecord r;
    bool intact = false;
    {
        ByteFile j(jp, FileMode::RawRead);
        // The tests above looked at the path; comparing device and inode makes sure that the
        // opened file is the one they were made on.
        const FileFacts opened = j.facts();
        if (opened.device != jf.device || opened.inode != jf.inode)
            throw KaloviraError(untrustedRefusal(f.path(), jp, "es wurde beim Lesen ersetzt"));
        intact = readRecord(j, r);
        if (intact && !recordMatches(r, j, f)) {
            j.close();
            std::string keptAt;
            // A name already taken moves on to the next, "-2", then "-3", so journals set aside
            // earlier are kept.
            for (int attempt = 1;; ++attempt) {
                keptAt = freeSetAsidePath(real, attempt);
                if (renameIfFree(jp, keptAt)) break;
            }
            syncDirectoryOf(jp);
            notice(setAsideNotice(f.path(), keptAt));
            return JournalOutcome::SetAside;
        }
        if (intact) {
            // A file opened only for reading is restored through a second, writable handle.
            if (f.mode() != FileMode::Change) {
                ByteFile w(real, FileMode::Raw);
                const FileFacts wf = w.facts();
                // The path is opened a second time and could lead to another file by now; the old
                // bytes may go only into the file that the journal recorded.
                if (wf.device != r.device || wf.inode != r.inode) throw FileReplacedError(f.path());
                restoreFrom(r, j, w);
                w.close();
            } else {
                restoreFrom(r, j, f);
            }
            // The protocol is accepted only if it has the same owner as the journal.
            restoreProtocol(r, real, jf.owner);
        }
        j.close();
    }
    // The journal goes last: if the restoring is interrupted or throws, it is still there and the
    // next call can start again.
    removeFile(jp);
    syncRemovalOf(jp);
    return intact ? JournalOutcome::Restored : JournalOutcome::Discarded;
}

// Takes back a change through the journal beside f, without the checks on ownership and matching
// content that settleJournal makes. It therefore suits only a journal that the caller has just
// written itself. One that is not intact is removed without restoring anything.
void undoOwnChange(ByteFile& f) {
    const std::string real = f.realPath();
    const std::string jp = journalPath(real);
    {
        ByteFile j(jp, FileMode::RawRead);
        JournalRecord r;
        if (readRecord(j, r)) {
            restoreFrom(r, j, f);
            restoreProtocol(r, real, currentUserId());
        }
        j.close();
    }
    removeFile(jp);
    syncRemovalOf(jp);
}

// Settles a leftover journal according to the mode in which f is open. A file open for change ends
// in an exception if the journal is refused or the old bytes were restored; in other modes a
// notice is given and reading can go on.
void settleInterruptedChange(ByteFile& f) {
    const std::string real = f.realPath();
    const std::string jp = journalPath(real);
    FileFacts jf;
    if (!factsAt(jp, jf)) return;
    const FileMode own = f.mode();
    std::string why = distrust(jf, f.ownerId());
    // Restoring needs a writable file; a file open for change has already shown that it is one.
    if (why.empty() && own != FileMode::Change && !isWritableFile(real)) why = kWriteProtected;
    if (!why.empty()) {
        if (own == FileMode::Change) throw KaloviraError(untrustedRefusal(f.path(), jp, why));
        notice(untrustedNotice(f.path(), jp, why));
        return;
    }
    // Restoring needs the lock for change, and the caller's own mode is put back afterwards.
    // settleJournal looks for the journal again under this lock, so one that another program
    // settled in the meantime simply gives None.
    if (own != FileMode::Change) f.lock(FileMode::Change);
    const JournalOutcome outcome = settleJournal(f);
    if (own != FileMode::Change) f.lock(own);
    // A journal set aside has already been reported by settleJournal; None and Discarded pass
    // without a notice.
    if (outcome != JournalOutcome::Restored) return;
    // What the caller read before may come from the interrupted change and no longer match the
    // restored file, so the operation must not go on with it.
    if (own == FileMode::Change)
        throw KaloviraError("Eine unterbrochene Änderung von " + f.path() +
                            " wurde zurückgenommen; bitte die Datei neu einlesen und den Vorgang "
                            "wiederholen");
    notice(restoredNotice(f.path()));
}

} // namespace kal
