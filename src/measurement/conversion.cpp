// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/conversion.h"

#include "io/document_file.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/records.h"
#include "measurement/safe_change.h"
#include "text/cp1252.h"
#include "text/file_names.h"

#include <optional>

namespace kal {

namespace {

// Copies the version-1 blocks of `src` into `out` as version-2 blocks. Returns false at the
// first block that is not version 1.
bool convertBlocks(ByteFile& src, DocumentFile& out, std::uint32_t version,
                   const std::function<void(const std::string&)>& stationShown, int& converted) {
    TStandpunkt ps;
    TZielpunkte pz;
    while (!src.atEnd()) {
        const std::uint64_t blockAt = src.position();
        ps = TStandpunkt{};
        pz.fill(TZielpunkt{});
        readHeadV1(src, ps);
        if (ps.iCode > kVersion1Limit) return false;
        readHeadRestV1(src, ps);
        const auto count = static_cast<std::int32_t>(ps.iZiele);
        if (count > kMaxZiele) throwDamaged(tooManyTargetsMessage(blockAt, ps.iZiele), blockAt);
        const int n = targetCount(ps.iZiele);
        for (int i = 0; i < n; ++i) {
            TZielpunkt& t = pz[static_cast<std::size_t>(i)];
            readTargetV1(src, t);
            t.dEDMNR = kConvertedEDMNR;
        }
        if (stationShown) stationShown(cp1252ToUtf8(fieldText(ps.sNR)));
        const std::uint64_t start = out.size();
        const std::uint64_t end = start + blockLengthV2(static_cast<std::uint32_t>(n));
        // Link words could not address a larger result.
        if (end + 1 > 0xFFFFFFFFull)
            throw KaloviraError("Die umgewandelte Datei würde größer als 4 GB und ließe sich "
                                "nicht mehr verketten; " +
                                src.path() + " ist unverändert");
        out.write(encodeStationV2(static_cast<std::uint32_t>(end + 1), ps, version, pz, n));
        ++converted;
    }
    return true;
}

} // namespace

ConversionOutcome ModifyKalovirabin(const std::string& path, std::uint32_t iVersion,
                                    const std::function<void(const std::string&)>& message,
                                    const std::function<bool(const std::string&)>& confirm,
                                    const std::function<void(const std::string&)>& stationShown) {
    std::optional<MeasurementFile> src;
    src.emplace(path, FileMode::Change);
    const std::string newPath = derivedPath(path, "$$$");
    if (newPath == path || sameFile(newPath, path))
        throw KaloviraError("Die Umwandlung von " + path +
                            " würde die Datei selbst überschreiben; bitte die Datei zuerst "
                            "umbenennen");
    // Written under a temporary name and given the source's permissions: "$$$" is never
    // half-made, and a link planted at that name is replaced, not written through.
    DocumentFile out(newPath, src->facts().permissions & 0777);
    int converted = 0;
    const bool complete = convertBlocks(*src, out, versionWord(iVersion), stationShown, converted);
    if (!complete) {
        // Blocks converted before the first one of version 2 are kept; none: nothing is touched.
        if (converted > 0) out.close();
        src->close();
        if (message) message("Dateiformat " + path + " ist nicht Ver. 1");
        if (message && converted > 0)
            message("Die " + std::to_string(converted) +
                    " bis dahin umgewandelten Standpunkte stehen in " + newPath);
        return ConversionOutcome::NotVersion1;
    }
    const FileStamp converting = src->stamp();
    out.close();
    FileFacts made;
    factsAt(newPath, made);
    // No lock is held while the user decides.
    src->close();
    src.reset();

    auto bothKept = [&](const std::string& why) {
        return KaloviraError(why + " – " + path +
                             " ist unverändert (Ver. 1), die umgewandelten Daten stehen "
                             "vollständig in " +
                             newPath);
    };
    if (!confirm || !confirm("Datei " + newPath + " erzeugt in " + path + " umbennen?"))
        return ConversionOutcome::Converted;
    // One rename replaces the source while it is locked and still what was converted, so that
    // no change of another program made meanwhile is lost.
    src.emplace(path, FileMode::Change);
    if (src->stamp() != converting)
        throw bothKept("Die Datei " + path + " wurde inzwischen geändert; sie wird nicht ersetzt");
    FileFacts now;
    if (!factsAt(newPath, now) || now.symlink || now.device != made.device ||
        now.inode != made.inode)
        throw bothKept("Die Datei " + newPath + " wurde inzwischen ersetzt; " + path +
                       " wird nicht ersetzt");
    try {
        renameFile(newPath, path);
    } catch (const KaloviraError& e) {
        throw bothKept(e.what());
    }
    syncRemovalOf(path);
    src->close();
    return ConversionOutcome::Converted;
}

} // namespace kal
