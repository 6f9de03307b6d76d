#include "grid/GridSolver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace floquist::grid {

namespace {
constexpr double kLoopExponent = 0.852;
using Pattern = std::bitset<kGridMaxSegments + 1>;
}  // namespace

float loopCoefficient(double resistance, float linearizationFlow) {
    return static_cast<float>(resistance *
                              std::pow(static_cast<double>(std::fabs(linearizationFlow)),
                                       kLoopExponent));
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

void assembleGridMatrix(const GridModel& model, const std::vector<float>& Qlin,
                        GridSystem& system) {
    system.clearMatrix();
    for (const GridTerm& term : model.terms) {
        float value = term.sign;
        if (term.loop) {
            const float c = loopCoefficient(model.segments[term.column].resistance,
                                            Qlin[term.column]);
            value = term.sign < 0 ? -c : c;
        }
        system.at(term.row, term.column) = value;
    }
}

GridSparseSolver::GridSparseSolver(const GridModel& model) {
    const int N = model.N;
    std::vector<Pattern> pattern(N + 1);
    for (const GridTerm& term : model.terms) {
        pattern[term.row].set(term.column);
    }
    steps_.assign(N + 1, Step{});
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
}

GridSolveOutcome GridSparseSolver::solve(GridSystem& system) {
    const int N = system.size();
    std::vector<float>& b = system.rhs();
    for (int i = 1; i <= N; ++i) {
        const Step& step = steps_[i];
        float* ri = system.row(i);
        const float pivot = ri[i];
        if (pivot == 0) {
            return GridSolveOutcome::ZeroPivot;
        }
        if (!std::isfinite(pivot)) {
            return GridSolveOutcome::Overflow;
        }
        if (pivot != 1) {
            for (int c = i + 1; c <= step.hi; ++c) {
                ri[c] = ri[c] / pivot;
            }
            ri[i] = pivot / pivot;
            b[i] = b[i] / pivot;
        }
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
