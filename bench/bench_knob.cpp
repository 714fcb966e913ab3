// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Board height correction on a generated file whose few station names are occupied very
// often: every occupation sees the knob and the other stations. Prints the time, the listing
// and the peak memory, which must grow with the entries, not with their pairs; then the time
// and peak memory of writing the heights into every block.
// Usage: bench_knob [stations] [names]
#include "bench_support.h"
#include "computations/knob_correction.h"
#include "measurement/block_io.h"
#include "measurement/station_index.h"
#include "text/file_names.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

using namespace kal;
using kalbench::peakKiB;
using kalbench::seconds;

namespace {

constexpr double kRho = 63.66197723675813;

// Direction in gon from (x1, y1) to (x2, y2).
double azimuth(double x1, double y1, double x2, double y2) {
    double a = std::atan2(x2 - x1, y2 - y1) * kRho;
    return a < 0 ? a + 400 : a;
}

// Stations on a circle of 50 m around the knob, 37 degrees apart, so that no two of them lie
// on one line with it.
void generate(const std::string& path, int stations, int names) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> x(static_cast<std::size_t>(names)), y(x.size());
    for (int n = 0; n < names; ++n) {
        const double phi = n * 37.0 * M_PI / 180;
        x[static_cast<std::size_t>(n)] = 50 * std::sin(phi);
        y[static_cast<std::size_t>(n)] = 50 * std::cos(phi);
    }
    kalbench::BlockFileWriter out(path);
    for (int s = 0; s < stations; ++s) {
        const auto n = static_cast<std::size_t>(s % names);
        TStandpunkt ps;
        TZielpunkte pz{};
        setFieldText(ps.sNR, "SP" + std::to_string(n));
        const double orientation = unit(rng) * 20;
        int k = 0;
        auto target = [&](const std::string& name, double hz, double dist, double width) {
            TZielpunkt& z = pz[static_cast<std::size_t>(k++)];
            setFieldText(z.sNr, name);
            hz = std::fmod(hz + orientation, 400);
            z.dHz1 = hz - width / 2;
            z.dHz2 = (hz < 200 ? hz + 200 : hz - 200) + width / 2;
            z.dZD1 = 98;
            z.dZD2 = 302;
            z.dDist = dist;
        };
        target("K", azimuth(x[n], y[n], 0, 0), 0, 0.2);
        for (std::size_t m = 0; m < x.size() && k < 50; ++m)
            if (m != n)
                target("SP" + std::to_string(m), azimuth(x[n], y[n], x[m], y[m]),
                       std::hypot(x[m] - x[n], y[m] - y[n]), 0);
        ps.iZiele = static_cast<std::uint32_t>(k);
        out.add(ps, pz, k);
    }
    out.finish();
}

} // namespace

int main(int argc, char** argv) {
    const int stations = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int names = argc > 2 ? std::atoi(argv[2]) : 8;
    const std::string path = kalbench::tempBenchPath("bench_knob");
    generate(path, stations, names);
    std::printf("file: %d stations, %d names, %.1f MB\n", stations, names,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    const long afterGenerate = peakKiB();

    IndexList index;
    BuildPIndex(path, index);
    const auto t0 = std::chrono::steady_clock::now();
    const auto lines = Knopftafelhoehe(path, index, "K", 202,
                                       [](const std::vector<std::string>&) { return false; });
    std::printf("correction listed: %zu lines, last: %s, in %.2f s\n", lines.size(),
                lines.empty() ? "" : lines.back().c_str(), seconds(t0));
    std::printf("peak memory: %ld KiB after generating, %ld KiB after the correction\n",
                afterGenerate, peakKiB());

    // The heights written and the protocol appended, as one change.
    const auto t1 = std::chrono::steady_clock::now();
    Knopftafelhoehe(path, index, "K", 202, [](const std::vector<std::string>&) { return true; });
    std::printf("correction written in %.2f s, peak memory %ld KiB\n", seconds(t1), peakKiB());
    std::filesystem::remove(derivedPath(path, "KNH"));
    std::filesystem::remove(path);
    return 0;
}
