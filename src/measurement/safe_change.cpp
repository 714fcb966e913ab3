// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/safe_change.h"

#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/measurement_file.h"

#include <algorithm>
#include <cstring>

namespace kal {

namespace {

// Changes a file in place so that a failure leaves the old state or a journal to restore it from.
// applyBlockPatches turns patches into stretches for rewriteInPlace, which opens the file, checks
// the caller's view, builds a plan and passes the actual writing to changeSafely. That one writes
// the journal, runs the change, syncs and removes the journal, or undoes the change on an
// exception. The view is refreshed only after success, so a failed call leaves it as it was.
std::string rollbackFailedMessage(const std::string& original, const std::string& jp) {
    return original +
           " – die Änderung ist unvollständig; der alte Stand wird beim nächsten "
           "Zugriff aus " +
           jp + " wiederhergestellt";
}

} // namespace

std::string changedByOtherMessage(const std::string& path) {
    return "Die Datei " + path +
           " wurde von einem anderen Programm geändert, seit sie eingelesen wurde; es wurde "
           "nichts geschrieben. Bitte die Datei neu einlesen.";
}

// Compares the stamp first; with a blockOffset of 0 or more, the 16 name bytes after the block's
// 4-byte link word must match too. The bounds test comes before the read: a block at 104 needs a
// file of at least 124 bytes.
void checkView(ByteFile& f, const FileView* view) {
    if (!view) return;
    if (f.stamp() != view->stamp) throw FileChangedError(f.path());
    if (view->blockOffset < 0) return;
    Name16 name{};
    const auto at = static_cast<std::uint64_t>(view->blockOffset);
    if (at + 4 + name.size() > f.size()) throw FileChangedError(f.path());
    f.seek(at + 4);
    f.read(name.data(), name.size());
    if (name != view->blockName) throw FileChangedError(f.path());
}

void updateView(ByteFile& f, FileView* view) {
    if (view) view->stamp = f.stamp();
}

bool recoverInterruptedChange(const std::string& path) {
    // Opened as a plain ByteFile because the MeasurementFile constructor would settle the journal
    // itself and this function could not tell whether anything was restored.
    ByteFile f(path, FileMode::Change);
    const bool restored = settleJournal(f) == JournalOutcome::Restored;
    f.close();
    return restored;
}

void changeSafely(ByteFile& f, const ChangePlan& plan, const std::function<void()>& change) {
    for (const ByteRange& r : plan.keep)
        if (r.offset > f.size() || r.length > f.size() - r.offset)
            throw KaloviraError("Interner Fehler: zu sichernder Bereich bei Offset " +
                                std::to_string(r.offset) + " liegt hinter dem Dateiende");
    const std::string jp = writeJournal(f, plan);
    try {
        change();
        // The sync must come before the journal goes; otherwise a crash could leave half-stored
        // changes with nothing to undo them.
        f.sync();
        removeFile(jp); // the change stands from here on
    } catch (const KaloviraError& e) {
        try {
            undoOwnChange(f); // the lock is still held: the journal is ours
        } catch (const KaloviraError&) {
            throw KaloviraError(rollbackFailedMessage(e.what(), jp));
        }
        throw;
    } catch (...) {
        try {
            // A failing undo is swallowed here so that the original exception still reaches the
            // caller.
            undoOwnChange(f);
        } catch (const KaloviraError&) {
        }
        throw;
    }
    // Outside the try on purpose: the journal is already removed, so an error here must not start
    // an undo.
    syncRemovalOf(jp);
}

std::string rewriteInPlace(const std::string& path, const std::vector<ByteRange>& stretches,
                           const std::function<std::string(std::size_t, ByteFile&)>& bytesFor,
                           FileView* view, const std::vector<std::string>* protocolLines) {
    MeasurementFile f(path, FileMode::Change);
    checkView(f, view);
    ChangePlan plan;
    plan.minSize = plan.maxSize = plan.newSize = f.size();
    for (const ByteRange& r : stretches) {
        if (r.offset > f.size() || r.length > f.size() - r.offset)
            throw KaloviraError(
                "Änderung bei Offset " + std::to_string(r.offset) +
                " reicht über das Dateiende hinaus; die Datei wurde nicht geändert");
        // Empty stretches need no saving but stay in `stretches`, so index i still means the same
        // stretch to bytesFor.
        if (r.length > 0) plan.keep.push_back(r);
    }
    if (plan.keep.empty() && !protocolLines) {
        f.close();
        return {};
    }
    // Each stretch's new bytes, checked to be as long as the stretch.
    auto newBytes = [&](std::size_t i) {
        std::string bytes = bytesFor(i, f);
        if (bytes.size() != stretches[i].length)
            throw KaloviraError("Interner Fehler: neue Bytes bei Offset " +
                                    std::to_string(stretches[i].offset) +
                                    " haben nicht die Länge des Bereichs; es wurde nichts geändert",
                                ErrorKind::Internal);
        return bytes;
    };
    plan.written = plan.keep;
    plan.writtenBytes = [&](const std::function<void(std::string_view)>& sink) {
        for (std::size_t i = 0; i < stretches.size(); ++i)
            if (stretches[i].length > 0) sink(newBytes(i));
    };
    plan.appendsProtocol = protocolLines != nullptr;
    std::string protocol = protocolLines ? protocolPath(f.realPath()) : std::string();
    changeSafely(f, plan, [&] {
        if (protocolLines) appendProtocolLines(protocol, *protocolLines);
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            if (stretches[i].length == 0) continue;
            // On this second request the earlier stretches already hold their new bytes, so
            // bytesFor must not depend on the old content of another stretch.
            const std::string bytes = newBytes(i);
            // The seek follows newBytes because bytesFor may have moved the file position.
            f.seek(stretches[i].offset);
            f.write(bytes.data(), bytes.size());
        }
    });
    updateView(f, view);
    f.close();
    return protocol;
}

std::string applyBlockPatches(const std::string& path, std::vector<BlockPatch> patches,
                              FileView* view, const std::vector<std::string>* protocolLines) {
    // Sorting precedes building the stretches, so that stretch i and patches[i] belong together in
    // the callback.
    std::sort(patches.begin(), patches.end(),
              [](const BlockPatch& a, const BlockPatch& b) { return a.offset < b.offset; });
    std::vector<ByteRange> stretches;
    stretches.reserve(patches.size());
    for (const BlockPatch& p : patches)
        stretches.push_back({p.offset, p.bytes.size()});
    return rewriteInPlace(
        path, stretches, [&](std::size_t i, ByteFile&) { return patches[i].bytes; }, view,
        protocolLines);
}

} // namespace kal
