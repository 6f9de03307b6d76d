/*
 * Builds the single-precision system of one grid solve and eliminates it with a sparse solver that
 * reproduces the dense elimination. Assembly clears a GridSystem and writes each model term:
 * either its sign or a signed loop coefficient R × |Qlin|^0.852. The sparse solver's constructor
 * analyses the term pattern once. It records the original entries, each step's pivot-row offsets
 * and reduced row vectors, and the runs of steps that form chains. Each solve copies those entries
 * into a padded column-major work matrix and eliminates it. It then returns the flows in the
 * system's right-hand side and leaves the system as the identity, so the next assembly clears only
 * the diagonal.
 */
#include "grid/GridSolver.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <stdexcept>

namespace floquist::grid {

namespace {
constexpr double kLoopExponent = 0.852;
// Passed as a one-element offsets array, so normalize and the step kernel treat a chain pivot row
// as having its only entry at distance 1 from the pivot.
constexpr int kNextColumn = 1;  // a chain's pivot row: its one entry is in the next column
using Pattern = std::bitset<kGridMaxSegments + 1>;

}  // namespace

float loopCoefficient(double resistance, float linearizationFlow) {
    // Only |Qlin| enters, so the sign comes from the term. For example, resistance 2 and Qlin −100
    // give about 2 × 50.6 ≈ 101.2, rounded to float, and a zero flow gives 0.
    return static_cast<float>(
        resistance * std::pow(static_cast<double>(std::fabs(linearizationFlow)), kLoopExponent));
}

// Rows are padded to a multiple of 8 floats (N = 10 gives stride 16), and row and column 0 stay
// unused so that indices match segment numbers.
GridSystem::GridSystem(int N)
    : N_(N),
      stride_((N + 1 + 7) / 8 * 8),
      matrix_(static_cast<std::size_t>(N + 1) * static_cast<std::size_t>((N + 1 + 7) / 8 * 8),
              0.0f),
      rhs_(N + 1, 0.0f) {
    // The limit keeps every column index within the 256-bit Pattern and within the uint16 slots.
    if (N < 1 || N > kGridMaxSegments) {
        throw std::invalid_argument("grid system size out of range");
    }
}

void GridSystem::clearMatrix() {
    // After a successful solve only the diagonal can be non-zero, so N writes replace filling (N +
    // 1) × stride floats.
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
    // Index 0 is set to 0 so that coefficients are indexed by segment number, and Qlin must hold
    // at least N + 1 values.
    coefficients.resize(model.N + 1);
    coefficients[0] = 0;
    for (int n = 1; n <= model.N; ++n) {
        coefficients[n] = loopCoefficient(model.segments[n].resistance, Qlin[n]);
    }
}

void assembleGridMatrixFrom(const GridModel& model, const std::vector<float>& coefficients,
                            GridSystem& system) {
    // Terms write only their own cells, so entries from the previous solve must be cleared first.
    system.clearMatrix();
    for (const GridTerm& term : model.terms) {
        float value = term.sign;
        if (term.loop) {
            const float c = coefficients[term.column];
            // Only the sign of term.sign matters for a loop term, so a sign of −1 with c = 101.2
            // gives −101.2. A later term at the same cell replaces an earlier one.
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

GridSparseSolver::GridSparseSolver(const GridModel& model)
    : GridSparseSolver(model, bestGridSweepLevel()) {}

// What the elimination will touch, worked out once from the network's pattern: which entries
// can be non-zero in each row as the elimination fills them in, the rows each pivot reduces, and
// the steps that may join a chain.
struct GridSparseSolver::Analysis {
    // Row bits of columns that can be non-zero; planSteps adds fill to these as it goes.
    std::vector<Pattern> pattern;           // 1..N
    // Ascending because rows are scanned in order, which planChains' binary_search relies on.
    std::vector<std::vector<int>> reduced;  // by pivot, ascending
    // Index N + 1 stays false.
    std::vector<bool> chainable;            // 1..N + 1
};

GridSparseSolver::GridSparseSolver(const GridModel& model, GridSweepLevel level)
    : N_(model.N), kernels_(gridSweepKernels(level)) {
    // Must come first, because the slot and step plans index work_ through stride_.
    allocateWork();
    Analysis analysis;
    analysis.pattern.assign(N_ + 1, Pattern{});
    for (const GridTerm& term : model.terms) {
        analysis.pattern[term.row].set(term.column);
    }
    // Runs before planSteps, which adds fill to the pattern; slots must hold only the entries the
    // assembly writes.
    recordSlots(analysis);
    planSteps(analysis);
    planChains(analysis);
}

void GridSparseSolver::allocateWork() {
    const int N = N_;
    // Whole cache lines per column, an odd number of them, so that the same rows of many
    // columns spread over all the cache's sets.
    stride_ = (kPad + N + 1 + kPad + 15) / 16 * 16;
    // Example: N = 20 gives (16 + 21 + 16 + 15) / 16 × 16 = 64, which is 4 lines, so 16 more makes
    // 80 floats, or 5 lines.
    if (stride_ / 16 % 2 == 0) {
        stride_ += 16;
    }
    constexpr std::size_t kLine = 64 / sizeof(float);
    workSize_ = static_cast<std::size_t>(N + 1) * static_cast<std::size_t>(stride_);
    workStore_.assign(workSize_ + kLine, 0.0f);
    const auto address = reinterpret_cast<std::uintptr_t>(workStore_.data());
    // Advances to the next 64-byte boundary within the extra kLine floats: if an address sits 2
    // floats into a line it moves 14, and if it is aligned it moves 0.
    work_ = workStore_.data() + (kLine - address / sizeof(float) % kLine) % kLine;
    pivotRow_.assign(N + 1, 0.0f);
    pivotNext_.assign(N + 1, 0.0f);
    pivotRhs_.assign(N + 1, 0.0f);
}

// The entries the network's equations hold before any elimination, row by row.
void GridSparseSolver::recordSlots(const Analysis& analysis) {
    for (int row = 1; row <= N_; ++row) {
        for (int c = 1; c <= N_; ++c) {
            if (analysis.pattern[row].test(c)) {
                slots_.emplace_back(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(c));
            }
        }
    }
}

// Each step's pivot row and the rows it reduces, with the fill it leaves in them.
void GridSparseSolver::planSteps(Analysis& analysis) {
    const int N = N_;
    std::vector<Pattern>& pattern = analysis.pattern;
    steps_.assign(N + 1, Step{});
    analysis.reduced.assign(N + 1, {});
    analysis.chainable.assign(N + 2, false);
    for (int i = 1; i <= N; ++i) {
        Pattern pivot = pattern[i];
        // After earlier steps have removed columns left of i, the pivot row holds only columns
        // right of i, so count equals the number of offsets.
        pivot.reset(i);
        const int count = static_cast<int>(pivot.count());
        analysis.chainable[i] = count == 1 && i < N && pivot.test(i + 1);
        Step& step = steps_[i];
        step.offsetsBegin = static_cast<std::uint32_t>(offsets_.size());
        for (int c = i + 1; c <= N; ++c) {
            if (pivot.test(c)) {
                // Example: pivot 3 with entries in columns 5 and 9 stores offsets 2 and 6.
                offsets_.push_back(c - i);
            }
        }
        step.offsetsEnd = static_cast<std::uint32_t>(offsets_.size());
        std::vector<int>& reduced = analysis.reduced[i];
        // Gauss-Jordan reduces rows above the pivot as well as below it.
        for (int m = 1; m <= N; ++m) {
            if (m != i && pattern[m].test(i)) {
                reduced.push_back(m);
                pattern[m] |= pivot;
                pattern[m].reset(i);
                // One pair for each pivot-row entry plus one for the right-hand side.
                operations_ += count + 1;
            }
        }
        step.blocksBegin = static_cast<std::uint32_t>(blocks_.size());
        for (int m : reduced) {
            // Rounds down to a vector start: with 8 lanes, rows 3, 5 and 12 give blocks 0 and 8,
            // and because rows ascend each block is pushed once.
            const int block = m / kernels_.lanes * kernels_.lanes;
            if (blocks_.size() == step.blocksBegin || blocks_.back() != block) {
                blocks_.push_back(block);
            }
        }
        step.blocksEnd = static_cast<std::uint32_t>(blocks_.size());
    }
}

// Runs of at least two chainable steps become chains.
void GridSparseSolver::planChains(const Analysis& analysis) {
    const int N = N_;
    const std::vector<std::vector<int>>& reduced = analysis.reduced;
    const std::vector<bool>& chainable = analysis.chainable;
    chainStart_.assign(N + 1, 0);
    for (int row = 0; row <= N + kernels_.lanes; row += kernels_.lanes) {
        rowBlocks_.push_back(row);
    }
    for (int a = 1; a <= N;) {
        int b = a;
        // A lone chainable step is not a chain and runs as an ordinary step.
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
        int belowLo = a;
        int aboveHi = b;
        for (int k = a; k <= b; ++k) {
            for (int m : reduced[k]) {
                belowLo = std::min(belowLo, m);
                aboveHi = std::max(aboveHi, m);
            }
        }
        chain.below = {a, a};
        if (belowLo < a) {
            // Rounded up to whole vectors ending at a: a = 10, belowLo = 4 and 8 lanes give rows
            // 2..9, which may reach into the padding.
            const int count = (a - belowLo + kernels_.lanes - 1) / kernels_.lanes * kernels_.lanes;
            chain.below = {a - count, a};
        }
        chain.above = {b + 1, b + 1};
        if (aboveHi > b) {
            // Example: b = 20, aboveHi = 30 and 8 lanes give rows 21..36, which overhang by fewer
            // than lanes rows and stay within kPad.
            chain.above = padded(b + 1, aboveHi);
        }
        for (int i = a; i <= b; ++i) {
            chainStart_[i] = i;
            for (int k = a; k < i; ++k) {
                // Finds the earliest chain step that reduces row i; from there each later step
                // reaches it through the carried next-column entry.
                if (std::binary_search(reduced[k].begin(), reduced[k].end(), i)) {
                    chainStart_[i] = k;
                    break;
                }
            }
        }
        // Only the first step records the chain; eliminate jumps past its last step.
        steps_[a].chain = static_cast<int>(chains_.size());
        chains_.push_back(chain);
        a = b + 1;
    }
}

GridSparseSolver::Range GridSparseSolver::padded(int lo, int hi) const {
    const int count = (hi - lo + 1 + kernels_.lanes - 1) / kernels_.lanes * kernels_.lanes;
    return {lo, lo + count};
}

GridSolveOutcome GridSparseSolver::normalize(int i, const int* offsets, int count) {
    float& diagonal = entry(i, i);
    const float pivot = diagonal;
    // An exact zero is reported before the finiteness check, so a zero pivot is never reported as
    // Overflow.
    if (pivot == 0) {
        return GridSolveOutcome::ZeroPivot;
    }
    if (!std::isfinite(pivot)) {
        return GridSolveOutcome::Overflow;
    }
    // Division by 1 changes no bits, so it is skipped. Otherwise pivot / pivot is exactly 1 for a
    // finite non-zero pivot.
    if (pivot != 1) {
        for (int c = 0; c < count; ++c) {
            float& value = entry(i, i + offsets[c]);
            value = value / pivot;
        }
        diagonal = pivot / pivot;
        rhs(i) = rhs(i) / pivot;
    }
    return GridSolveOutcome::Solved;
}

GridSolveOutcome GridSparseSolver::runChain(const Chain& chain) {
    const int a = chain.first;
    const int last = chain.last;
    // The chain's pivot rows in order: each reduced by the chain's earlier steps from the
    // first that can reach it, then divided.
    for (int i = a; i <= last; ++i) {
        if (chainStart_[i] < i) {
            float carry = entry(i, chainStart_[i]);
            float bi = rhs(i);
            for (int k = chainStart_[i]; k < i; ++k) {
                float next = entry(i, k + 1);
                // A zero multiplier skips the subtraction, as the dense elimination does, which
                // keeps the results bit-identical.
                if (carry != 0) {
                    next = next - carry * pivotNext_[k];
                    bi = bi - carry * pivotRhs_[k];
                }
                entry(i, k) = 0;
                entry(i, k + 1) = next;
                carry = next;
            }
            rhs(i) = bi;
        }
        const GridSolveOutcome outcome = normalize(i, &kNextColumn, 1);
        if (outcome != GridSolveOutcome::Solved) {
            return outcome;
        }
        pivotNext_[i] = entry(i, i + 1);
        pivotRhs_[i] = rhs(i);
        // Clearing the pivot gives row i a zero multiplier in the vector sweeps, and it lets the
        // work matrix end all zero while the right-hand side keeps the result.
        entry(i, i) = 0;
    }
    // Every other row through all steps of the chain, many side by side.
    const int steps = last - a + 1;
    for (const Range& rows : {chain.below, chain.above}) {
        if (rows.begin < rows.end) {
            kernels_.chain(column(a), stride_, column(0), pivotNext_.data() + a,
                           pivotRhs_.data() + a, steps, rows.begin, rows.end);
        }
    }
    // The chain's own pivot rows through the steps after their own: step k reduces rows a ..
    // k − 1. Every other row in these vectors has 0 in column k by now and is left alone.
    const int lanes = kernels_.lanes;
    // Example: a = 10, k = 13 and 8 lanes sweep block 1, rows 8..15.
    const int firstBlock = a / lanes;
    for (int k = a + 1; k <= last; ++k) {
        kernels_.step(column(k), stride_, column(0), &kNextColumn, &pivotNext_[k], 1,
                      pivotRhs_[k], rowBlocks_.data() + firstBlock,
                      (k - 1) / lanes - firstBlock + 1);
    }
    return GridSolveOutcome::Solved;
}

GridSolveOutcome GridSparseSolver::eliminate() {
    for (int i = 1; i <= N_;) {
        const Step& step = steps_[i];
        if (step.chain >= 0) {
            const Chain& chain = chains_[step.chain];
            const GridSolveOutcome outcome = runChain(chain);
            if (outcome != GridSolveOutcome::Solved) {
                return outcome;
            }
            i = chain.last + 1;
            continue;
        }
        const int* offsets = offsets_.data() + step.offsetsBegin;
        const int count = static_cast<int>(step.offsetsEnd - step.offsetsBegin);
        const GridSolveOutcome outcome = normalize(i, offsets, count);
        if (outcome != GridSolveOutcome::Solved) {
            return outcome;
        }
        for (int c = 0; c < count; ++c) {
            // Packs the divided pivot row by offset index for the kernel.
            pivotRow_[c] = entry(i, i + offsets[c]);
        }
        entry(i, i) = 0;
        // A pivot that reduces no row needs no sweep.
        if (step.blocksBegin < step.blocksEnd) {
            kernels_.step(column(i), stride_, column(0), offsets, pivotRow_.data(), count,
                          rhs(i), blocks_.data() + step.blocksBegin,
                          static_cast<int>(step.blocksEnd - step.blocksBegin));
        }
        ++i;
    }
    return GridSolveOutcome::Solved;
}

GridSolveOutcome GridSparseSolver::solve(GridSystem& system) {
    const int N = system.size();
    if (N != N_) {
        throw std::invalid_argument("grid system of another size than the solver's");
    }
    // Zero-filled only after a failed solve; the fresh allocation and each successful solve leave
    // work_ all zero.
    if (!workClean_) {
        std::fill(work_, work_ + workSize_, 0.0f);
    }
    // Cleared before eliminating, so an early return forces the next solve to zero-fill.
    workClean_ = false;
    // Only the original entries are copied; every other cell is already 0.
    for (const auto& [row, c] : slots_) {
        entry(row, c) = system.at(row, c);
    }
    std::vector<float>& b = system.rhs();
    std::copy(b.begin() + 1, b.begin() + N + 1, &rhs(1));
    GridSolveOutcome outcome = eliminate();
    // Copied back even on failure, so the right-hand side then holds partial results and the
    // system matrix keeps its assembled values.
    std::copy(&rhs(1), &rhs(1) + N, b.begin() + 1);
    if (outcome != GridSolveOutcome::Solved) {
        return outcome;
    }
    // Every entry of the work matrix is 0 again; the right-hand side is cleared for the next.
    std::fill(&rhs(1), &rhs(1) + N, 0.0f);
    workClean_ = true;
    // The work matrix is already clean here, so an overflow needs no zero-fill next time.
    for (int i = 1; i <= N; ++i) {
        if (!std::isfinite(b[i])) {
            return GridSolveOutcome::Overflow;
        }
    }
    for (const auto& [row, c] : slots_) {
        system.at(row, c) = row == c ? 1.0f : 0.0f;
    }
    // Lets the next clearMatrix zero only the diagonal.
    system.markIdentity();
    return GridSolveOutcome::Solved;
}

}  // namespace floquist::grid
