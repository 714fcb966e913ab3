#include "beb/export_run.h"

#include "beb/beb_header.h"
#include "beb/station_lines.h"
#include "computations/station_with_means.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "io/text_file_writer.h"
#include "measurement/block_io.h"
#include "measurement/measurement_file.h"
#include "text/file_names.h"

namespace kal {

namespace {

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
        try {
            // A block cut short or announcing more than 50 targets throws here, after the
            // complete stations before it have been written.
            iVer = readStationWithMeans(bin, PS, PZ).version;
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
        SchreibBEBStandpunkt(beb, PS, PZ);
        ++result.stations;
        if (progress) progress(bin.position(), bin.size());
    }
    bin.close();
    beb.close();
    return result;
}

} // namespace kal
