/*
 * Checks that the sparse grid solver reproduces the dense Gauss-Jordan reference bit for bit. Each
 * comparison assembles the same model matrix into two systems and solves one with each solver. It
 * then compares the outcome, the solution left in the right-hand side, and the reduced matrix,
 * which must be the identity. Next it reassembles the reduced sparse system and solves again with
 * the same solver object. The solver tests run at each sweep instruction level, skipping those the
 * processor lacks. Other tests cover the zero-pivot and overflow outcomes and whole demand
 * calculations run with the reference and the default solvers.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "grid/GridModel.h"
#include "grid/GridSolver.h"
#include "grid/tests/GridTestSupport.h"

namespace floquist::grid {

// Gives the readable names used as test-name suffixes and in skip messages. A value outside the
// three cases falls through to "unknown".
std::string levelName(GridSweepLevel level) {
    switch (level) {
    case GridSweepLevel::Portable: return "portable";
    case GridSweepLevel::Avx2: return "AVX2";
    case GridSweepLevel::Avx512: return "AVX512";
    }
    return "unknown";
}

// Names an instruction set in the test list and in failures.
void PrintTo(GridSweepLevel level, std::ostream* out) {
    *out << levelName(level);
}

namespace {

using test_support::DenseReferenceSolver;
using test_support::generateDesign;

// Comparing bit patterns rather than values makes -0 differ from +0 and lets identical NaNs match,
// so results must agree exactly.
std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// An exact zero of either sign is the same entry: skipping a zero leaves its sign unset.
bool sameEntry(float a, float b) {
    return (a == 0 && b == 0) || bitsOf(a) == bitsOf(b);
}

// Dereferences the parsed design without checking it. A failed design check is recorded as a
// non-fatal failure, and the model is still built.
GridModel modelOf(const test_support::GeneratedDesign& g) {
    GridDesign design = *readGridDesign(g.fields).design;
    const GridCheckOutcome checked = checkGridDesign(g.units, design);
    EXPECT_TRUE(checked.passed) << checked.message;
    return buildGridModel(g.units, design);
}

// Linearization flows as the passes produce them: spread over many magnitudes and signs.
std::vector<float> randomFlows(int N, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> exponent(-3, 3);
    // Index 0 is unused because flows are numbered from 1. It keeps the value 1.0.
    std::vector<float> q(N + 1, 1.0f);
    for (int n = 1; n <= N; ++n) {
        // Magnitudes range from 10^-3 up to 10^3, with the sign taken from the low bit of the next
        // draw.
        q[n] = std::pow(10.0f, exponent(rng)) * (rng() % 2 ? 1.0f : -1.0f);
    }
    return q;
}

void expectSameSolve(const GridModel& m, const std::vector<float>& Qlin,
                     const std::vector<float>* rhs = nullptr,
                     GridSweepLevel level = bestGridSweepLevel()) {
    SCOPED_TRACE("sweep level " + std::to_string(static_cast<int>(level)));
    GridSystem dense(m.N);
    GridSystem sparse(m.N);
    // Both systems receive the identical assembly and right-hand side, so any difference comes
    // from the solvers alone.
    for (GridSystem* s : {&dense, &sparse}) {
        assembleGridMatrix(m, Qlin, *s);
        s->rhs() = rhs != nullptr ? *rhs : m.startRhs;
    }
    DenseReferenceSolver reference;
    GridSparseSolver solver(m, level);
    const GridSolveOutcome expected = reference.solve(dense);
    // The outcome must match before anything else is compared. A mismatch ends the check.
    ASSERT_EQ(solver.solve(sparse), expected);
    for (int n = 1; n <= m.N; ++n) {
        // The solution is left in the right-hand side, so its bits are compared even when the
        // outcome is a failure.
        ASSERT_EQ(bitsOf(sparse.rhs()[n]), bitsOf(dense.rhs()[n])) << "flow " << n;
    }
    // After a failed solve the matrices may be partly reduced, so only the outcome and the
    // right-hand side are compared.
    if (expected != GridSolveOutcome::Solved) {
        return;
    }
    for (int v = 1; v <= m.N; ++v) {
        for (int n = 1; n <= m.N; ++n) {
            ASSERT_TRUE(sameEntry(sparse.at(v, n), dense.at(v, n))) << v << ", " << n;
            // The reference must have reduced its matrix to the identity. sameEntry lets a -0
            // stand for an off-diagonal 0.
            ASSERT_TRUE(sameEntry(dense.at(v, n), v == n ? 1.0f : 0.0f)) << v << ", " << n;
        }
    }
    // The next assembly on the reduced system is the same as on a fresh one, and the same
    // solver solves it again to the same bits: it leaves nothing behind.
    GridSystem fresh(m.N);
    assembleGridMatrix(m, Qlin, fresh);
    // Reassembling over the reduced matrix must overwrite every entry, giving exactly the bits of
    // a fresh system.
    assembleGridMatrix(m, Qlin, sparse);
    for (int v = 1; v <= m.N; ++v) {
        for (int n = 1; n <= m.N; ++n) {
            ASSERT_EQ(bitsOf(sparse.at(v, n)), bitsOf(fresh.at(v, n)));
        }
    }
    sparse.rhs() = rhs != nullptr ? *rhs : m.startRhs;
    // The same solver object is reused, so any state it kept from the first solve would show up
    // here as different bits.
    ASSERT_EQ(solver.solve(sparse), expected);
    for (int n = 1; n <= m.N; ++n) {
        ASSERT_EQ(bitsOf(sparse.rhs()[n]), bitsOf(dense.rhs()[n])) << "second solve, flow " << n;
    }
}

// Each instruction set of the sweeps in turn; one the processor lacks is skipped, and says so.
class GridSparseSolverAtLevel : public ::testing::TestWithParam<GridSweepLevel> {
protected:
    // Skipping in SetUp stops the test body for that level and reports it as skipped instead of
    // passed.
    void SetUp() override {
        if (!gridSweepLevelAvailable(GetParam())) {
            GTEST_SKIP() << "this processor lacks the " << levelName(GetParam())
                         << " instructions";
        }
    }
};

TEST_P(GridSparseSolverAtLevel, GivesTheReferenceBitsOnGeneratedDesigns) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("design " + std::to_string(seed));
        const GridModel m = modelOf(generateDesign(seed));
        // Each of the 150 designs is solved twice: once with unit linearization flows and once
        // with the random spread of flows.
        expectSameSolve(m, std::vector<float>(m.N + 1, 1.0f), nullptr, GetParam());
        expectSameSolve(m, randomFlows(m.N, seed), nullptr, GetParam());
    }
}

TEST_P(GridSparseSolverAtLevel, GivesTheReferenceBitsOnTheLargestGrid) {
    const GridModel m = modelOf({UnitSystem::English, test_support::largestDesign(15)});
    // The largest design gives 218 unknowns, the size the support header gives for it.
    ASSERT_EQ(m.N, 218);
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        expectSameSolve(m, randomFlows(m.N, seed), nullptr, GetParam());
    }
}

// Three instantiations, one per sweep level, named by levelName so that failures show the
// instruction set.
INSTANTIATE_TEST_SUITE_P(InstructionSets, GridSparseSolverAtLevel,
                         ::testing::Values(GridSweepLevel::Portable, GridSweepLevel::Avx2,
                                           GridSweepLevel::Avx512),
                         [](const ::testing::TestParamInfo<GridSweepLevel>& param) {
                             return levelName(param.param);
                         });

TEST(GridSparseSolver, ReportsAZeroPivotAsTheReferenceDoes) {
    const GridModel m = modelOf({UnitSystem::English, test_support::smallDesign()});
    // Without flow in any segment every loop coefficient is 0, and so is the first loop pivot.
    expectSameSolve(m, std::vector<float>(m.N + 1, 0.0f));
    GridSystem system(m.N);
    assembleGridMatrix(m, std::vector<float>(m.N + 1, 0.0f), system);
    system.rhs() = m.startRhs;
    // Constructed without a level, so the solver uses its default.
    EXPECT_EQ(GridSparseSolver(m).solve(system), GridSolveOutcome::ZeroPivot);
}

TEST(GridSparseSolver, ReportsOverflowAsTheReferenceDoes) {
    const GridModel m = modelOf({UnitSystem::English, test_support::smallDesign()});
    const std::vector<float> Qlin(m.N + 1, 1.0f);
    std::vector<float> huge(m.N + 1, 0.0f);
    for (int n = 1; n <= m.N; ++n) {
        // Alternating values of ±3e38 sit near the float maximum of about 3.4e38, so the
        // elimination's sums cannot stay finite and the reference reports Overflow.
        huge[n] = n % 2 ? 3e38f : -3e38f;
    }
    expectSameSolve(m, Qlin, &huge);
    GridSystem system(m.N);
    assembleGridMatrix(m, Qlin, system);
    system.rhs() = huge;
    EXPECT_EQ(GridSparseSolver(m).solve(system), GridSolveOutcome::Overflow);
}

// Whole calculations, every pass, restart and output: the same texts and the same bits.
void expectSameCalculation(UnitSystem units, const GridFieldTexts& fields) {
    const GridDemandResult expected =
        runGridDemand(units, fields, test_support::referenceOptions(false));
    GridDemandOptions options;
    options.balanceCheck = false;
    const GridDemandResult actual = runGridDemand(units, fields, options);
    ASSERT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.messages, expected.messages);
    EXPECT_EQ(actual.changed, expected.changed);
    EXPECT_EQ(actual.solves, expected.solves);
    ASSERT_EQ(actual.segments.size(), expected.segments.size());
    for (std::size_t n = 0; n < actual.segments.size(); ++n) {
        const GridSegmentResult& a = actual.segments[n];
        const GridSegmentResult& e = expected.segments[n];
        EXPECT_EQ(a.label, e.label);
        // Loops over pointers to the five float members so that each is compared bit for bit under
        // the segment's label.
        for (auto member :
             {&GridSegmentResult::flow, &GridSegmentResult::velocity, &GridSegmentResult::loss,
              &GridSegmentResult::pressure, &GridSegmentResult::headFlow}) {
            ASSERT_EQ(bitsOf(a.*member), bitsOf(e.*member)) << a.label;
        }
    }
    ASSERT_EQ(actual.matrix.size(), expected.matrix.size());
    for (std::size_t v = 0; v < actual.matrix.size(); ++v) {
        for (std::size_t n = 0; n < actual.matrix[v].size(); ++n) {
            // Matrix entries use sameEntry because an entry the elimination skips may hold either
            // sign of zero.
            ASSERT_TRUE(sameEntry(actual.matrix[v][n], expected.matrix[v][n]));
        }
    }
}

TEST(GridSparseSolver, GivesTheReferenceCalculationOnGeneratedDesigns) {
    for (std::uint32_t seed = 1000; seed < 1016; ++seed) {
        SCOPED_TRACE("design " + std::to_string(seed));
        const test_support::GeneratedDesign g = generateDesign(seed);
        expectSameCalculation(g.units, g.fields);
    }
}

TEST(GridSparseSolver, GivesTheReferenceCalculationOnTheLargestGrid) {
    expectSameCalculation(UnitSystem::English, test_support::largestDesign(15));
}

}  // namespace
}  // namespace floquist::grid
