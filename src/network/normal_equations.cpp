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
using Permutation = Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>;

// Core unknowns a point's observations may hold for it to be eliminated first.
constexpr std::size_t kMaxLeafReach = 64;

// The transpose of a row list: for each column, the rows that hold it.
void transpose(std::size_t columns, const std::vector<int>& entries,
               const std::vector<std::size_t>& rowStart, std::vector<std::size_t>& columnStart,
               std::vector<int>& rowsOf) {
    columnStart.assign(columns + 1, 0);
    for (int u : entries)
        ++columnStart[static_cast<std::size_t>(u) + 1];
    std::partial_sum(columnStart.begin(), columnStart.end(), columnStart.begin());
    rowsOf.resize(entries.size());
    std::vector<std::size_t> fill(columnStart.begin(), columnStart.end() - 1);
    for (std::size_t r = 0; r + 1 < rowStart.size(); ++r)
        for (std::size_t k = rowStart[r]; k < rowStart[r + 1]; ++k)
            rowsOf[fill[static_cast<std::size_t>(entries[k])]++] = static_cast<int>(r);
}

// A symmetric pattern as a matrix of ones: column j holds rows[start[j] .. start[j + 1]).
SparseMatrix patternMatrix(std::size_t n, const std::vector<std::size_t>& start,
                           const std::vector<int>& rows) {
    const auto size = static_cast<Eigen::Index>(n);
    SparseMatrix m(size, size);
    m.resizeNonZeros(static_cast<Eigen::Index>(rows.size()));
    for (std::size_t j = 0; j <= n; ++j)
        m.outerIndexPtr()[j] = static_cast<int>(start[j]);
    std::copy(rows.begin(), rows.end(), m.innerIndexPtr());
    std::fill(m.valuePtr(), m.valuePtr() + rows.size(), 0.0);
    return m;
}

} // namespace

struct NormalEquations::Impl {
    std::size_t n = 0;
    std::vector<int> order; // unknown -> position in the elimination
    SparseMatrix normals;   // upper triangle, in elimination order
    Eigen::VectorXd rhs;
    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Upper, Eigen::NaturalOrdering<int>> factor;
    bool factored = false;
    std::vector<double> inverse; // on the pattern of the factor's L
    std::vector<double> inverseDiagonal;

    double& at(int row, int column) { // row <= column
        const int* first = normals.innerIndexPtr() + normals.outerIndexPtr()[column];
        const int* last = normals.innerIndexPtr() + normals.outerIndexPtr()[column + 1];
        const int* p = std::lower_bound(first, last, row);
        return normals.valuePtr()[p - normals.innerIndexPtr()];
    }
    // Q(row, column) with row > column from the inverse on L's pattern; 0 where it has none.
    double inverseAt(int row, int column) const {
        const SparseMatrix& l = factor.matrixL().nestedExpression();
        const int* first = l.innerIndexPtr() + l.outerIndexPtr()[column];
        const int* last = l.innerIndexPtr() + l.outerIndexPtr()[column + 1];
        const int* p = std::lower_bound(first, last, row);
        if (p == last || *p != row) return 0;
        return inverse[static_cast<std::size_t>(p - l.innerIndexPtr())];
    }
};

NormalEquations::NormalEquations(std::size_t unknowns, const std::vector<int>& leafGroup,
                                 const std::vector<int>& observationUnknowns,
                                 const std::vector<std::size_t>& observationStart)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.n = unknowns;
    std::vector<std::size_t> obsOfStart;
    std::vector<int> obsOf;
    transpose(unknowns, observationUnknowns, observationStart, obsOfStart, obsOf);

    // A point seen from very many set-ups would join all of them into one dense block if it
    // went first: such a point is left to the ordering like the stations.
    std::vector<int> group = leafGroup;
    {
        std::vector<std::size_t> marker(unknowns, SIZE_MAX);
        for (std::size_t u = 0; u < unknowns; ++u) {
            if (group[u] < 0) continue;
            std::size_t reach = 0;
            for (std::size_t k = obsOfStart[u]; k < obsOfStart[u + 1] && reach <= kMaxLeafReach;
                 ++k) {
                const auto obs = static_cast<std::size_t>(obsOf[k]);
                for (std::size_t q = observationStart[obs]; q < observationStart[obs + 1]; ++q) {
                    const auto v = static_cast<std::size_t>(observationUnknowns[q]);
                    if (leafGroup[v] < 0 && marker[v] != u) {
                        marker[v] = u;
                        ++reach;
                    }
                }
            }
            // Both coordinates of a point have the same observations: both go or stay.
            if (reach > kMaxLeafReach) group[u] = -1;
        }
    }

    // The core: every unknown that is not a leaf, numbered apart for the ordering.
    std::vector<int> coreIndex(unknowns, -1);
    std::vector<int> core;
    for (std::size_t u = 0; u < unknowns; ++u)
        if (group[u] < 0) {
            coreIndex[u] = static_cast<int>(core.size());
            core.push_back(static_cast<int>(u));
        }
    // What is left of the core's pattern once the leaves are gone: each leaf point joins all
    // the core unknowns its observations hold.
    std::vector<std::size_t> coreStart{0};
    std::vector<int> coreRows;
    {
        std::vector<int> marker(core.size(), -1);
        std::vector<int> leafMarker(unknowns, -1);
        for (std::size_t c = 0; c < core.size(); ++c) {
            const int self = static_cast<int>(c);
            auto addRow = [&](int u) {
                const int r = coreIndex[static_cast<std::size_t>(u)];
                if (r >= 0 && r <= self && marker[static_cast<std::size_t>(r)] != self) {
                    marker[static_cast<std::size_t>(r)] = self;
                    coreRows.push_back(r);
                }
            };
            auto addObservation = [&](int o) {
                const auto obs = static_cast<std::size_t>(o);
                for (std::size_t k = observationStart[obs]; k < observationStart[obs + 1]; ++k)
                    addRow(observationUnknowns[k]);
            };
            const auto u = static_cast<std::size_t>(core[c]);
            addRow(core[c]);
            for (std::size_t k = obsOfStart[u]; k < obsOfStart[u + 1]; ++k) {
                const auto obs = static_cast<std::size_t>(obsOf[k]);
                addObservation(obsOf[k]);
                for (std::size_t q = observationStart[obs]; q < observationStart[obs + 1]; ++q) {
                    const auto leaf = static_cast<std::size_t>(observationUnknowns[q]);
                    if (group[leaf] < 0 || leafMarker[leaf] == self) continue;
                    leafMarker[leaf] = self;
                    for (std::size_t p = obsOfStart[leaf]; p < obsOfStart[leaf + 1]; ++p)
                        addObservation(obsOf[p]);
                }
            }
            coreStart.push_back(coreRows.size());
        }
    }
    Permutation coreOrder;
    {
        // Sorted rows, as a matrix needs them.
        for (std::size_t c = 0; c < core.size(); ++c)
            std::sort(coreRows.begin() + static_cast<std::ptrdiff_t>(coreStart[c]),
                      coreRows.begin() + static_cast<std::ptrdiff_t>(coreStart[c + 1]));
        const SparseMatrix pattern = patternMatrix(core.size(), coreStart, coreRows);
        Eigen::AMDOrdering<int> amd;
        amd(pattern.selfadjointView<Eigen::Upper>(), coreOrder);
    }
    coreRows = {};
    coreStart = {};

    // Leaves first, a point's unknowns next to each other, then the core as ordered.
    m.order.assign(unknowns, -1);
    {
        std::vector<int> leaves;
        for (std::size_t u = 0; u < unknowns; ++u)
            if (group[u] >= 0) leaves.push_back(static_cast<int>(u));
        std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) {
            return group[static_cast<std::size_t>(a)] < group[static_cast<std::size_t>(b)];
        });
        int next = 0;
        for (int u : leaves)
            m.order[static_cast<std::size_t>(u)] = next++;
        // The ordering lists, at each position, the core unknown eliminated there.
        for (Eigen::Index k = 0; k < coreOrder.size(); ++k)
            m.order[static_cast<std::size_t>(
                core[static_cast<std::size_t>(coreOrder.indices()[k])])] =
                next + static_cast<int>(k);
    }

    // The upper triangle of the normals in elimination order: column j, rows i <= j.
    std::vector<int> position(unknowns);
    for (std::size_t u = 0; u < unknowns; ++u)
        position[static_cast<std::size_t>(m.order[u])] = static_cast<int>(u);
    std::vector<std::size_t> start{0};
    std::vector<int> rows;
    std::vector<int> marker(unknowns, -1);
    for (std::size_t j = 0; j < unknowns; ++j) {
        const auto u = static_cast<std::size_t>(position[j]);
        const std::size_t from = rows.size();
        rows.push_back(static_cast<int>(j));
        marker[j] = static_cast<int>(j);
        for (std::size_t k = obsOfStart[u]; k < obsOfStart[u + 1]; ++k) {
            const auto obs = static_cast<std::size_t>(obsOf[k]);
            for (std::size_t q = observationStart[obs]; q < observationStart[obs + 1]; ++q) {
                const int i = m.order[static_cast<std::size_t>(observationUnknowns[q])];
                if (i < static_cast<int>(j) &&
                    marker[static_cast<std::size_t>(i)] != static_cast<int>(j)) {
                    marker[static_cast<std::size_t>(i)] = static_cast<int>(j);
                    rows.push_back(i);
                }
            }
        }
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end());
        start.push_back(rows.size());
    }
    obsOf = {};
    obsOfStart = {};
    m.normals = patternMatrix(unknowns, start, rows);
    m.rhs = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(unknowns));
    m.factor.analyzePattern(m.normals);
}

NormalEquations::~NormalEquations() = default;

void NormalEquations::clear() {
    Impl& m = *impl_;
    std::fill(m.normals.valuePtr(), m.normals.valuePtr() + m.normals.nonZeros(), 0.0);
    m.rhs.setZero();
    m.factored = false;
}

void NormalEquations::add(const ObservationTerms& t, double weight, double misclosure) {
    Impl& m = *impl_;
    for (int a = 0; a < t.count; ++a) {
        const int i = m.order[static_cast<std::size_t>(t.unknown[a])];
        const double wa = weight * t.coefficient[a];
        m.rhs[i] += wa * misclosure;
        for (int b = 0; b < t.count; ++b) {
            const int j = m.order[static_cast<std::size_t>(t.unknown[b])];
            if (i <= j) m.at(i, j) += wa * t.coefficient[b];
        }
    }
}

bool NormalEquations::solve(std::vector<double>& solution) {
    Impl& m = *impl_;
    // A whisker on the diagonal keeps an unknown that nothing determines (a damaged file)
    // where it is instead of making the equations singular; a determined one it leaves alone.
    for (std::size_t j = 0; j < m.n; ++j) {
        double& d = m.at(static_cast<int>(j), static_cast<int>(j));
        d = d * (1 + 1e-12) + 1e-14;
    }
    m.factor.factorize(m.normals);
    m.factored = false;
    if (m.factor.info() != Eigen::Success) return false;
    const Eigen::VectorXd& diag = m.factor.vectorD();
    for (Eigen::Index j = 0; j < diag.size(); ++j)
        if (!(diag[j] > 0) || !std::isfinite(diag[j])) return false;
    const Eigen::VectorXd x = m.factor.solve(m.rhs);
    solution.resize(m.n);
    for (std::size_t u = 0; u < m.n; ++u) {
        solution[u] = x[m.order[u]];
        if (!std::isfinite(solution[u])) return false;
    }
    m.factored = true;
    return true;
}

void NormalEquations::invert() {
    Impl& m = *impl_;
    const SparseMatrix& l = m.factor.matrixL().nestedExpression();
    const Eigen::VectorXd& d = m.factor.vectorD();
    const int* outer = l.outerIndexPtr();
    const int* inner = l.innerIndexPtr();
    const double* lx = l.valuePtr();
    m.inverse.assign(static_cast<std::size_t>(l.nonZeros()), 0.0);
    m.inverseDiagonal.assign(m.n, 0.0);
    std::vector<double> acc;
    // Where each row of the column at hand stands in it; -1 for rows it has not.
    std::vector<int> slot(m.n, -1);
    // Z = inv(N) from the last column back: for i in the pattern S of column j,
    // Z(i, j) = -sum over k in S of Z(i, k) L(k, j), Z(j, j) = 1 / D(j) - sum L(k, j) Z(k, j).
    // Every Z(i, k) needed lies on the pattern, as the pattern of a factor is closed so: for
    // k in S, the rows of S below k are rows of column k.
    for (int j = static_cast<int>(m.n) - 1; j >= 0; --j) {
        const int begin = outer[j], end = outer[j + 1];
        const int count = end - begin;
        acc.assign(static_cast<std::size_t>(count), 0.0);
        for (int a = 0; a < count; ++a)
            slot[static_cast<std::size_t>(inner[begin + a])] = a;
        for (int a = 0; a < count; ++a) {
            const int k = inner[begin + a];
            const double lkj = lx[begin + a];
            double own = -m.inverseDiagonal[static_cast<std::size_t>(k)] * lkj;
            for (int p = outer[k]; p < outer[k + 1]; ++p) {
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
            m.inverse[static_cast<std::size_t>(begin + a)] = acc[static_cast<std::size_t>(a)];
            diag -= lx[begin + a] * acc[static_cast<std::size_t>(a)];
            slot[static_cast<std::size_t>(inner[begin + a])] = -1;
        }
        m.inverseDiagonal[static_cast<std::size_t>(j)] = diag;
    }
}

double NormalEquations::covariance(int u, int v) const {
    const Impl& m = *impl_;
    const int i = m.order[static_cast<std::size_t>(u)], j = m.order[static_cast<std::size_t>(v)];
    if (i == j) return m.inverseDiagonal[static_cast<std::size_t>(i)];
    return i > j ? m.inverseAt(i, j) : m.inverseAt(j, i);
}

double NormalEquations::quadratic(const ObservationTerms& t) const {
    double q = 0;
    for (int a = 0; a < t.count; ++a)
        for (int b = 0; b < t.count; ++b)
            q += t.coefficient[a] * t.coefficient[b] * covariance(t.unknown[a], t.unknown[b]);
    return q;
}

} // namespace kal
