// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The journal of a change: before a change touches a measurement file, the bytes it may
// overwrite or cut off are saved beside the file and made durable. A change cut short is
// undone from the journal by whoever opens the file next.
//
// A journal is bound to the file's contents, not to its name: it records the file's identity,
// a fingerprint of all its bytes before the change, and what the change writes. It is applied
// only when every byte outside the saved stretches is as before and every byte inside is the
// old or the new one; otherwise it is set aside and the file left as it is.
//
// Nothing beside the file is trusted blindly: a journal is applied only when it is a regular
// file of one name (not a link), owned by the file's owner or by the user running the program,
// and writable by no one else. It lies beside the file's real path (links resolved), and every
// other file it concerns is named after that path, never taken from the journal.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

class ByteFile;

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// New bytes for a stretch of the file.
struct BlockPatch {
    std::uint64_t offset = 0;
    std::string bytes;
};

// Blocks moved towards the start of the file: every byte from `to + by` to the old end goes
// `by` bytes down, the link word of each moved block (found by following the link words from
// `to + by`) lowered by `by`.
struct BlockMove {
    std::uint64_t to = 0;
    std::uint64_t by = 0;
};

// What a change tells its journal.
struct ChangePlan {
    std::vector<ByteRange> keep; // every stretch (within the file) the change may overwrite or cut
    std::uint64_t minSize = 0;   // the smallest and largest size the file has during the change
    std::uint64_t maxSize = 0;
    std::uint64_t newSize = 0; // the size once the change is done
    // Stretches the change writes as they stand (sorted, apart), within kept stretches or
    // beyond the old end; their bytes go into the journal, given in order to `sink` by
    // `writtenBytes`.
    std::vector<ByteRange> written;
    std::function<void(const std::function<void(std::string_view)>& sink)> writtenBytes;
    std::optional<BlockMove> move;
    // The bytes the change appends beyond the old end (up to newSize), given to `sink` in
    // order; only their fingerprints go into the journal. The change writes them so that every
    // write ends on a multiple of kJournalPiece or at newSize.
    std::function<void(const std::function<void(std::string_view)>& sink)> grown;
    // Lines are appended to the protocol beside the file (protocolPath) in the same step.
    bool appendsProtocol = false;
};

// Makes `patches` (sorted, apart) the stretches a plan writes.
void planWrites(ChangePlan& plan, const std::vector<BlockPatch>& patches);

// Appended bytes are fingerprinted in pieces that end on multiples of this.
inline constexpr std::uint64_t kJournalPiece = 4096;

// Where the journal of the file at `realPath` lies: beside it, its name with ".journal"
// appended, or a shorter name when that would be too long for the file system.
std::string journalPath(const std::string& realPath);
// Where a journal that does not belong to the file's present contents is kept.
std::string setAsideJournalPath(const std::string& realPath);
// The protocol appended by a change (the board height correction): beside the file, "KNH" in
// place of the last three characters of its name.
std::string protocolPath(const std::string& realPath);
// Appends `lines` to the protocol within a change, synced; on failure what was appended is cut
// off again by the change's rollback, so the writer adds nothing more.
void appendProtocolLines(const std::string& protocol, const std::vector<std::string>& lines);

// Writes the journal for `plan` durably (directory included). `f` must be locked for a change.
// Returns the journal's path. A journal already lying there (one that could not be applied)
// refuses the change.
std::string writeJournal(ByteFile& f, const ChangePlan& plan);

enum class JournalOutcome {
    None,      // no journal
    Discarded, // incomplete: the change had not begun; the journal was removed
    Restored,  // the file is back as before the change; the journal was removed
    SetAside,  // the file did not match the journal and was left as it is
};

// Deals with a journal lying beside the open file, which must be locked for a change. An
// untrusted journal is refused with a message (changes must not go on).
JournalOutcome settleJournal(ByteFile& f);

// Undoes the change whose journal this program wrote and whose lock it still holds, without
// asking whether the file matches (a failed write may have stopped anywhere); the journal is
// removed.
void undoOwnChange(ByteFile& f);

// Called when a measurement file is opened: settles a journal under an exclusive lock and goes
// back to the file's own lock. A change (FileMode::Change) stops after a restore, since
// whatever it was told about the file may describe the interrupted state, and is refused
// beside a journal it may not apply. A reader is told and reads the file as it is.
void settleInterruptedChange(ByteFile& f);

// Where the notices of settled journals go (the command line: standard error; the editor: a
// message box). By default to standard error.
using JournalNoticeHandler = std::function<void(const std::string&)>;
void setJournalNoticeHandler(JournalNoticeHandler handler);

std::string restoredNotice(const std::string& path);
std::string setAsideNotice(const std::string& path, const std::string& keptAt);

} // namespace kal
