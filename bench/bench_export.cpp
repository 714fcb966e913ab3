// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Export benchmark: generates measurement files of the given sizes (MB, default 5 10 20),
// exports each into its BEB file and prints MB/s of input, stations per second and the
// process's peak memory. Usage: bench_export [SIZE_MB ...]
#include "beb/export_run.h"
#include "field_file.h"
#include "io/error.h"
#include "measurement/block_io.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace kal;

// Each size is handled in turn: generate the file, export it several times, then print one row of
// the table. An exception ends the remaining sizes and makes the exit status 1, but the temporary
// folder is still removed.
int main(int argc, char** argv) {
    std::vector<double> sizesMb;
    for (int i = 1; i < argc; ++i)
        sizesMb.push_back(std::atof(argv[i]));
    if (sizesMb.empty()) sizesMb = {5, 10, 20};
    constexpr int kRuns = 3;

    // The random number in the folder name keeps benchmarks that run at the same time out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kalovira-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::printf("%10s %10s %10s %10s %10s %12s %12s\n", "input MB", "stations", "best s",
                "median s", "MB/s", "stations/s", "peak RSS KB");
    int status = 0;
    try {
        for (double mb : sizesMb) {
            // Every size uses the same file name, and the result is looked up below as BENCH.BEB
            // in the same folder.
            const std::string bin = (dir / "BENCH.BIN").string();
            const auto bytes = static_cast<std::uint64_t>(mb * 1e6);
            kalbench::generateFieldFile(bin, bytes);
            const double inputMb = static_cast<double>(std::filesystem::file_size(bin)) / 1e6;
            std::vector<double> seconds;
            std::uint64_t stations = 0;
            for (int r = 0; r < kRuns; ++r) {
                // The records and the version number are created anew for each run, before the
                // clock starts, so that no run begins with what the one before left in them.
                TStandpunkt ps;
                TZielpunkte pz{};
                std::uint32_t iVer = 0;
                const auto t0 = std::chrono::steady_clock::now();
                ExportResult res = KaloviraInBEB(bin, 202, ps, pz, iVer);
                const auto t1 = std::chrono::steady_clock::now();
                seconds.push_back(std::chrono::duration<double>(t1 - t0).count());
                stations = res.stations;
            }
            std::sort(seconds.begin(), seconds.end());
            const double best = seconds.front();
            const double outputMb =
                static_cast<double>(std::filesystem::file_size(dir / "BENCH.BEB")) / 1e6;
            // The rates come from the best run: 10 MB in 0.05 s gives 200 MB/s. The peak memory
            // covers the process since its start, so sizes should be given in ascending order; a
            // small file after a large one still shows the large one's peak.
            std::printf("%10.1f %10llu %10.3f %10.3f %10.1f %12.0f %12ld   (BEB %.1f MB)\n",
                        inputMb, static_cast<unsigned long long>(stations), best,
                        seconds[seconds.size() / 2], inputMb / best,
                        static_cast<double>(stations) / best, kalbench::peakKiB(), outputMb);
            // Shows the finished row at once when the output goes to a pipe or file, as the next
            // size may take a while.
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    // With the error code this overload reports a failed removal without throwing, so the status
    // from above is still returned.
    std::filesystem::remove_all(dir, ec);
    return status;
}
