// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A generated measurement file as the field recorder writes it, for the export benchmarks.
#include "bench_support.h"
#include "io/error.h"
#include "measurement/block_io.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace kalbench {

using namespace kal;

// Generates a repeatable stream of station blocks from one random generator with a fixed seed.
// generateFieldFile asks fieldStation for each station, encodes as many targets as it returns and
// links the block to the next. Every value draws from the same generator, so adding, dropping or
// reordering a draw changes all data after it.
inline double round4(double v) {
    return std::round(v * 1e4) / 1e4;
}
inline double round3(double v) {
    return std::round(v * 1e3) / 1e3;
}

// A station as the field recorder writes it: mostly 50 targets in two faces with slope
// distances; now and then fewer targets, a remark, a sun-azimuth station.
inline int fieldStation(std::mt19937_64& rng, int number, TStandpunkt& ps, TZielpunkte& pz) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ps = TStandpunkt{};
    // The caller reuses the array, so without this remarks from an earlier station would survive.
    pz.fill(TZielpunkt{});
    setFieldText(ps.sNR, std::to_string(1000 + number));
    ps.iCode = static_cast<std::uint32_t>(number % 7);
    ps.dLuftDruck = std::round((980 + 50 * unit(rng)) * 100) / 100;
    ps.dTemperatur = std::round((5 + 20 * unit(rng)) * 10) / 10;
    ps.dFernrohr = round3(1.4 + 0.3 * unit(rng));
    ps.dEDM = number % 3 == 0 ? 0 : ps.dFernrohr + 0.1;
    // Days stop at 28, so every month gives a valid date: station 30 falls on day 3 of month 7.
    ps.iTag = static_cast<std::uint32_t>(1 + number % 28);
    ps.iMonat = static_cast<std::uint32_t>(1 + number % 12);
    ps.iJahr = 2008;
    ps.dZeit = std::round((7 + 10 * unit(rng)) * 100) / 100;
    // Stations 17, 217, 417 and so on. None is a multiple of 25, so each has the full target count
    // and targets 1 to 4 exist.
    const bool sun = number % 200 == 17;
    if (sun)
        setFieldText(ps.sBem, "SONNENAZIMUT");
    else if (number % 10 == 0)
        setFieldText(ps.sBem, "Pfeiler Nord");
    // Every 25th station is shorter, with 1 to 49 targets: station 25 gets 26, station 50 gets 2.
    const int targets = number % 25 == 0 ? 1 + number % 49 : kMaxZiele;
    ps.iZiele = static_cast<std::uint32_t>(targets);
    for (int i = 0; i < targets; ++i) {
        TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        // Numbers differ within a station but recur between stations: target 37 of station 0 and
        // target 0 of station 11 are both 2407.
        setFieldText(t.sNr, std::to_string(2000 + (number * 37 + i * 11) % 9000));
        t.iCode = static_cast<std::uint32_t>(i % 5);
        t.dTafel = round3(1.3 + 0.5 * unit(rng));
        t.dReflektor = t.dTafel;
        t.dHz1 = round4(400 * unit(rng));
        // The second face lies half a circle of 400 away, up to 0.001 off before rounding; a first
        // reading of 350 gives about 150.
        t.dHz2 = round4(std::fmod(t.dHz1 + 200 + 0.002 * (unit(rng) - 0.5), 400));
        t.dZD1 = round4(95 + 10 * unit(rng));
        t.dZD2 = round4(400 - t.dZD1 + 0.002 * (unit(rng) - 0.5));
        t.dDist = i % 9 == 8 ? 0 : round3(20 + 1500 * unit(rng));
        t.dEDMNR = 630945.01;
        t.lDI = 1;
        t.dHz0 = t.dZD0 = t.dDH = 0;
        // Overwrites values already drawn, with names S1L, S2R, S3L and S4R. Here both zenith
        // readings stay near 14 instead of adding up to 400.
        if (sun && i > 0 && i < 5) {
            setFieldText(t.sNr,
                         i % 2 ? "S" + std::to_string(i) + "L" : "S" + std::to_string(i) + "R");
            setFieldText(t.sBem, "SONNE");
            t.dZD1 = 14.0 + i * 0.0107;
            t.dZD2 = 14.0 + i * 0.0112;
            t.dDist = 0;
        } else if (i % 13 == 5) {
            setFieldText(t.sBem, "Kirchturm");
        }
    }
    return targets;
}

// Writes about `bytes` bytes of stations; returns the station count.
inline std::uint64_t generateFieldFile(const std::string& path, std::uint64_t bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw KaloviraError("cannot create " + path);
    std::mt19937_64 rng(4711);
    TStandpunkt ps;
    TZielpunkte pz{};
    std::uint64_t offset = 0, stations = 0;
    while (offset < bytes) {
        int n = fieldStation(rng, static_cast<int>(stations), ps, pz);
        // Block lengths vary with the target count, so the end is worked out anew for each
        // station.
        const std::uint64_t end = offset + blockLengthV2(static_cast<std::uint32_t>(n));
        std::string block = encodeStationV2(static_cast<std::uint32_t>(end + 1), ps, 202000, pz, n);
        if (std::fwrite(block.data(), 1, block.size(), f) != block.size())
            throw KaloviraError("cannot write " + path);
        offset = end;
        ++stations;
    }
    // Buffered data may reach the disk only on closing, so a write error can first show up here.
    if (std::fclose(f) != 0) throw KaloviraError("cannot close " + path);
    return stations;
}

} // namespace kalbench
