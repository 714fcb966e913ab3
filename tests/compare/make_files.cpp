// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Writes the measurement files the Linux and the Windows build are compared on into the folder
// given: FIELD.BIN (as the field recorder writes them, 2 MB), OLD.BIN (version 1), KNOB.BIN (a
// knob target seen from several stations) and SRC.BIN (stations to append).
#include "../../bench/field_file.h"
#include "support/fixtures.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

void write(const std::string& path, const std::string& bytes) {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!os) throw std::runtime_error("cannot write " + path);
}

// Values with many digits, so that every rounding of the outputs is exercised.
kaltest::StationSpec station(const std::string& name, int targets, double seed) {
    kaltest::StationSpec s = kaltest::simpleStation(name, targets);
    s.temp = 12.345678 + seed;
    s.druck = 1003.14159 + seed;
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        auto& t = s.targets[i];
        const double x = seed * 7.123456789 + static_cast<double>(i) * 13.0987654321;
        t.hz1 = x - 400 * static_cast<int>(x / 400);
        t.hz2 = t.hz1 < 200 ? t.hz1 + 200.00049999 : t.hz1 - 199.99950001;
        t.zd1 = 99.87654321 + seed / 1000;
        t.zd2 = 400 - t.zd1 + 0.000555;
        t.dist = 100.0 / 3 + x;
        t.tafel = 1.23456;
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_files FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    kalbench::generateFieldFile(folder + "FIELD.BIN", 2'000'000);
    kaltest::BinBuilder old, source, knob;
    for (int i = 0; i < 40; ++i)
        old.stationV1(station("A" + std::to_string(i), i % 7 + 1, i * 0.5));
    for (int i = 0; i < 10; ++i)
        source.station(station("Q" + std::to_string(i), 50 - i, i * 1.75));
    kaltest::StationSpec a = kaltest::simpleStation("K1", 0), b = kaltest::simpleStation("K2", 0);
    a.targets = {kaltest::sightTarget("K2", 50.123456, 123.4567),
                 kaltest::knobTarget(120.7654321, 0.0123456, 99.4321, "KN", 0.987654)};
    b.targets = {kaltest::sightTarget("K1", 250.123789, 123.4561),
                 kaltest::knobTarget(310.1234567, 0.0098765, 100.5678, "KN", 1.13579)};
    knob.station(a).station(b).station(station("K3", 5, 3.3));
    write(folder + "OLD.BIN", old.bytes());
    write(folder + "SRC.BIN", source.bytes());
    write(folder + "KNOB.BIN", knob.bytes());
    return 0;
}
