// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Crash-safe changes of a measurement file: the bytes a change may overwrite are saved in a
// journal first (see journal.h); a change that fails is undone at once; one cut short by a
// crash is undone by whoever opens the file next. Removing the journal is the moment the
// change stands. Changes take the file's exclusive lock, so two never run at once and no
// reader sees one half made.
#include "io/error.h"
#include "io/file_stamp.h"
#include "measurement/journal.h"
#include "measurement/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kal {

class ByteFile;

// What the caller of a change has seen of the file: the change is refused unless the file is
// still exactly so (and, where a block offset is given, the block there carries the name).
// After the change it describes the file as the change left it.
struct FileView {
    FileStamp stamp;
    std::int64_t blockOffset = -1;
    Name16 blockName{};
};

// "Die Datei … wurde von einem anderen Programm geändert …"
std::string changedByOtherMessage(const std::string& path);

// The file is no longer what the caller read: nothing was written; reading it again helps.
class FileChangedError : public KaloviraError {
  public:
    explicit FileChangedError(const std::string& path)
        : KaloviraError(changedByOtherMessage(path)) {}
};

// Refuses the change when the file no longer is what `view` describes (nothing when null).
void checkView(ByteFile& f, const FileView* view);
// Records the file as the change left it.
void updateView(ByteFile& f, FileView* view);

// Writes every patch in place (each as long as the bytes it replaces, none overlapping
// another), and appends `protocolLines` (Windows-1252, CR LF) to the protocol beside the file
// when given. After a failure at any write, sync or rename the file (and the protocol) is
// exactly as before; after success exactly as after. A patch reaching beyond the end of the
// file is refused before anything is written. Returns the protocol's path ("" without).
std::string applyBlockPatches(const std::string& path, std::vector<BlockPatch> patches,
                              FileView* view = nullptr,
                              const std::vector<std::string>* protocolLines = nullptr);

// Rewrites stretches in place one by one: `bytesFor(i, f)` gives the new bytes of stretch i
// (exactly as long), reading what it needs from the file; it is asked twice per stretch, for
// the journal and for the write, so memory does not grow with the number of stretches.
// `stretches` sorted and apart; otherwise as applyBlockPatches.
std::string rewriteInPlace(const std::string& path, const std::vector<ByteRange>& stretches,
                           const std::function<std::string(std::size_t, ByteFile&)>& bytesFor,
                           FileView* view = nullptr,
                           const std::vector<std::string>* protocolLines = nullptr);

// Puts the file back as it was before an interrupted change when a journal lies beside it
// and belongs to it. Returns true when the file was restored.
bool recoverInterruptedChange(const std::string& path);

// Runs `change` on the file, opened for a change, as one step: journal, change, sync, journal
// removed. On any failure the file is restored and the failure rethrown.
void changeSafely(ByteFile& f, const ChangePlan& plan, const std::function<void()>& change);

} // namespace kal
