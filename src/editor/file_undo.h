// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Taking back the last change the editor made to its measurement file: the bytes the change
// replaced are kept (the same before-image its journal records) and written back as one safe
// change, with the same lock, checks and journal, but only while the file is exactly as the
// change left it.
#include "editor/edit_history.h"
#include "io/file_stamp.h"
#include "measurement/journal.h"
#include "measurement/safe_change.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kal {

class ByteFile;

// The bytes of the file before a change: the stretches it replaced and its size.
struct BeforeImage {
    std::vector<BlockPatch> stretches; // sorted, apart, within `size`
    std::uint64_t size = 0;
};

// A change is kept for taking back only up to this many bytes of before-image.
inline constexpr std::uint64_t kBeforeImageLimit = std::uint64_t{64} << 20;

// Reads the stretches `replaced(f)` names of the file at `path`, which must still be as `seen`
// says (else FileChangedError, as the change itself would be refused). Nothing when they come
// to more than `limit` bytes.
std::optional<BeforeImage>
readBeforeImage(const std::string& path, const FileStamp& seen,
                const std::function<std::vector<ByteRange>(ByteFile& f)>& replaced,
                std::uint64_t limit = kBeforeImageLimit);

// Writes the image back as one safe change, refused (FileChangedError) unless the file is
// still exactly as `view` says; afterwards `view` describes the file. `protocolLines`
// (Windows-1252), when given, are appended to the protocol beside the file in the same step.
void writeBeforeImage(const std::string& path, const BeforeImage& image, FileView& view,
                      const std::vector<std::string>* protocolLines = nullptr);

// The last change of the file, with what the window showed before it, to show it again.
struct FileUndo {
    std::string label; // what is taken back, e.g. "Speichern des Standpunkts 1004"
    FileStamp after;   // the file as the change left it
    BeforeImage image;
    std::vector<std::string> protocolNote; // for the protocol when taken back (knob)
    std::int64_t shownOffset = -1;         // the station shown before, -1: none
    ShownStation shown;                    // as it was, unsaved edits included
    EditHistory history;                   // and the steps that led there
};

} // namespace kal
