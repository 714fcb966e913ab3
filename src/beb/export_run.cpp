#include "beb/export_run.h"

#include "beb/beb_header.h"
#include "beb/station_lines.h"
#include "computations/face_means.h"
#include "measurement/block_io.h"
#include "measurement/byte_file.h"
#include "text/io_error.h"
#include "text/text_file.h"

#include <sys/stat.h>

namespace kal {

namespace {

// Creating the BEB file truncates it; if it is the measurement file itself (a file named
// *.BEB, or a second name of the same file) that would wipe the measurements.
void refuseSameFile(const std::string& binPath, const std::string& bebPath) {
    struct stat bin {
    }, beb{};
    if (::stat(bebPath.c_str(), &beb) != 0) return; // not there yet: nothing to overwrite
    if (::stat(binPath.c_str(), &bin) != 0) return;
    if (bin.st_dev == beb.st_dev && bin.st_ino == beb.st_ino)
        throw KaloviraError("Die BEB-Datei wäre die Messdatei selbst: " + bebPath);
}

} // namespace

std::string bebPathFor(const std::string& aktFileName) {
    return derivedPath(aktFileName, "BEB");
}

ExportResult KaloviraInBEB(const std::string& aktFileName, std::uint32_t iVersion, TStandpunkt& PS,
                           TZielpunkte& PZ, std::uint32_t& iVer, const ExportProgress& progress) {
    ExportResult result;
    ByteFile bin(aktFileName);
    result.bebPath = bebPathFor(aktFileName);
    refuseSameFile(aktFileName, result.bebPath);
    TextFileWriter beb(result.bebPath, TextFileWriter::Mode::Create);

    SchreibBEBKopf(beb, aktFileName, iVersion);
    while (!bin.atEnd()) {
        // A block cut short or announcing more than 50 targets throws here, after the
        // complete stations before it have been written.
        iVer = readStationV2(bin, PS, PZ).version;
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
