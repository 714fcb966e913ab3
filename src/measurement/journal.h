#pragma once
// The journal of a change: before a change touches a measurement file, its size and the bytes
// the change may overwrite are saved beside it and made durable. A change cut short is undone
// from the journal by whoever opens the file next.
//
// A journal belongs to one file in the states the change passes through: it records the
// file's identity, the sizes the change goes through and fingerprints of bytes that are old
// or new at every moment of the change. A file that was replaced or rewritten since the crash
// does not match; its journal is set aside unapplied and the file is left as it is.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kal {

class ByteFile;

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// What a change tells its journal.
struct ChangePlan {
    std::vector<ByteRange> keep; // every stretch (within the file) the change may overwrite
    std::uint64_t minSize = 0;   // the smallest and largest size the file has during the change
    std::uint64_t maxSize = 0;
    // The bytes the lowest kept stretch begins with once the change is done (may be empty;
    // at most the first few kilobytes are used).
    std::string afterHead;
    // A text file appended to as part of the same change ("" for none): undoing the change
    // cuts it back to its length before (or removes it if it did not exist).
    std::string appendedFile;
};

// Where the journal of `path` lies: beside it, its name with ".journal" appended, or a
// shorter name when that would be too long for the file system.
std::string journalPath(const std::string& path);
// Where a journal that does not belong to the file's present contents is kept.
std::string setAsideJournalPath(const std::string& path);

// Writes the journal for `plan` durably (directory included). `f` must be locked for a change.
void writeJournal(ByteFile& f, const ChangePlan& plan);

enum class JournalOutcome {
    None,      // no journal
    Discarded, // incomplete: the change had not begun; the journal was removed
    Restored,  // the file is back as before the change; the journal was removed
    SetAside,  // the file did not match the journal and was left as it is
};

// Deals with a journal lying beside the open file, which must be locked for a change.
JournalOutcome settleJournal(ByteFile& f);

// Called when a measurement file is opened: settles a journal under an exclusive lock and
// goes back to the file's own lock. A change (FileMode::Change) stops after a restore, since
// whatever it was told about the file may describe the interrupted state.
void settleInterruptedChange(ByteFile& f);

// Where the notices of settled journals go (the command line: standard error; the editor: a
// message box). By default to standard error.
using JournalNoticeHandler = std::function<void(const std::string&)>;
void setJournalNoticeHandler(JournalNoticeHandler handler);

std::string restoredNotice(const std::string& path);
std::string setAsideNotice(const std::string& path, const std::string& keptAt);

} // namespace kal
