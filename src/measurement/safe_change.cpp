#include "measurement/safe_change.h"

#include "io/error.h"
#include "io/file_ops.h"
#include "io/text_file_writer.h"
#include "measurement/measurement_file.h"

#include <algorithm>
#include <cstring>

namespace kal {

namespace {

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
    if (!fileExists(journalPath(path))) return false;
    ByteFile f(path, FileMode::Raw);
    f.lock(FileMode::Change);
    const bool restored = settleJournal(f) == JournalOutcome::Restored;
    f.close();
    return restored;
}

void changeSafely(ByteFile& f, const ChangePlan& plan, const std::function<void()>& change) {
    for (const ByteRange& r : plan.keep)
        if (r.offset > f.size() || r.length > f.size() - r.offset)
            throw KaloviraError("Interner Fehler: zu sichernder Bereich bei Offset " +
                                std::to_string(r.offset) + " liegt hinter dem Dateiende");
    const std::string jp = journalPath(f.path());
    writeJournal(f, plan);
    try {
        change();
        f.sync();
        removeFile(jp); // the change stands from here on
    } catch (const KaloviraError& e) {
        try {
            settleJournal(f); // the lock is still held: the journal is ours
        } catch (const KaloviraError&) {
            throw KaloviraError(rollbackFailedMessage(e.what(), jp));
        }
        throw;
    } catch (...) {
        try {
            settleJournal(f); // the lock is still held: the journal is ours
        } catch (const KaloviraError&) {
        }
        throw;
    }
    syncRemovalOf(jp);
}

void applyBlockPatches(const std::string& path, const std::vector<BlockPatch>& patches,
                       FileView* view, const AppendedText* text) {
    MeasurementFile f(path, FileMode::Change);
    checkView(f, view);
    ChangePlan plan;
    plan.minSize = plan.maxSize = f.size();
    const BlockPatch* lowest = nullptr;
    for (const BlockPatch& p : patches) {
        if (p.offset > f.size() || p.bytes.size() > f.size() - p.offset)
            throw KaloviraError(
                "Änderung bei Offset " + std::to_string(p.offset) +
                " reicht über das Dateiende hinaus; die Datei wurde nicht geändert");
        if (p.bytes.empty()) continue;
        plan.keep.push_back({p.offset, p.bytes.size()});
        if (!lowest || p.offset < lowest->offset) lowest = &p;
    }
    if (plan.keep.empty() && !text) return f.close();
    if (lowest) plan.afterHead = lowest->bytes;
    if (text) plan.appendedFile = text->path;
    changeSafely(f, plan, [&] {
        if (text) {
            TextFileWriter w(text->path, TextFileWriter::Mode::Append);
            try {
                for (const std::string& line : text->lines)
                    w.writeLine(line);
                w.sync();
                w.close();
            } catch (...) {
                w.discard(); // nothing more may reach the file once it is cut back
                throw;
            }
        }
        for (const BlockPatch& p : patches) {
            f.seek(p.offset);
            f.write(p.bytes.data(), p.bytes.size());
        }
    });
    updateView(f, view);
    f.close();
}

} // namespace kal
