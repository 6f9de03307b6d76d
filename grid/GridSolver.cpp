#include "grid/GridSolver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace floquist::grid {

namespace {
constexpr double kLoopExponent = 0.852;
using Pattern = std::bitset<kGridMaxSegments + 1>;

using Quad = float __attribute__((vector_size(4 * sizeof(float))));
using QuadMask = int __attribute__((vector_size(4 * sizeof(int))));

// The carry (current entry in column k) and right-hand side of four rows.
struct QuadRows {
    Quad carry;
    Quad rhs;
};

// Step k of a chain on four rows: a row whose carry is not 0 loses carry × the pivot row,
// the entry in column k + 1 and the right-hand side each by one rounded product; the entry
// in column k + 1 becomes the carry of the next step.
inline void reduceQuad(QuadRows& q, const Quad& entry, const Quad& p, const Quad& beta) {
    const Quad zero = {};
    const QuadMask active = q.carry != zero;
    const Quad reducedEntry = entry - q.carry * p;
    const Quad reducedRhs = q.rhs - q.carry * beta;
    q.carry = active ? reducedEntry : entry;
    q.rhs = active ? reducedRhs : q.rhs;
}

// Rows a chain reduces side by side: enough independent rows to keep the multiplier busy.
constexpr int kQuads = 4;
constexpr int kGroupRows = 4 * kQuads;

// Steps first..last of a chain on kGroupRows rows side by side.
void reduceRowGroup(float* const* row, int first, int last, const float* next, const float* rhs,
                    QuadRows* quads) {
    const Quad zero = {};
    for (int k = first; k <= last; ++k) {
        const Quad p = zero + next[k];
        const Quad beta = zero + rhs[k];
        const int c = k + 1;
        for (int q = 0; q < kQuads; ++q) {
            float* const* r = row + 4 * q;
            const Quad entry = {r[0][c], r[1][c], r[2][c], r[3][c]};
            reduceQuad(quads[q], entry, p, beta);
        }
    }
}
}  // namespace

float loopCoefficient(double resistance, float linearizationFlow) {
    return static_cast<float>(
        resistance * std::pow(static_cast<double>(std::fabs(linearizationFlow)), kLoopExponent));
}

GridSystem::GridSystem(int N)
    : N_(N),
      stride_((N + 1 + 7) / 8 * 8),
      matrix_(static_cast<std::size_t>(N + 1) * static_cast<std::size_t>((N + 1 + 7) / 8 * 8),
              0.0f),
      rhs_(N + 1, 0.0f) {
    if (N < 1 || N > kGridMaxSegments) {
        throw std::invalid_argument("grid system size out of range");
    }
}

void GridSystem::clearMatrix() {
    if (identity_) {
        for (int i = 1; i <= N_; ++i) {
            at(i, i) = 0;
        }
        identity_ = false;
    } else {
        std::fill(matrix_.begin(), matrix_.end(), 0.0f);
    }
}

std::vector<std::vector<float>> GridSystem::table() const {
    std::vector<std::vector<float>> rows(N_, std::vector<float>(N_, 0.0f));
    for (int v = 1; v <= N_; ++v) {
        for (int n = 1; n <= N_; ++n) {
            rows[v - 1][n - 1] = at(v, n);
        }
    }
    return rows;
}

void gridLoopCoefficients(const GridModel& model, const std::vector<float>& Qlin,
                          std::vector<float>& coefficients) {
    coefficients.resize(model.N + 1);
    coefficients[0] = 0;
    for (int n = 1; n <= model.N; ++n) {
        coefficients[n] = loopCoefficient(model.segments[n].resistance, Qlin[n]);
    }
}

void assembleGridMatrixFrom(const GridModel& model, const std::vector<float>& coefficients,
                            GridSystem& system) {
    system.clearMatrix();
    for (const GridTerm& term : model.terms) {
        float value = term.sign;
        if (term.loop) {
            const float c = coefficients[term.column];
            value = term.sign < 0 ? -c : c;
        }
        system.at(term.row, term.column) = value;
    }
}

void assembleGridMatrix(const GridModel& model, const std::vector<float>& Qlin,
                        GridSystem& system) {
    std::vector<float> coefficients;
    gridLoopCoefficients(model, Qlin, coefficients);
    assembleGridMatrixFrom(model, coefficients, system);
}

GridSparseSolver::GridSparseSolver(const GridModel& model) {
    const int N = model.N;
    std::vector<Pattern> pattern(N + 1);
    for (const GridTerm& term : model.terms) {
        pattern[term.row].set(term.column);
    }
    steps_.assign(N + 1, Step{});
    std::vector<bool> chainable(N + 2, false);
    for (int i = 1; i <= N; ++i) {
        Pattern pivot = pattern[i];
        pivot.reset(i);
        int hi = i;
        for (int c = N; c > i; --c) {
            if (pivot.test(c)) {
                hi = c;
                break;
            }
        }
        chainable[i] = hi == i + 1 && pivot.count() == 1;
        Step& step = steps_[i];
        step.hi = hi;
        step.rowsBegin = static_cast<std::uint32_t>(rows_.size());
        for (int m = 1; m <= N; ++m) {
            if (m != i && pattern[m].test(i)) {
                rows_.push_back(static_cast<std::uint16_t>(m));
                pattern[m] |= pivot;
                pattern[m].reset(i);
                operations_ += hi - i + 1;
            }
        }
        step.rowsEnd = static_cast<std::uint32_t>(rows_.size());
    }
    // Runs of at least two chainable steps become chains.
    pivotNext_.assign(N + 1, 0.0f);
    pivotRhs_.assign(N + 1, 0.0f);
    idleRow_.assign(static_cast<std::size_t>(N + 2), 0.0f);
    for (int a = 1; a <= N;) {
        int b = a;
        while (chainable[a] && b + 1 <= N && chainable[b + 1]) {
            ++b;
        }
        if (b == a) {
            ++a;
            continue;
        }
        Chain chain;
        chain.first = a;
        chain.last = b;
        chain.rowsBegin = static_cast<std::uint32_t>(chainRows_.size());
        std::vector<int> start(N + 1, 0);
        for (int k = a; k <= b; ++k) {
            for (std::uint32_t r = steps_[k].rowsBegin; r < steps_[k].rowsEnd; ++r) {
                const int m = rows_[r];
                const bool pivotRow = m >= a && m <= b;
                if (pivotRow && k < m) {
                    continue;  // reduced before its own pivot step, in order, by runChain
                }
                if (start[m] == 0) {
                    start[m] = pivotRow ? m + 1 : a;
                }
            }
        }
        for (int m = 1; m <= N; ++m) {
            if (start[m] != 0) {
                chainRows_.push_back(
                    ChainRow{static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(start[m])});
            }
        }
        chain.rowsEnd = static_cast<std::uint32_t>(chainRows_.size());
        steps_[a].chain = static_cast<int>(chains_.size());
        chains_.push_back(chain);
        a = b + 1;
    }
}

GridSolveOutcome GridSparseSolver::normalize(GridSystem& system, int i, int hi) {
    float* ri = system.row(i);
    std::vector<float>& b = system.rhs();
    const float pivot = ri[i];
    if (pivot == 0) {
        return GridSolveOutcome::ZeroPivot;
    }
    if (!std::isfinite(pivot)) {
        return GridSolveOutcome::Overflow;
    }
    if (pivot != 1) {
        for (int c = i + 1; c <= hi; ++c) {
            ri[c] = ri[c] / pivot;
        }
        ri[i] = pivot / pivot;
        b[i] = b[i] / pivot;
    }
    return GridSolveOutcome::Solved;
}

GridSolveOutcome GridSparseSolver::runChain(GridSystem& system, const Chain& chain) {
    const int a = chain.first;
    const int last = chain.last;
    std::vector<float>& b = system.rhs();
    // The pivot rows in order: each reduced by the chain's earlier steps, then divided.
    for (int i = a; i <= last; ++i) {
        float* ri = system.row(i);
        float carry = ri[a];
        float bi = b[i];
        for (int k = a; k < i; ++k) {
            float next = ri[k + 1];
            if (carry != 0) {
                next = next - carry * pivotNext_[k];
                bi = bi - carry * pivotRhs_[k];
                ri[k] = 0;
            }
            ri[k + 1] = next;
            carry = next;
        }
        b[i] = bi;
        const GridSolveOutcome outcome = normalize(system, i, i + 1);
        if (outcome != GridSolveOutcome::Solved) {
            return outcome;
        }
        pivotNext_[i] = ri[i + 1];
        pivotRhs_[i] = b[i];
    }
    // Every other row through all steps of the chain: rows that take part from the first
    // step eight side by side, the chain's own pivot rows (from the step after their own)
    // one by one.
    const ChainRow* rows = chainRows_.data() + chain.rowsBegin;
    const int count = static_cast<int>(chain.rowsEnd - chain.rowsBegin);
    float idleRhs = 0;
    float* group[kGroupRows];
    float* groupRhs[kGroupRows];
    int filled = 0;
    const auto flush = [&]() {
        for (int l = filled; l < kGroupRows; ++l) {
            group[l] = idleRow_.data();
            groupRhs[l] = &idleRhs;
        }
        QuadRows quads[kQuads];
        for (int q = 0; q < kQuads; ++q) {
            for (int l = 0; l < 4; ++l) {
                quads[q].carry[l] = group[4 * q + l][a];
                quads[q].rhs[l] = *groupRhs[4 * q + l];
            }
        }
        reduceRowGroup(group, a, last, pivotNext_.data(), pivotRhs_.data(), quads);
        for (int l = 0; l < filled; ++l) {
            std::fill(group[l] + a, group[l] + last + 1, 0.0f);
            group[l][last + 1] = quads[l / 4].carry[l % 4];
            *groupRhs[l] = quads[l / 4].rhs[l % 4];
        }
        filled = 0;
    };
    for (int r = 0; r < count; ++r) {
        const int m = rows[r].row;
        const int first = rows[r].start;
        if (first == a) {
            group[filled] = system.row(m);
            groupRhs[filled] = &b[m];
            if (++filled == kGroupRows) {
                flush();
            }
            continue;
        }
        float* rm = system.row(m);
        float carry = rm[first];
        float bm = b[m];
        for (int k = first; k <= last; ++k) {
            float next = rm[k + 1];
            if (carry != 0) {
                next = next - carry * pivotNext_[k];
                bm = bm - carry * pivotRhs_[k];
            }
            carry = next;
        }
        std::fill(rm + first, rm + last + 1, 0.0f);
        rm[last + 1] = carry;
        b[m] = bm;
    }
    if (filled > 0) {
        flush();
    }
    idleRhs = 0;
    return GridSolveOutcome::Solved;
}

GridSolveOutcome GridSparseSolver::solve(GridSystem& system) {
    const int N = system.size();
    std::vector<float>& b = system.rhs();
    for (int i = 1; i <= N;) {
        const Step& step = steps_[i];
        if (step.chain >= 0) {
            const Chain& chain = chains_[step.chain];
            const GridSolveOutcome outcome = runChain(system, chain);
            if (outcome != GridSolveOutcome::Solved) {
                return outcome;
            }
            i = chain.last + 1;
            continue;
        }
        const GridSolveOutcome outcome = normalize(system, i, step.hi);
        if (outcome != GridSolveOutcome::Solved) {
            return outcome;
        }
        const float* ri = system.row(i);
        const float bi = b[i];
        for (std::uint32_t k = step.rowsBegin; k < step.rowsEnd; ++k) {
            const int m = rows_[k];
            float* rm = system.row(m);
            const float f = rm[i];
            if (f == 0) {
                continue;
            }
            for (int c = i + 1; c <= step.hi; ++c) {
                rm[c] = rm[c] - f * ri[c];
            }
            rm[i] = 0;
            b[m] = b[m] - f * bi;
        }
        ++i;
    }
    for (int i = 1; i <= N; ++i) {
        if (!std::isfinite(b[i])) {
            return GridSolveOutcome::Overflow;
        }
    }
    system.markIdentity();
    return GridSolveOutcome::Solved;
}

}  // namespace floquist::grid
