// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A large generated network with known geometry: a grid of stations on rolling ground, each
// occupied several times in random file order with its own circle orientation, seeing its
// neighbour stations and detail points around it with millimetre noise.
#include "bench_support.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace kalbench {

constexpr double kRhoGon = 200 / M_PI;
constexpr int kGrid = 64;          // stations per side, 100 m apart
constexpr int kDetailPerCell = 20; // detail points around each station

struct Point {
    double y, x, h;
};

inline Point stationAt(int i, int j) {
    return {100.0 * i, 100.0 * j, 100 + 5 * std::sin(i / 7.0) + 3 * std::cos(j / 5.0)};
}

// Writes blocks until the file holds `bytes`; returns the number of blocks.
inline int generateNetwork(const std::string& path, std::uint64_t bytes) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> dirNoise(0, 0.0003), distNoise(0, 0.001);
    std::vector<Point> detail(static_cast<std::size_t>(kGrid * kGrid * kDetailPerCell));
    for (std::size_t k = 0; k < detail.size(); ++k) {
        const int cell = static_cast<int>(k) / kDetailPerCell;
        const Point s = stationAt(cell / kGrid, cell % kGrid);
        detail[k] = {s.y + 10 + 80 * unit(rng), s.x + 10 + 80 * unit(rng), s.h - 2 + 4 * unit(rng)};
    }
    const int blocks = static_cast<int>(bytes / kal::blockLengthV2(kal::kMaxZiele)) + 1;
    std::vector<int> order(static_cast<std::size_t>(blocks));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);

    BlockFileWriter out(path);
    for (int b : order) {
        const int cell = b % (kGrid * kGrid);
        const int i = cell / kGrid, j = cell % kGrid;
        const Point s = stationAt(i, j);
        kal::TStandpunkt ps;
        kal::TZielpunkte pz{};
        kal::setFieldText(ps.sNR, "S" + std::to_string(cell));
        ps.dFernrohr = 1.5;
        const double circle = 400 * unit(rng);
        std::vector<std::pair<std::string, Point>> seen;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                const int a = i + di, c = j + dj;
                if ((di || dj) && a >= 0 && c >= 0 && a < kGrid && c < kGrid)
                    seen.push_back({"S" + std::to_string(a * kGrid + c), stationAt(a, c)});
            }
        // Detail points of this cell and of the three cells below and to the left.
        std::vector<int> near;
        for (int di = -1; di <= 0; ++di)
            for (int dj = -1; dj <= 0; ++dj)
                if (i + di >= 0 && j + dj >= 0)
                    for (int k = 0; k < kDetailPerCell; ++k)
                        near.push_back(((i + di) * kGrid + j + dj) * kDetailPerCell + k);
        std::shuffle(near.begin(), near.end(), rng);
        for (int k : near) {
            if (seen.size() >= static_cast<std::size_t>(kal::kMaxZiele)) break;
            seen.push_back({"D" + std::to_string(k), detail[static_cast<std::size_t>(k)]});
        }
        ps.iZiele = static_cast<std::uint32_t>(seen.size());
        for (std::size_t t = 0; t < seen.size(); ++t) {
            kal::TZielpunkt& z = pz[t];
            kal::setFieldText(z.sNr, seen[t].first);
            const double dy = seen[t].second.y - s.y, dx = seen[t].second.x - s.x;
            double hz = std::atan2(dy, dx) * kRhoGon - circle + dirNoise(rng);
            hz = std::fmod(hz + 800, 400);
            z.dHz1 = hz;
            z.dHz2 = std::fmod(hz + 200 + dirNoise(rng), 400);
            // Telescope and board both 1.5 m above their marks.
            const double dh = seen[t].second.h - s.h;
            z.dZD1 = std::atan2(std::hypot(dy, dx), dh) * kRhoGon + dirNoise(rng);
            z.dZD2 = 400 - z.dZD1 + dirNoise(rng);
            z.dDist = std::hypot(std::hypot(dy, dx), dh) + distNoise(rng);
            z.dTafel = 1.5;
        }
        out.add(ps, pz, static_cast<int>(seen.size()));
    }
    out.finish();
    return blocks;
}

} // namespace kalbench
