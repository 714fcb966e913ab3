#pragma once
// Crash-safe changes of a measurement file. Before a change touches the file, its size and
// the bytes the change may overwrite are saved in a journal beside it (the file's path with
// ".journal" appended) and made durable. A change that fails is undone from the journal at
// once; one cut short by a crash is undone by the next change (or recoverInterruptedChange).
// Removing the journal is the moment the change stands.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kal {

class ByteFile;

// New bytes for a stretch of the file; as long as the bytes they replace.
struct BlockPatch {
    std::uint64_t offset = 0;
    std::string bytes;
};

// Writes every patch in place. After a failure at any write, sync or rename the file is
// exactly as before; after success exactly as after. A patch reaching beyond the end of
// the file is refused before anything is written.
void applyBlockPatches(const std::string& path, const std::vector<BlockPatch>& patches);

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

std::string journalPath(const std::string& path);

// Puts the open file back as it was before an interrupted change when a journal lies beside
// it, makes that durable and removes the journal. A journal that was never completed (the
// change had not begun) is only removed. Returns true when the file was restored.
bool recoverInterruptedChange(ByteFile& f);
// The same by path; without a journal the file is not even opened.
bool recoverInterruptedChange(const std::string& path);

// For changes that rely on offsets taken from the file earlier (an index, a command line):
// undoes an interrupted change like recoverInterruptedChange, and when that restored
// anything, stops with a message asking to read the file again, since those offsets may
// describe the interrupted state.
void recoverBeforeChange(ByteFile& f);

// Runs `change` on the open file as one step. `keep` names every stretch (within the file)
// that the change may overwrite; growing and cutting the file need no entry. On success the
// file is synced and the journal removed; on any failure the file is restored and the
// failure rethrown. A journal still lying beside the file is dealt with first, as by
// recoverBeforeChange.
void changeSafely(ByteFile& f, const std::vector<ByteRange>& keep,
                  const std::function<void()>& change);

} // namespace kal
