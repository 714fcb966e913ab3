// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Generates examples/NETZ.BIN: a small traverse network in a local system whose observations
// agree with the point coordinates (directions, zenith distances, slope distances), with
// a twice-occupied station, a sun-azimuth station, a knob target seen from three stations
// that observe each other, a one-target station and a station without targets.
#include "io/byte_file.h"
#include "measurement/block_io.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace kal;

namespace {

constexpr double kGon = 63.66197723675813; // radians -> gon factor

struct Point {
    double e, n, h;
};

const std::map<std::string, Point> kPoints = {
    {"1001", {1000.000, 2000.000, 152.315}},   {"1002", {1248.412, 2035.774, 154.902}},
    {"1003", {1131.875, 2231.660, 149.471}},   {"1004", {1402.330, 2215.118, 158.036}},
    {"1005", {912.447, 2188.023, 147.880}},    {"1006", {1530.901, 2061.552, 156.724}},
    {"1007", {1655.240, 2190.004, 159.310}},   {"2001", {1085.210, 2101.334, 153.120}},
    {"2002", {1190.004, 1962.417, 151.882}},   {"2003", {1311.762, 2140.090, 155.640}},
    {"2004", {1050.388, 2301.975, 146.935}},   {"2005", {1460.118, 2128.446, 157.204}},
    {"KN01", {1160.050, 2092.310, 183.450}}, // knob on the church spire, radius 0.15 m
    {"KIRCHE", {2850.000, 3990.000, 190.000}},
};
constexpr double kKnobRadius = 0.150;

double norm400(double g) {
    while (g < 0)
        g += 400;
    while (g >= 400)
        g -= 400;
    return g;
}
double round4(double v) {
    return std::round(v * 10000) / 10000;
}
double round3(double v) {
    return std::round(v * 1000) / 1000;
}

struct Setup {
    std::string name;
    double orientation; // circle reading of grid north, gon
    double instrument;  // telescope height
    double noise;       // small systematic face difference, gon
};

TZielpunkt observe(const Setup& s, const std::string& target, double tafel, bool distance,
                   double indexError = 0.0012) {
    const Point& a = kPoints.at(s.name);
    const Point& b = kPoints.at(target);
    double de = b.e - a.e, dn = b.n - a.n;
    double hd = std::hypot(de, dn);
    double azimuth = norm400(std::atan2(de, dn) * kGon);
    double hz = norm400(azimuth - s.orientation);
    double dh = (b.h + tafel) - (a.h + s.instrument);
    double zd = 100 - std::atan2(dh, hd) * kGon;

    TZielpunkt t{};
    setFieldText(t.sNr, target);
    t.iCode = target.size() == 4 && target[0] == '1' ? 1 : 2;
    t.dTafel = tafel;
    t.dReflektor = tafel;
    t.dHz1 = round4(hz + s.noise);
    t.dHz2 = round4(norm400(hz + 200 - s.noise));
    t.dZD1 = round4(zd + indexError);
    t.dZD2 = round4(400 - zd + indexError);
    if (distance) {
        t.dDist = round3(std::hypot(hd, dh));
        t.dEDMNR = 630945.01;
        t.lDI = 1;
    }
    return t;
}

// A knob is pointed at its left edge in face I and its right edge in face II.
TZielpunkt observeKnob(const Setup& s) {
    TZielpunkt t = observe(s, "KN01", 0.0, false);
    const Point& a = kPoints.at(s.name);
    const Point& k = kPoints.at("KN01");
    double half = std::asin(kKnobRadius / std::hypot(k.e - a.e, k.n - a.n)) * kGon;
    t.dHz1 = round4(norm400(t.dHz1 - half));
    t.dHz2 = round4(norm400(t.dHz2 + half));
    setFieldText(t.sBem, "Knopf");
    return t;
}

TStandpunkt station(const Setup& s, int targets, unsigned day, double time, const char* remark) {
    TStandpunkt ps{};
    setFieldText(ps.sNR, s.name);
    ps.iZiele = static_cast<std::uint32_t>(targets);
    ps.dLuftDruck = 1001.4 - (kPoints.at(s.name).h - 150) * 0.12;
    ps.dTemperatur = 14.5;
    ps.dFernrohr = s.instrument;
    ps.dEDM = 0; // taken as the telescope height
    setFieldText(ps.sBem, remark);
    ps.iTag = day;
    ps.iMonat = 5;
    ps.iJahr = 2024;
    ps.dZeit = time;
    return ps;
}

// Sun pointing: directions to the sun and the clock times h.mmss in the zenith fields.
TZielpunkt sun(const char* name, double hz1, double t1, double t2) {
    TZielpunkt t{};
    setFieldText(t.sNr, name);
    t.dHz1 = hz1;
    t.dHz2 = hz1 + 200.0213;
    t.dZD1 = t1;
    t.dZD2 = t2;
    setFieldText(t.sBem, "SONNE");
    return t;
}

} // namespace

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "examples/NETZ.BIN";
    if (std::FILE* made = std::fopen(out, "wb"); !made || std::fclose(made) != 0) {
        std::perror(out);
        return 1;
    }
    std::vector<std::pair<TStandpunkt, std::vector<TZielpunkt>>> stations;
    auto add = [&](const Setup& s, std::vector<TZielpunkt> targets, unsigned day, double time,
                   const char* remark = "") {
        TStandpunkt ps = station(s, static_cast<int>(targets.size()), day, time, remark);
        stations.emplace_back(ps, std::move(targets));
    };

    Setup s1{"1001", 12.3456, 1.562, 0.0004};
    Setup s2{"1002", 231.0987, 1.498, -0.0003};
    Setup s3{"1003", 87.6543, 1.611, 0.0002};
    Setup s4{"1004", 301.2222, 1.540, 0.0005};
    Setup s2b{"1002", 118.4410, 1.523, 0.0006}; // second occupation, set up again
    Setup s5{"1005", 45.0000, 1.575, 0.0001};
    Setup s6{"1006", 150.5000, 1.600, 0.0};
    Setup s7{"1007", 0.0, 1.550, 0.0};

    add(s1,
        {observe(s1, "1002", 1.300, true), observe(s1, "1003", 1.300, true),
         observe(s1, "2001", 1.300, true), observe(s1, "2002", 1.300, true), observeKnob(s1),
         observe(s1, "1005", 1.300, true)},
        14, 8.15, "Netz Nord");
    add(s2,
        {observe(s2, "1001", 1.300, true), observe(s2, "1003", 1.300, true),
         observe(s2, "2002", 1.300, true), observe(s2, "2003", 1.300, true), observeKnob(s2),
         observe(s2, "1004", 1.300, true), observe(s2, "1006", 1.300, true)},
        14, 9.40);
    add(s3,
        {observe(s3, "1001", 1.300, true), observe(s3, "1002", 1.300, true), observeKnob(s3),
         observe(s3, "2004", 1.300, true), observe(s3, "1004", 1.300, true),
         observe(s3, "1005", 1.300, true)},
        14, 11.05);
    add(s4,
        {observe(s4, "1002", 1.300, true), observe(s4, "1003", 1.300, true),
         observe(s4, "2005", 1.300, true), observe(s4, "2003", 1.300, true),
         observe(s4, "1006", 1.300, true), observe(s4, "1007", 1.300, true)},
        14, 13.20);
    {
        // Second occupation of 1002 on the next day: one distance and one height are off.
        std::vector<TZielpunkt> t = {
            observe(s2b, "1001", 1.300, true), observe(s2b, "1003", 1.300, true),
            observe(s2b, "2002", 1.300, true), observe(s2b, "2003", 1.300, true),
            observe(s2b, "1004", 1.300, true)};
        t[1].dDist = round3(t[1].dDist + 0.042);
        t[3].dHz1 = round4(t[3].dHz1 + 0.0120);
        t[3].dHz2 = round4(t[3].dHz2 + 0.0120);
        add(s2b, t, 15, 8.05, "2. Aufstellung");
    }
    add(s5,
        {observe(s5, "KIRCHE", 0.0, false), sun("S1L", 140.1234, 14.0512, 14.0631),
         sun("S2R", 140.6420, 14.0845, 14.1002), observe(s5, "1001", 1.300, true),
         observe(s5, "1003", 1.300, true)},
        15, 14.00, "SONNENAZIMUT");
    add(s6, {observe(s6, "1004", 1.300, true)}, 15, 15.30, "nur Anschluss");
    {
        // A target observed in face I only, without distance.
        TZielpunkt t = observe(s7, "1004", 1.300, false);
        t.dHz2 = -1;
        t.dZD2 = 0;
        add(s7, {t}, 15, 16.10);
    }
    add(s7, {}, 16, 7.45, "Kontrolle");

    ByteFile f(out, FileMode::Change);
    std::uint64_t pos = 0;
    for (auto& [ps, targets] : stations) {
        TZielpunkte pz{};
        for (std::size_t i = 0; i < targets.size(); ++i)
            pz[i] = targets[i];
        pos = writeStationV2(f, pos, ps, 202000, pz, static_cast<int>(targets.size()));
    }
    f.close();
    std::printf("%s: %zu stations, %llu bytes\n", out, stations.size(),
                static_cast<unsigned long long>(pos));
    return 0;
}
