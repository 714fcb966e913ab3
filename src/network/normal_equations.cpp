// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/normal_equations.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kal {

namespace {

using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// Core unknowns a point's observations may hold for it to be eliminated first; a point seen
// from very many set-ups would join them all into one dense block.
constexpr std::size_t kMaxLeafReach = 64;

// The unknowns of one leaf point, its neighbours in the core and its blocks of the equations.
struct Leaf {
    int size = 0;         // 1 or 2 unknowns
    std::size_t core = 0; // its core unknowns: coreOf[core .. core + reach)
    std::size_t reach = 0;
    std::size_t positions = 0; // positions in the core matrix of each pair of them
    // Its part of the equations: A (size x size), then after solving its inverse and the
    // covariance of its unknowns; B (size x reach) coupling it to the core, then A^-1 B, then
    // the covariance with the core; its right-hand side.
    double a[4] = {};
    double rhs[2] = {};
    std::size_t b = 0; // into Impl::leafValues
};

} // namespace

struct NormalEquations::Impl {
    std::size_t n = 0;
    // Per unknown: >= 0 its index in the core, else -1 - the index of its leaf.
    std::vector<int> where;
    std::vector<int> slotInLeaf; // the unknown's row in its leaf
    std::vector<Leaf> leaves;
    std::vector<int> coreOf;        // core indexes, per leaf sorted
    std::vector<int> leafPositions; // per leaf: value positions of its core pairs
    std::vector<double> leafValues; // the B blocks
    SparseMatrix core;              // upper triangle, core indexes
    Eigen::VectorXd coreRhs;
    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Upper, Eigen::AMDOrdering<int>> factor;
    std::vector<double> inverse; // on the pattern of the factor's L (permuted)
    std::vector<double> inverseDiagonal;
    std::vector<int> permuted; // core index -> row of the factor

    int position(int row, int column) const { // row <= column, both core
        const int* first = core.innerIndexPtr() + core.outerIndexPtr()[column];
        const int* last = core.innerIndexPtr() + core.outerIndexPtr()[column + 1];
        return static_cast<int>(std::lower_bound(first, last, row) - core.innerIndexPtr());
    }
    // The entry of the core pair (i, j) in a leaf's list of positions: a triangle by slot.
    static std::size_t pairSlot(std::size_t i, std::size_t j) { // i <= j
        return j * (j + 1) / 2 + i;
    }
    // The last pairs looked up: the observations of one set-up ask for the same ones.
    struct Remembered {
        int i = -1, j = -1;
        double value = 0;
    };
    mutable Remembered remembered[64];

    double coreCovariance(int u, int v) const {
        int i = permuted[static_cast<std::size_t>(u)], j = permuted[static_cast<std::size_t>(v)];
        if (i == j) return inverseDiagonal[static_cast<std::size_t>(i)];
        if (i < j) std::swap(i, j); // L holds rows below the diagonal
        Remembered& r = remembered[static_cast<std::size_t>((i * 31 + j) & 63)];
        if (r.i == i && r.j == j) return r.value;
        r = {i, j, lookUp(i, j)};
        return r.value;
    }
    double lookUp(int i, int j) const {
        const SparseMatrix& l = factor.matrixL().nestedExpression();
        const int* first = l.innerIndexPtr() + l.outerIndexPtr()[j];
        const int* last = l.innerIndexPtr() + l.outerIndexPtr()[j + 1];
        const int* p = std::lower_bound(first, last, i);
        if (p == last || *p != i) return 0;
        return inverse[static_cast<std::size_t>(p - l.innerIndexPtr())];
    }
    // The slot of core index c among the leaf's core unknowns.
    std::size_t reachSlot(const Leaf& leaf, int c) const {
        const auto first = coreOf.begin() + static_cast<std::ptrdiff_t>(leaf.core);
        const auto last = first + static_cast<std::ptrdiff_t>(leaf.reach);
        return static_cast<std::size_t>(std::lower_bound(first, last, c) - first);
    }
};

NormalEquations::NormalEquations(std::size_t unknowns, const std::vector<int>& leafGroup,
                                 const std::vector<int>& observationUnknowns,
                                 const std::vector<std::size_t>& observationStart)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.n = unknowns;
    const std::size_t observations = observationStart.size() - 1;

    // The points: each leaf group with its unknowns, and how many core unknowns its
    // observations reach. A group observed together with another leaf group in one
    // observation, or reaching too far, joins the core.
    std::vector<int> group(leafGroup);
    {
        int groups = 0;
        for (int g : group)
            groups = std::max(groups, g + 1);
        std::vector<char> demoted(static_cast<std::size_t>(groups), 0);
        std::vector<std::size_t> reach(static_cast<std::size_t>(groups), 0);
        std::vector<int> marker(unknowns, -1);
        for (std::size_t o = 0; o < observations; ++o) {
            int leaf = -1;
            for (std::size_t k = observationStart[o]; k < observationStart[o + 1]; ++k) {
                const int g = group[static_cast<std::size_t>(observationUnknowns[k])];
                if (g < 0) continue;
                if (leaf >= 0 && g != leaf) demoted[static_cast<std::size_t>(g)] = 1;
                leaf = g;
            }
            if (leaf < 0) continue;
            for (std::size_t k = observationStart[o]; k < observationStart[o + 1]; ++k) {
                const auto u = static_cast<std::size_t>(observationUnknowns[k]);
                if (group[u] >= 0 || marker[u] == leaf) continue;
                marker[u] = leaf;
                ++reach[static_cast<std::size_t>(leaf)];
            }
        }
        for (std::size_t u = 0; u < unknowns; ++u) {
            const int g = group[u];
            if (g >= 0 && (demoted[static_cast<std::size_t>(g)] ||
                           reach[static_cast<std::size_t>(g)] > kMaxLeafReach))
                group[u] = -1;
        }
    }

    // Core indexes, and the leaves with their unknowns.
    m.where.assign(unknowns, 0);
    m.slotInLeaf.assign(unknowns, 0);
    int cores = 0;
    {
        int groups = 0;
        for (int g : group)
            groups = std::max(groups, g + 1);
        std::vector<int> leafOfGroup(static_cast<std::size_t>(groups), -1);
        for (std::size_t u = 0; u < unknowns; ++u) {
            if (group[u] < 0) {
                m.where[u] = cores++;
                continue;
            }
            int& leaf = leafOfGroup[static_cast<std::size_t>(group[u])];
            if (leaf < 0) {
                leaf = static_cast<int>(m.leaves.size());
                m.leaves.emplace_back();
            }
            Leaf& l = m.leaves[static_cast<std::size_t>(leaf)];
            m.slotInLeaf[u] = l.size++;
            m.where[u] = -1 - leaf;
        }
    }

    // Each leaf's core unknowns, sorted.
    std::vector<int> observationLeaf(observations, -1);
    {
        std::vector<std::vector<int>> reached(m.leaves.size());
        for (std::size_t o = 0; o < observations; ++o) {
            int leaf = -1;
            for (std::size_t k = observationStart[o]; k < observationStart[o + 1]; ++k) {
                const int w = m.where[static_cast<std::size_t>(observationUnknowns[k])];
                if (w < 0) leaf = -1 - w;
            }
            observationLeaf[o] = leaf;
            if (leaf < 0) continue;
            for (std::size_t k = observationStart[o]; k < observationStart[o + 1]; ++k) {
                const int w = m.where[static_cast<std::size_t>(observationUnknowns[k])];
                if (w >= 0) reached[static_cast<std::size_t>(leaf)].push_back(w);
            }
        }
        for (std::size_t g = 0; g < m.leaves.size(); ++g) {
            std::vector<int>& r = reached[g];
            std::sort(r.begin(), r.end());
            r.erase(std::unique(r.begin(), r.end()), r.end());
            Leaf& leaf = m.leaves[g];
            leaf.core = m.coreOf.size();
            leaf.reach = r.size();
            m.coreOf.insert(m.coreOf.end(), r.begin(), r.end());
            std::vector<int>().swap(r);
        }
    }

    // The leaves that reach each core unknown, for the walk column by column below.
    std::vector<std::size_t> leavesAtStart(static_cast<std::size_t>(cores) + 1, 0);
    std::vector<int> leavesAt;
    {
        for (const int c : m.coreOf)
            ++leavesAtStart[static_cast<std::size_t>(c) + 1];
        std::partial_sum(leavesAtStart.begin(), leavesAtStart.end(), leavesAtStart.begin());
        leavesAt.resize(m.coreOf.size());
        std::vector<std::size_t> fill(leavesAtStart.begin(), leavesAtStart.end() - 1);
        for (std::size_t g = 0; g < m.leaves.size(); ++g) {
            const Leaf& leaf = m.leaves[g];
            for (std::size_t k = 0; k < leaf.reach; ++k)
                leavesAt[fill[static_cast<std::size_t>(m.coreOf[leaf.core + k])]++] =
                    static_cast<int>(g);
        }
    }
    // The core's pattern, upper triangle, column by column: the pairs of core unknowns one
    // observation joins, and every pair a leaf joins once it is eliminated.
    {
        std::vector<std::vector<int>> direct(static_cast<std::size_t>(cores));
        for (std::size_t o = 0; o < observations; ++o) {
            if (observationLeaf[o] >= 0) continue;
            for (std::size_t a = observationStart[o]; a < observationStart[o + 1]; ++a)
                for (std::size_t b = observationStart[o]; b < observationStart[o + 1]; ++b) {
                    const int i = m.where[static_cast<std::size_t>(observationUnknowns[a])];
                    const int j = m.where[static_cast<std::size_t>(observationUnknowns[b])];
                    if (i < j) direct[static_cast<std::size_t>(j)].push_back(i);
                }
        }
        std::vector<int> marker(static_cast<std::size_t>(cores), -1);
        std::vector<int> rows;
        std::vector<int> start{0};
        for (int c = 0; c < cores; ++c) {
            const std::size_t from = rows.size();
            auto take = [&](int i) {
                if (i <= c && marker[static_cast<std::size_t>(i)] != c) {
                    marker[static_cast<std::size_t>(i)] = c;
                    rows.push_back(i);
                }
            };
            take(c);
            for (const int i : direct[static_cast<std::size_t>(c)])
                take(i);
            std::vector<int>().swap(direct[static_cast<std::size_t>(c)]);
            for (std::size_t k = leavesAtStart[static_cast<std::size_t>(c)];
                 k < leavesAtStart[static_cast<std::size_t>(c) + 1]; ++k) {
                const Leaf& leaf = m.leaves[static_cast<std::size_t>(leavesAt[k])];
                for (std::size_t q = 0; q < leaf.reach && m.coreOf[leaf.core + q] <= c; ++q)
                    take(m.coreOf[leaf.core + q]);
            }
            std::sort(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end());
            start.push_back(static_cast<int>(rows.size()));
        }
        m.core.resize(cores, cores);
        m.core.resizeNonZeros(static_cast<Eigen::Index>(rows.size()));
        std::copy(start.begin(), start.end(), m.core.outerIndexPtr());
        std::copy(rows.begin(), rows.end(), m.core.innerIndexPtr());
        std::fill(m.core.valuePtr(), m.core.valuePtr() + rows.size(), 0.0);
    }

    // Where each leaf's pairs of core unknowns stand in the core matrix (column by column,
    // each column's rows spread out once), and room for its B.
    std::size_t values = 0;
    for (Leaf& leaf : m.leaves) {
        leaf.positions = values; // counted in pairs first
        values += leaf.reach * (leaf.reach + 1) / 2;
    }
    m.leafPositions.assign(values, 0);
    {
        std::vector<int> at(static_cast<std::size_t>(cores), -1);
        for (int c = 0; c < cores; ++c) {
            for (int p = m.core.outerIndexPtr()[c]; p < m.core.outerIndexPtr()[c + 1]; ++p)
                at[static_cast<std::size_t>(m.core.innerIndexPtr()[p])] = p;
            for (std::size_t k = leavesAtStart[static_cast<std::size_t>(c)];
                 k < leavesAtStart[static_cast<std::size_t>(c) + 1]; ++k) {
                const Leaf& leaf = m.leaves[static_cast<std::size_t>(leavesAt[k])];
                const std::size_t j = m.reachSlot(leaf, c);
                for (std::size_t i = 0; i <= j; ++i)
                    m.leafPositions[leaf.positions + Impl::pairSlot(i, j)] =
                        at[static_cast<std::size_t>(m.coreOf[leaf.core + i])];
            }
        }
    }
    values = 0;
    for (Leaf& leaf : m.leaves) {
        leaf.b = values;
        values += static_cast<std::size_t>(leaf.size) * leaf.reach;
    }
    m.leafValues.assign(values, 0.0);
    m.coreRhs = Eigen::VectorXd::Zero(cores);
    m.factor.analyzePattern(m.core);
}

NormalEquations::~NormalEquations() = default;

void NormalEquations::clear() {
    Impl& m = *impl_;
    std::fill(m.core.valuePtr(), m.core.valuePtr() + m.core.nonZeros(), 0.0);
    m.coreRhs.setZero();
    std::fill(m.leafValues.begin(), m.leafValues.end(), 0.0);
    for (Leaf& leaf : m.leaves) {
        std::fill(std::begin(leaf.a), std::end(leaf.a), 0.0);
        std::fill(std::begin(leaf.rhs), std::end(leaf.rhs), 0.0);
    }
}

void NormalEquations::add(const ObservationTerms& t, double weight, double misclosure) {
    Impl& m = *impl_;
    // Its core unknowns: index and, where it has a leaf, their slot among the leaf's.
    int leafIndex = -1;
    for (int k = 0; k < t.count; ++k)
        if (const int w = m.where[static_cast<std::size_t>(t.unknown[k])]; w < 0)
            leafIndex = -1 - w;
    Leaf* leaf = leafIndex >= 0 ? &m.leaves[static_cast<std::size_t>(leafIndex)] : nullptr;
    std::size_t slot[ObservationTerms::kMax] = {};
    for (int k = 0; k < t.count; ++k) {
        const int w = m.where[static_cast<std::size_t>(t.unknown[k])];
        if (w >= 0 && leaf) slot[k] = m.reachSlot(*leaf, w);
    }
    for (int a = 0; a < t.count; ++a) {
        const int wa = m.where[static_cast<std::size_t>(t.unknown[a])];
        const double pa = weight * t.coefficient[a];
        if (wa < 0) {
            const auto ra =
                static_cast<std::size_t>(m.slotInLeaf[static_cast<std::size_t>(t.unknown[a])]);
            leaf->rhs[ra] += pa * misclosure;
            for (int b = 0; b < t.count; ++b) {
                const int wb = m.where[static_cast<std::size_t>(t.unknown[b])];
                const double v = pa * t.coefficient[b];
                if (wb < 0)
                    leaf->a[ra * 2 + static_cast<std::size_t>(
                                         m.slotInLeaf[static_cast<std::size_t>(t.unknown[b])])] +=
                        v;
                else
                    m.leafValues[leaf->b + ra * leaf->reach + slot[b]] += v;
            }
            continue;
        }
        m.coreRhs[wa] += pa * misclosure;
        for (int b = 0; b < t.count; ++b) {
            const int wb = m.where[static_cast<std::size_t>(t.unknown[b])];
            if (wb < 0 || wa > wb) continue;
            const int p =
                leaf ? m.leafPositions[leaf->positions + Impl::pairSlot(std::min(slot[a], slot[b]),
                                                                        std::max(slot[a], slot[b]))]
                     : m.position(wa, wb);
            m.core.valuePtr()[p] += pa * t.coefficient[b];
        }
    }
}

bool NormalEquations::solve(std::vector<double>& solution) {
    Impl& m = *impl_;
    // Each leaf eliminated: its inverse, A^-1 B in place of B, and what it leaves the core.
    for (Leaf& leaf : m.leaves) {
        double* b =
            m.leafValues.data() + leaf.b; // no values where the leaf reaches no core unknown
        const std::size_t reach = leaf.reach;
        double inv[4];
        if (leaf.size == 1) {
            if (!(leaf.a[0] > 0)) return false;
            inv[0] = 1 / leaf.a[0];
        } else {
            const double det = leaf.a[0] * leaf.a[3] - leaf.a[1] * leaf.a[2];
            if (!(det > 0) || !(leaf.a[0] > 0)) return false;
            inv[0] = leaf.a[3] / det;
            inv[1] = -leaf.a[1] / det;
            inv[2] = -leaf.a[2] / det;
            inv[3] = leaf.a[0] / det;
        }
        const auto s = static_cast<std::size_t>(leaf.size);
        // W = A^-1 B, kept in a second pass over B's rows.
        std::vector<double> w(s * reach);
        for (std::size_t r = 0; r < s; ++r)
            for (std::size_t c = 0; c < reach; ++c) {
                double v = 0;
                for (std::size_t k = 0; k < s; ++k)
                    v += inv[r * 2 + k] * b[k * reach + c];
                w[r * reach + c] = v;
            }
        // The core takes B' A^-1 B and B' A^-1 rhs away.
        for (std::size_t j = 0; j < reach; ++j) {
            for (std::size_t i = 0; i <= j; ++i) {
                double v = 0;
                for (std::size_t k = 0; k < s; ++k)
                    v += b[k * reach + i] * w[k * reach + j];
                m.core.valuePtr()[m.leafPositions[leaf.positions + Impl::pairSlot(i, j)]] -= v;
            }
            double r = 0;
            for (std::size_t k = 0; k < s; ++k)
                r += w[k * reach + j] * leaf.rhs[k];
            m.coreRhs[m.coreOf[leaf.core + j]] -= r;
        }
        std::copy(w.begin(), w.end(), b);
        std::copy(std::begin(inv), std::end(inv), std::begin(leaf.a));
    }
    // A whisker on the diagonal keeps an unknown that nothing determines (a damaged file)
    // where it is instead of making the equations singular; a determined one it leaves alone.
    for (int j = 0; j < m.core.cols(); ++j) {
        double& d = m.core.valuePtr()[m.position(j, j)];
        d = d * (1 + 1e-12) + 1e-14;
    }
    m.factor.factorize(m.core);
    if (m.factor.info() != Eigen::Success) return false;
    const Eigen::VectorXd& diag = m.factor.vectorD();
    for (Eigen::Index j = 0; j < diag.size(); ++j)
        if (!(diag[j] > 0) || !std::isfinite(diag[j])) return false;
    const Eigen::VectorXd x = m.factor.solve(m.coreRhs);
    solution.resize(m.n);
    for (std::size_t u = 0; u < m.n; ++u) {
        const int w = m.where[u];
        if (w >= 0) {
            solution[u] = x[w];
            continue;
        }
        // x_leaf = A^-1 rhs - W x_core
        const Leaf& leaf = m.leaves[static_cast<std::size_t>(-1 - w)];
        const auto r = static_cast<std::size_t>(m.slotInLeaf[u]);
        double v = 0;
        for (std::size_t k = 0; k < static_cast<std::size_t>(leaf.size); ++k)
            v += leaf.a[r * 2 + k] * leaf.rhs[k];
        const double* wRow = m.leafValues.data() + leaf.b + r * leaf.reach;
        for (std::size_t c = 0; c < leaf.reach; ++c)
            v -= wRow[c] * x[m.coreOf[leaf.core + c]];
        solution[u] = v;
    }
    for (double v : solution)
        if (!std::isfinite(v)) return false;
    return true;
}

void NormalEquations::invert() {
    Impl& m = *impl_;
    const SparseMatrix& l = m.factor.matrixL().nestedExpression();
    const Eigen::VectorXd& d = m.factor.vectorD();
    const int* outer = l.outerIndexPtr();
    const int* inner = l.innerIndexPtr();
    const double* lx = l.valuePtr();
    const auto n = static_cast<std::size_t>(d.size());
    m.inverse.assign(static_cast<std::size_t>(l.nonZeros()), 0.0);
    m.inverseDiagonal.assign(n, 0.0);
    std::vector<double> acc;
    // Where each row of the column at hand stands in it; -1 for rows it has not.
    std::vector<int> slot(n, -1);
    // Z = inv(core) from the last column back: for i in the pattern S of column j,
    // Z(i, j) = -sum over k in S of Z(i, k) L(k, j), Z(j, j) = 1 / D(j) - sum L(k, j) Z(k, j).
    // Every Z(i, k) needed lies on the pattern, as the pattern of a factor is closed so: for
    // k in S, the rows of S below k are rows of column k.
    for (int j = static_cast<int>(n) - 1; j >= 0; --j) {
        const int begin = outer[j], end = outer[j + 1];
        const int count = end - begin;
        acc.assign(static_cast<std::size_t>(count), 0.0);
        for (int a = 0; a < count; ++a)
            slot[static_cast<std::size_t>(inner[begin + a])] = a;
        const int last = count > 0 ? inner[end - 1] : -1; // no row of S lies beyond it
        for (int a = 0; a < count; ++a) {
            const int k = inner[begin + a];
            const double lkj = lx[begin + a];
            double own = -m.inverseDiagonal[static_cast<std::size_t>(k)] * lkj;
            for (int p = outer[k]; p < outer[k + 1] && inner[p] <= last; ++p) {
                const int b = slot[static_cast<std::size_t>(inner[p])];
                if (b < 0) continue;
                const double zik = m.inverse[static_cast<std::size_t>(p)];
                acc[static_cast<std::size_t>(b)] -= zik * lkj;
                own -= zik * lx[begin + b];
            }
            acc[static_cast<std::size_t>(a)] += own;
        }
        double diag = 1 / d[j];
        for (int a = 0; a < count; ++a) {
            m.inverse[static_cast<std::size_t>(begin) + static_cast<std::size_t>(a)] =
                acc[static_cast<std::size_t>(a)];
            diag -= lx[begin + a] * acc[static_cast<std::size_t>(a)];
            slot[static_cast<std::size_t>(inner[begin + a])] = -1;
        }
        m.inverseDiagonal[static_cast<std::size_t>(j)] = diag;
    }
    // The factor is of the core reordered: core index -> its row there.
    for (Impl::Remembered& r : m.remembered)
        r = {};
    m.permuted.resize(n);
    const auto& p = m.factor.permutationP().indices();
    for (std::size_t c = 0; c < n; ++c)
        m.permuted[c] = p[static_cast<Eigen::Index>(c)];

    // Each leaf: Q_leaf,core = -W Q_core and Q_leaf = A^-1 + W Q_core W', over the core
    // unknowns it reaches, whose pairs all lie on the pattern.
    std::vector<double> qcc, qlc;
    for (Leaf& leaf : m.leaves) {
        const std::size_t reach = leaf.reach, s = static_cast<std::size_t>(leaf.size);
        qcc.resize(reach * reach);
        for (std::size_t j = 0; j < reach; ++j)
            for (std::size_t i = 0; i <= j; ++i)
                qcc[i * reach + j] = qcc[j * reach + i] =
                    m.coreCovariance(m.coreOf[leaf.core + i], m.coreOf[leaf.core + j]);
        double* w = m.leafValues.data() + leaf.b;
        qlc.assign(s * reach, 0.0);
        for (std::size_t r = 0; r < s; ++r)
            for (std::size_t c = 0; c < reach; ++c) {
                double v = 0;
                for (std::size_t k = 0; k < reach; ++k)
                    v += w[r * reach + k] * qcc[k * reach + c];
                qlc[r * reach + c] = -v;
            }
        for (std::size_t r = 0; r < s; ++r)
            for (std::size_t c = 0; c < s; ++c) {
                double v = 0;
                for (std::size_t k = 0; k < reach; ++k)
                    v -= qlc[r * reach + k] * w[c * reach + k];
                leaf.a[r * 2 + c] += v;
            }
        std::copy(qlc.begin(), qlc.end(), w);
    }
}

double NormalEquations::covariance(int u, int v) const {
    const Impl& m = *impl_;
    int wu = m.where[static_cast<std::size_t>(u)], wv = m.where[static_cast<std::size_t>(v)];
    if (wu >= 0 && wv >= 0) return m.coreCovariance(wu, wv);
    if (wu >= 0) {
        std::swap(u, v);
        std::swap(wu, wv);
    }
    const Leaf& leaf = m.leaves[static_cast<std::size_t>(-1 - wu)];
    const auto r = static_cast<std::size_t>(m.slotInLeaf[static_cast<std::size_t>(u)]);
    if (wv < 0) {
        if (wv != wu) return 0; // two leaves: no observation joins them
        return leaf.a[r * 2 + static_cast<std::size_t>(m.slotInLeaf[static_cast<std::size_t>(v)])];
    }
    const std::size_t c = m.reachSlot(leaf, wv);
    if (c >= leaf.reach || m.coreOf[leaf.core + c] != wv) return 0;
    return m.leafValues[leaf.b + r * leaf.reach + c];
}

double NormalEquations::quadratic(const ObservationTerms& t) const {
    double q = 0;
    for (int a = 0; a < t.count; ++a) {
        q += t.coefficient[a] * t.coefficient[a] * covariance(t.unknown[a], t.unknown[a]);
        for (int b = a + 1; b < t.count; ++b)
            q += 2 * t.coefficient[a] * t.coefficient[b] * covariance(t.unknown[a], t.unknown[b]);
    }
    return q;
}

} // namespace kal
