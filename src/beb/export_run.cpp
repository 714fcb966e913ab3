// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/export_run.h"

#include "beb/beb_header.h"
#include "beb/station_lines.h"
#include "computations/face_means.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "io/text_file_writer.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "measurement/verify.h"
#include "text/file_names.h"

namespace kal {

namespace {

// A number that is no finite value would reach the adjustment as NAN or INF: the export stops
// before its first line is kept.
void refuseNonFinite(const std::string& binPath, const std::string& bebPath, std::uint64_t offset,
                     const TStandpunkt& ps, const TZielpunkte& pz) {
    std::string what;
    forEachNonFinite(ps, pz, targetCount(ps.iZiele), [&](const NonFiniteField& f) {
        if (what.empty()) what = nonFiniteText(ps, pz, f);
    });
    if (what.empty()) return;
    KaloviraError e(what + " (Block bei Offset " + std::to_string(offset) + ") – " + bebPath +
                        " wurde nicht geschrieben; \"kalovira verify\" nennt alle solchen Werte",
                    ErrorKind::DamagedFile, 0, static_cast<std::int64_t>(offset));
    e.setFile(binPath);
    throw e;
}

// Creating the BEB file truncates it; if it is the measurement file itself (a file named
// *.BEB, or a second name of the same file) that would wipe the measurements.
void refuseSameFile(const std::string& binPath, const std::string& bebPath) {
    if (sameFile(binPath, bebPath))
        throw KaloviraError("Die BEB-Datei wäre die Messdatei selbst: " + bebPath);
}

} // namespace

std::string bebPathFor(const std::string& aktFileName) {
    return derivedPath(aktFileName, "BEB");
}

std::string partialBebPath(const std::string& bebPath) {
    return bebPath + ".unvollständig";
}

ExportResult KaloviraInBEB(const std::string& aktFileName, std::uint32_t iVersion, TStandpunkt& PS,
                           TZielpunkte& PZ, std::uint32_t& iVer, const ExportProgress& progress,
                           const std::string& bebPath) {
    ExportResult result;
    MeasurementFile bin(aktFileName);
    refuseVersion1File(bin);
    result.bebPath = bebPath.empty() ? bebPathFor(aktFileName) : bebPath;
    refuseSameFile(aktFileName, result.bebPath);
    // Complete under its name only at the end: the BEB file of an earlier run stays until then.
    TextFileWriter beb(result.bebPath, TextFileWriter::Mode::Create);

    SchreibBEBKopf(beb, aktFileName, iVersion);
    while (!bin.atEnd()) {
        const std::uint64_t offset = bin.position();
        try {
            // A block cut short or announcing more than 50 targets throws here, after the
            // complete stations before it have been written.
            iVer = readStationV2(bin, PS, PZ).version;
        } catch (const KaloviraError& e) {
            // What was read up to the damage is kept under a name that says so; a complete
            // BEB file of an earlier run is not replaced by it.
            std::string told =
                std::string(e.what()) + " – " + result.bebPath + " wurde nicht geschrieben";
            if (result.stations > 0) {
                const std::string partial = partialBebPath(result.bebPath);
                beb.closeAs(partial);
                told +=
                    "; " +
                    std::string(result.stations == 1
                                    ? "der Standpunkt"
                                    : "die " + std::to_string(result.stations) + " Standpunkte") +
                    " vor dieser Stelle " + (result.stations == 1 ? "steht" : "stehen") + " in " +
                    partial;
            }
            bin.close();
            KaloviraError stopped(told, e.kind(), e.errnoValue(), e.offset());
            stopped.setFile(aktFileName);
            throw stopped;
        }
        refuseNonFinite(aktFileName, result.bebPath, offset, PS, PZ);
        faceMeans(PS, PZ);
        SchreibBEBStandpunkt(beb, PS, PZ);
        ++result.stations;
        if (progress) progress(bin.position(), bin.size());
    }
    bin.close();
    beb.close();
    return result;
}

} // namespace kal
