// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Measurement data check on a large generated file: 20,000 stations whose names come from
// 2,000 station points (each occupied several times, the occupations spread over the file).
// Prints the times and the peak memory. Usage: bench_check [stations] [names] [targets]
// A few names occupied very often (bench_check 20000 8) give millions of lines: the peak
// memory must stay that of the blocks held, not grow with the lines.
#include "bench_support.h"
#include "computations/data_check.h"
#include "measurement/block_io.h"
#include "measurement/station_index.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

using namespace kal;
using kalbench::peakKiB;
using kalbench::seconds;

namespace {

// Writes the file block by block; every occupation of a point sees most of the point's
// targets with small noise, an own circle orientation and now and then a blunder.
void generate(const std::string& path, int stations, int names, int targets) {
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0, 0.0005);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<int> point(static_cast<std::size_t>(stations));
    for (int i = 0; i < stations; ++i)
        point[static_cast<std::size_t>(i)] = i % names;
    std::shuffle(point.begin(), point.end(), rng);

    kalbench::BlockFileWriter out(path);
    const int pool = targets + 5;
    std::vector<int> order(static_cast<std::size_t>(pool));
    for (int p : point) {
        TStandpunkt ps;
        TZielpunkte pz{};
        setFieldText(ps.sNR, "SP" + std::to_string(p));
        ps.dFernrohr = 1.5;
        ps.iZiele = static_cast<std::uint32_t>(targets);
        const double orientation = unit(rng) * 20; // keeps directions clear of 0/400
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        for (int k = 0; k < targets; ++k) {
            const int t = order[static_cast<std::size_t>(k)];
            TZielpunkt& z = pz[static_cast<std::size_t>(k)];
            setFieldText(z.sNr, "ZP" + std::to_string(p * 7 + t));
            const double blunder = unit(rng) < 0.002 ? 0.05 : 0;
            const double hz = 10 + (p * 13 + t * 17) % 360 + orientation + noise(rng) + blunder;
            z.dHz1 = hz;
            z.dHz2 = hz < 200 ? hz + 200 + noise(rng) : hz - 200 + noise(rng);
            z.dZD1 = 95 + t * 0.3 + noise(rng);
            z.dZD2 = 400 - z.dZD1 + noise(rng);
            z.dZD0 = z.dZD1;
            z.dDist = 50 + t * 10 + p % 100 + noise(rng) * 10 + blunder;
            z.dTafel = 1.3;
        }
        out.add(ps, pz, targets);
    }
    out.finish();
}

} // namespace

int main(int argc, char** argv) {
    const int stations = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int names = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int targets = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 50) : 15;
    const std::string path = kalbench::tempBenchPath("bench_check");

    auto t0 = std::chrono::steady_clock::now();
    generate(path, stations, names, targets);
    std::printf("file: %d stations, %d names, %d targets each, %.1f MB, written in %.2f s\n",
                stations, names, targets,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, seconds(t0));
    const long afterGenerate = peakKiB();

    t0 = std::chrono::steady_clock::now();
    IndexList index;
    BuildPIndex(path, index);
    const double indexTime = seconds(t0);

    for (bool sorted : {false, true}) {
        index.setSorted(sorted);
        t0 = std::chrono::steady_clock::now();
        std::uint64_t lines = 0, bytes = 0;
        CheckDoppelmessungen(path, index, Limits{}, [&](const std::string& line) {
            ++lines;
            bytes += line.size() + 1;
        });
        std::printf("check (%s index): %llu lines (%.1f MB) in %.3f s (station index %.3f s), "
                    "peak memory so far %ld KiB\n",
                    sorted ? "sorted" : "file-order", static_cast<unsigned long long>(lines),
                    static_cast<double>(bytes) / 1e6, seconds(t0), indexTime, peakKiB());
    }
    std::printf("peak memory: %ld KiB after generating, %ld KiB after the checks\n", afterGenerate,
                peakKiB());
    if (!std::getenv("KEEP"))
        std::filesystem::remove(path);
    else
        std::printf("%s\n", path.c_str());
    return 0;
}
