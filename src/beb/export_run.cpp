#include "beb/export_run.h"

#include "beb/beb_header.h"
#include "beb/station_lines.h"
#include "computations/station_with_means.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "io/text_file_writer.h"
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

ExportResult KaloviraInBEB(const std::string& aktFileName, std::uint32_t iVersion, TStandpunkt& PS,
                           TZielpunkte& PZ, std::uint32_t& iVer, const ExportProgress& progress) {
    ExportResult result;
    MeasurementFile bin(aktFileName);
    result.bebPath = bebPathFor(aktFileName);
    refuseSameFile(aktFileName, result.bebPath);
    TextFileWriter beb(result.bebPath, TextFileWriter::Mode::Create);

    SchreibBEBKopf(beb, aktFileName, iVersion);
    while (!bin.atEnd()) {
        // A block cut short or announcing more than 50 targets throws here, after the
        // complete stations before it have been written.
        iVer = readStationWithMeans(bin, PS, PZ).version;
        SchreibBEBStandpunkt(beb, PS, PZ);
        ++result.stations;
        if (progress) progress(bin.position(), bin.size());
    }
    bin.close();
    beb.close();
    return result;
}

} // namespace kal
