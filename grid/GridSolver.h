#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "grid/GridModel.h"
#include "grid/GridSweep.h"

// The single-precision linear system of one solve and its elimination. The elimination is
// Gauss-Jordan without pivoting or row exchanges, rounded to single precision after every
// operation; the sparse solver performs exactly the operations of the dense one on the
// entries that are not zero, in the same order for every entry, so its flows are the same
// bits. Built without floating-point contraction (no fused multiply-add).

namespace floquist::grid {

inline constexpr int kGridMaxSegments = 255;

// The loop coefficient R × |Qlin|^0.852, evaluated in double and stored as a single.
float loopCoefficient(double resistance, float linearizationFlow);

// An N × N matrix and its right-hand side, numbered from 1 like the segments and equations.
class GridSystem {
  public:
    explicit GridSystem(int N);

    int size() const { return N_; }
    int stride() const { return stride_; }
    float& at(int row, int column) { return matrix_[row * stride_ + column]; }
    float at(int row, int column) const { return matrix_[row * stride_ + column]; }
    float* row(int row) { return matrix_.data() + row * stride_; }
    std::vector<float>& rhs() { return rhs_; }
    const std::vector<float>& rhs() const { return rhs_; }

    // Zeroes the matrix. After a finite elimination the matrix is the identity, and only its
    // diagonal needs clearing; an elimination says so with markIdentity().
    void clearMatrix();
    void markIdentity() { identity_ = true; }

    // Rows 1..N, columns 1..N as rows of the tables window (index 0 is row/column 1).
    std::vector<std::vector<float>> table() const;

  private:
    int N_ = 0;
    int stride_ = 0;
    bool identity_ = false;
    std::vector<float> matrix_;
    std::vector<float> rhs_;
};

// The loop coefficient of every segment 1..N for the linearization flows Qlin(1..N).
void gridLoopCoefficients(const GridModel& model, const std::vector<float>& Qlin,
                          std::vector<float>& coefficients);

// Assembles the matrix of one solve from the loop coefficients of the segments.
void assembleGridMatrixFrom(const GridModel& model, const std::vector<float>& coefficients,
                            GridSystem& system);

// Assembles the matrix of one solve with the linearization flows Qlin(1..N).
void assembleGridMatrix(const GridModel& model, const std::vector<float>& Qlin, GridSystem& system);

enum class GridSolveOutcome {
    Solved,     // the right-hand side holds the flows
    ZeroPivot,  // a pivot came out exactly 0
    Overflow,   // a value left the range of single precision
};

// One elimination of a GridSystem in place.
class GridLinearSolver {
  public:
    virtual ~GridLinearSolver() = default;
    virtual GridSolveOutcome solve(GridSystem& system) = 0;
};

// The elimination on the entries that the network can make non-zero. The pattern of every
// step is found once from the model's equations; the numbers are checked as they go, so an
// entry that happens to be exactly 0 is skipped as the dense elimination skips it. The solver
// works on its own copy of the matrix, stored column by column, so that one pivot step updates
// many rows with each vector instruction; the system is left holding the identity, as the
// dense elimination leaves it.
class GridSparseSolver final : public GridLinearSolver {
  public:
    explicit GridSparseSolver(const GridModel& model);
    GridSparseSolver(const GridModel& model, GridSweepLevel level);
    GridSparseSolver(const GridSparseSolver&) = delete;
    GridSparseSolver& operator=(const GridSparseSolver&) = delete;
    GridSolveOutcome solve(GridSystem& system) override;

    // Multiply-subtract pairs of one elimination, counted on the pattern (right-hand side
    // included).
    std::int64_t patternOperations() const { return operations_; }

  private:
    // Rows [begin, end) of the work matrix that one sweep covers: whole vectors, padded into
    // the rows of zeros above and below the matrix.
    struct Range {
        int begin = 0;
        int end = 0;
    };
    // A step whose pivot row holds one entry besides the pivot, in the next column.
    // Consecutive such steps (the head equations of a line, the loops of lines without open
    // heads) form a chain: each other row runs through all its steps with the carry (its entry
    // in the current column) kept in a register, many rows side by side.
    struct Chain {
        int first = 0;  // first and last pivot of the chain
        int last = 0;
        Range below;  // the rows before the chain's own pivot rows
        Range above;  // the rows after them
    };
    struct Step {
        int chain = -1;  // the chain this step begins, or −1
        // The columns right of the pivot where the pivot row can be non-zero, as distances
        // from the pivot column, in offsets_.
        std::uint32_t offsetsBegin = 0;
        std::uint32_t offsetsEnd = 0;
        // The vectors of rows that can hold a multiplier in this step, in blocks_.
        std::uint32_t blocksBegin = 0;
        std::uint32_t blocksEnd = 0;
    };

    float& entry(int row, int column) { return work_[column * stride_ + kPad + row]; }
    float* column(int column) { return work_ + column * stride_ + kPad; }
    float& rhs(int row) { return work_[kPad + row]; }
    struct Analysis;
    // The phases of construction: the work matrix, then the pattern's analysis.
    void allocateWork();
    void recordSlots(const Analysis& analysis);
    void planSteps(Analysis& analysis);
    void planChains(const Analysis& analysis);
    Range padded(int lo, int hi) const;
    // Divides pivot row i by its pivot: the entries at the given distances right of the pivot.
    GridSolveOutcome normalize(int i, const int* offsets, int count);
    GridSolveOutcome runChain(const Chain& chain);
    GridSolveOutcome eliminate();

    static constexpr int kPad = 16;  // rows of zeros above and below, at least one vector
    static_assert(kPad >= kWidestSweepLanes, "a sweep's vector may reach into the padding");
    int N_ = 0;
    long stride_ = 0;  // floats between columns
    GridSweepKernels kernels_;
    std::vector<float> workStore_;
    // In workStore_ from a cache line: column 0 the right-hand side, columns 1..N the matrix,
    // each column rows −kPad .. N + kPad.
    float* work_ = nullptr;
    std::size_t workSize_ = 0;
    bool workClean_ = true;    // every entry of work_ is 0
    std::vector<Step> steps_;  // 1..N
    std::vector<int> blocks_;  // first row of each vector a step reduces
    std::vector<int> offsets_;
    std::vector<int> rowBlocks_;   // 0, lanes, 2 × lanes, …: the vectors of consecutive rows
    std::vector<int> chainStart_;  // for a chain's pivot row, the first chain step reducing it
    std::vector<Chain> chains_;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> slots_;  // (row, column) of each term
    std::vector<float> pivotRow_;              // the pivot row of a step, after division
    std::vector<float> pivotNext_, pivotRhs_;  // per chain step: its pivot row after division
    std::int64_t operations_ = 0;
};

}  // namespace floquist::grid
