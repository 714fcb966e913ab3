// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The sparse normal equations against the same equations solved and inverted densely: the
// leaf elimination, the ordering and the inverse on the factor's pattern must give the same
// solution and the same covariances for every pair one observation joins.
#include "network/normal_equations.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using kal::NormalEquations;
using kal::ObservationTerms;

namespace {

struct System {
    std::string name;
    std::size_t unknowns = 0;
    std::vector<int> leafGroup;
    std::vector<std::vector<int>> observations; // the unknowns of each
};

// Stations (one orientation and two coordinates each) in a chain, each seeing its neighbours
// and a few points that only ever are targets (two unknowns, one leaf group each).
System stationsWithTargets(const std::string& name, int stations, int targetsEach,
                           bool closedLoop) {
    System s;
    s.name = name;
    auto station = [&](int k) { return 3 * k; };
    s.unknowns = 3 * static_cast<std::size_t>(stations);
    s.leafGroup.assign(s.unknowns, -1);
    int group = 0;
    for (int k = 0; k < stations; ++k) {
        const int next = (k + 1) % stations;
        if (next != 0 || closedLoop) {
            // direction and distance to the next station
            s.observations.push_back(
                {station(k), station(k) + 1, station(k) + 2, station(next) + 1, station(next) + 2});
            s.observations.push_back(
                {station(k) + 1, station(k) + 2, station(next) + 1, station(next) + 2});
        }
        for (int t = 0; t < targetsEach; ++t) {
            const int u = static_cast<int>(s.unknowns);
            s.unknowns += 2;
            s.leafGroup.push_back(group);
            s.leafGroup.push_back(group);
            ++group;
            // seen from this station and the next, by direction and distance
            for (int from : {k, next}) {
                s.observations.push_back(
                    {station(from), station(from) + 1, station(from) + 2, u, u + 1});
                s.observations.push_back({station(from) + 1, station(from) + 2, u, u + 1});
            }
        }
    }
    return s;
}

// Two target-only points in one observation (a distance between them): neither can go first
// on its own.
System targetsJoinedByAnObservation() {
    System s = stationsWithTargets("TargetsJoinedByAnObservation", 3, 2, true);
    s.observations.push_back({9, 10, 11, 12});
    return s;
}

} // namespace

TEST(NormalEquations, SolveAndInverseAgreeWithTheDenseEquations) {
    const System systems[] = {
        stationsWithTargets("ChainOfStations", 6, 0, false),
        stationsWithTargets("LoopWithTargets", 5, 3, true),
        stationsWithTargets("ManyTargetsPerStation", 3, 12, true),
        targetsJoinedByAnObservation(),
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coefficient(-2, 2), weight(0.5, 4), misclosure(-1, 1);
    for (const System& s : systems) {
        SCOPED_TRACE(s.name);
        std::vector<int> flat;
        std::vector<std::size_t> start{0};
        for (const auto& o : s.observations) {
            flat.insert(flat.end(), o.begin(), o.end());
            start.push_back(flat.size());
        }
        NormalEquations sparse(s.unknowns, s.leafGroup, flat, start);
        const auto n = static_cast<Eigen::Index>(s.unknowns);
        Eigen::MatrixXd dense = Eigen::MatrixXd::Zero(n, n);
        Eigen::VectorXd rhs = Eigen::VectorXd::Zero(n);
        // A weak tie of every unknown keeps the dense matrix regular whatever the geometry.
        for (std::size_t u = 0; u < s.unknowns; ++u) {
            ObservationTerms tie;
            tie.add(static_cast<int>(u), 1);
            sparse.add(tie, 0.1, 0);
            dense(static_cast<Eigen::Index>(u), static_cast<Eigen::Index>(u)) += 0.1;
        }
        std::vector<ObservationTerms> terms;
        for (const auto& o : s.observations) {
            ObservationTerms t;
            for (int u : o)
                t.add(u, coefficient(rng));
            const double w = weight(rng), l = misclosure(rng);
            sparse.add(t, w, l);
            for (int i = 0; i < t.count; ++i) {
                rhs(t.unknown[i]) += w * t.coefficient[i] * l;
                for (int j = 0; j < t.count; ++j)
                    dense(t.unknown[i], t.unknown[j]) += w * t.coefficient[i] * t.coefficient[j];
            }
            terms.push_back(t);
        }
        std::vector<double> solution;
        ASSERT_TRUE(sparse.solve(solution));
        const Eigen::VectorXd expected = dense.ldlt().solve(rhs);
        ASSERT_EQ(solution.size(), s.unknowns);
        for (Eigen::Index u = 0; u < n; ++u)
            EXPECT_NEAR(solution[static_cast<std::size_t>(u)], expected(u), 1e-9)
                << "unknown " << u;

        sparse.invert();
        const Eigen::MatrixXd inverse = dense.inverse();
        for (const ObservationTerms& t : terms) {
            double quadratic = 0;
            for (int i = 0; i < t.count; ++i)
                for (int j = 0; j < t.count; ++j) {
                    EXPECT_NEAR(sparse.covariance(t.unknown[i], t.unknown[j]),
                                inverse(t.unknown[i], t.unknown[j]), 1e-9)
                        << t.unknown[i] << ", " << t.unknown[j];
                    quadratic +=
                        t.coefficient[i] * inverse(t.unknown[i], t.unknown[j]) * t.coefficient[j];
                }
            EXPECT_NEAR(sparse.quadratic(t), quadratic, 1e-9);
        }
    }
}
