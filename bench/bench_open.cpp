// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Opening a large measurement file as the editor does: station index, first station,
// target-point index. Usage: bench_open [SIZE_MB]
#include "editor/editor_state.h"
#include "editor/station_reading.h"
#include "io/byte_file.h"
#include "measurement/block_io.h"
#include "measurement/station_index.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace kal;

namespace {

// The steady clock does not jump when the system time is set, so a difference is always a true
// duration.
double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// On Linux ru_maxrss is in kilobytes and holds the highest value since the process started,
// including the writing of the test file.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 100.0;
    // This must be a writable array, because mkstemp replaces the six X characters in place with
    // the name it has chosen.
    char path[] = "/tmp/kalovira-bench-open-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 1;
    // Only the name is needed from here on; the file is opened again by its path.
    close(fd);

    // One station record and one set of 50 targets, named P1000 to P1049, serve for every block.
    // Only the station name changes in the loop below.
    TStandpunkt ps{};
    ps.iZiele = 50;
    TZielpunkte pz{};
    for (int i = 0; i < 50; ++i) {
        setFieldText(pz[static_cast<std::size_t>(i)].sNr, "P" + std::to_string(1000 + i));
        pz[static_cast<std::size_t>(i)].dHz1 = i * 7.5;
        pz[static_cast<std::size_t>(i)].dHz2 = i * 7.5 + 200;
    }
    const auto target = static_cast<std::uint64_t>(mb * 1e6);
    std::uint64_t pos = 0;
    int stations = 0;
    {
        ByteFile f(path, FileMode::Change);
        // Each call returns the position at which the next block goes. The loop ends with the
        // first block that reaches the target size, so the file can exceed it by part of a block.
        while (pos < target) {
            setFieldText(ps.sNR, "S" + std::to_string(stations++));
            pos = writeStationV2(f, pos, ps, 202000, pz, 50);
        }
        // The file is closed before the timed part opens it by path.
        f.close();
    }

    EditorState st;
    st.AktFileName = path;
    auto t0 = std::chrono::steady_clock::now();
    BuildPIndex(path, st.stationIndex);
    double tIndex = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    // The station index has to be built first, since the first station's offset comes from it. The
    // file name is not passed here, so it must already be set in the state.
    LiesStandpunkt(st, st.stationIndex.at(0).offset);
    double tRead = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    BuildZPIndex(path, st.targetIndex);
    double tTargets = seconds(t0);
    std::printf("file %.1f MB, %d stations, %d targets\n", static_cast<double>(pos) / 1e6, stations,
                st.targetIndex.count());
    std::printf(
        "station index %.3f s, first station %.4f s, target-point index %.3f s, peak %ld KB\n",
        tIndex, tRead, tTargets, peakKb());
    unlink(path);
    return 0;
}
