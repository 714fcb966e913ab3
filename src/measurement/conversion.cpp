#include "measurement/conversion.h"

#include "io/error.h"
#include "io/file_ops.h"
#include "io/new_file.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/records.h"
#include "measurement/safe_change.h"
#include "text/cp1252.h"
#include "text/file_names.h"

namespace kal {

namespace {

// Copies the version-1 blocks of `src` into `out` as version-2 blocks. Returns false at the
// first block that is not version 1.
bool convertBlocks(ByteFile& src, NewFile& out, std::uint32_t version,
                   const std::function<void(const std::string&)>& stationShown) {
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
    }
    return true;
}

} // namespace

ConversionOutcome ModifyKalovirabin(const std::string& path, std::uint32_t iVersion,
                                    const std::function<void(const std::string&)>& message,
                                    const std::function<bool(const std::string&)>& confirm,
                                    const std::function<void(const std::string&)>& stationShown) {
    // Held for the whole run: no other change may slip in before the converted file replaces it.
    MeasurementFile src(path, FileMode::Change);
    const std::string newPath = derivedPath(path, "$$$");
    if (newPath == path || sameFile(newPath, path))
        throw KaloviraError("Die Umwandlung von " + path +
                            " würde die Datei selbst überschreiben; bitte die Datei zuerst "
                            "umbenennen");
    NewFile out(newPath, 0600); // gets the source's permissions once complete
    const bool complete = convertBlocks(src, out, iVersion * 1000, stationShown);
    if (!complete) {
        out.close();
        src.close();
        if (message) message("Dateiformat " + path + " ist nicht Ver. 1");
        return ConversionOutcome::NotVersion1;
    }
    out.sync();
    out.close();
    src.close();

    auto bothKept = [&](const KaloviraError& e) {
        return KaloviraError(std::string(e.what()) + " – " + path +
                             " ist unverändert (Ver. 1), die umgewandelten Daten stehen "
                             "vollständig in " +
                             newPath);
    };
    try {
        copyPermissions(path, newPath);
    } catch (const KaloviraError& e) {
        throw bothKept(e);
    }
    if (!confirm || !confirm("Datei " + newPath + " erzeugt in " + path + " umbennen?"))
        return ConversionOutcome::Converted;
    // One rename replaces the source: at every moment a complete file carries its name.
    try {
        renameFile(newPath, path);
    } catch (const KaloviraError& e) {
        throw bothKept(e);
    }
    return ConversionOutcome::Converted;
}

} // namespace kal
