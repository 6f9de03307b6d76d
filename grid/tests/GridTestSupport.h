/*
 * Provides the shared test fixtures for the grid solver tests. It supplies a dense Gauss-Jordan
 * solver that acts as the bit-level reference for the sparse solver, and demand options that
 * install it. It also supplies field-text builders for a fixed largest design and a small design,
 * and a seeded generator of random designs. The generator starts from the largest design and
 * redraws sizes, spacings, diameters and feed rows. It keeps open heads within 100 and branch
 * lines above the feed, so the design is meant to pass the checks.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>

#include "grid/GridDemand.h"
#include "grid/GridDemandEngine.h"
#include "grid/GridFields.h"
#include "grid/GridSolver.h"

namespace floquist::grid::test_support {

// The literal elimination: Gauss-Jordan on the whole dense matrix, without pivoting, every
// element of the pivot row divided, every element of each other row with a non-zero in the
// pivot column reduced. The reference for the sparse solver.
class DenseReferenceSolver final : public GridLinearSolver {
  public:
    // Indices run from 1 to N, as they do in GridSystem. The solution replaces the right-hand side
    // in place.
    GridSolveOutcome solve(GridSystem& system) override {
        const int N = system.size();
        std::vector<float>& b = system.rhs();
        for (int i = 1; i <= N; ++i) {
            const float pivot = system.at(i, i);
            // A zero pivot is tested first. A NaN pivot is not equal to 0, so it fails the finite
            // test and reports Overflow.
            if (pivot == 0) {
                return GridSolveOutcome::ZeroPivot;
            }
            if (!std::isfinite(pivot)) {
                return GridSolveOutcome::Overflow;
            }
            // A pivot of exactly 1 skips the division. x / 1 is x anyway, so the bits are
            // unchanged.
            if (pivot != 1) {
                for (int j = 1; j <= N; ++j) {
                    system.at(i, j) = system.at(i, j) / pivot;
                }
                b[i] = b[i] / pivot;
            }
            for (int m = 1; m <= N; ++m) {
                const float f = system.at(m, i);
                // Rows with a zero in the pivot column are left untouched, so their zeros keep
                // whatever sign they had.
                if (m == i || f == 0) {
                    continue;
                }
                for (int j = 1; j <= N; ++j) {
                    // Uses the already normalized pivot row, so column i of row m becomes f - f x
                    // 1 = 0.
                    system.at(m, j) = system.at(m, j) - f * system.at(i, j);
                }
                b[m] = b[m] - f * b[i];
            }
        }
        // Overflow in the solution itself is only seen after the whole elimination has finished.
        for (int i = 1; i <= N; ++i) {
            if (!std::isfinite(b[i])) {
                return GridSolveOutcome::Overflow;
            }
        }
        return GridSolveOutcome::Solved;
    }
};

inline GridDemandOptions referenceOptions(bool balance = false) {
    GridDemandOptions options;
    // The factory ignores the model and returns a new reference solver for each request.
    options.solver = [](const GridModel&) { return std::make_unique<DenseReferenceSolver>(); };
    options.balanceCheck = balance;
    return options;
}

// A record with the given texts, the other fields at their design texts.
inline GridFieldTexts withTexts(std::initializer_list<std::pair<GridField, std::string>> texts,
                                GridFieldTexts fields = designGridFields()) {
    // A field given twice takes its last text.
    for (const auto& [field, text] : texts) {
        fields[field] = text;
    }
    return fields;
}

// The largest grid the checks allow (218 segments), as an English window shows it after
// opening the reference grid file: 40 lines of 40 heads, 10,000 sq. ft. at 0.16, K 5.6.
inline GridFieldTexts largestDesign(int iterations) {
    GridFieldTexts f = withTexts({
        {GridField::DenArea, "1"},    {GridField::HeadsMEHP, "0"},
        {GridField::Den, "0.16"},     {GridField::Area, "10000"},
        {GridField::Heads, "100"},    {GridField::MEHP, "8.16"},
        {GridField::Kfactor, "5.6"},  {GridField::BL, "40"},
        {GridField::HBL, "40"},       {GridField::HdSp, "10.00"},
        {GridField::LineSp, "10.00"}, {GridField::BLDia, "2.157"},
        {GridField::NMDia, "6.357"},  {GridField::FMDia, "4.260"},
        {GridField::NipDia, "0.000"}, {GridField::NipLength, "0.00"},
        {GridField::Location, "8"},   {GridField::Elev, "15.00"},
        {GridField::Slope, "0.0"},    {GridField::SlopeDirection, "0"},
        {GridField::Outrigger, "1"},  {GridField::Cfactor, "120"},
        {GridField::Thresh, "0"},     {GridField::FL, "5"},
        {GridField::HL, "20"},        {GridField::OH, "0"},
        {GridField::Skew, "1"},       {GridField::Table, "0"},
        {GridField::Option1, "1"},    {GridField::DataIn, "0"},
        {GridField::DataOut, "0"},    {GridField::Factor, "20"},
        {GridField::IITER, "3"},      {GridField::FITER, "4"},
    });
    // Only the first two feed rows are used: 500 at 8.249 and then 80 at 6.357. The other three
    // rows are zero.
    const char* dia[5] = {"8.249", "6.357", "0", "0", "0"};
    const char* length[5] = {"500.00", "80.00", "0", "0", "0"};
    for (int i = 0; i < 5; ++i) {
        f[feedDia(i)] = dia[i];
        f[feedLength(i)] = length[i];
    }
    // The iteration count is the only variable part of the largest design.
    f[GridField::Iterations] = std::to_string(iterations);
    return f;
}

// A small English design: 12 lines of 10 heads, 8 open heads (two full lines of 3, an odd
// line of 2), fed at line 2.
inline GridFieldTexts smallDesign() {
    // Starts from the largest design, so every field not set here keeps its text.
    GridFieldTexts f = largestDesign(15);
    f[GridField::BL] = "12";
    f[GridField::HBL] = "10";
    f[GridField::Den] = "0.2";
    f[GridField::Area] = "960";
    f[GridField::Heads] = "8";
    f[GridField::MEHP] = "14.69";
    f[GridField::HdSp] = "12";
    f[GridField::LineSp] = "10";
    f[GridField::BLDia] = "1.38";
    f[GridField::NMDia] = "3.068";
    f[GridField::FMDia] = "2.469";
    f[GridField::Location] = "2";
    f[GridField::FL] = "2";
    f[GridField::HL] = "3";
    f[GridField::OH] = "2";
    f[GridField::Skew] = "1";
    f[GridField::FeedDia0] = "4.026";
    f[GridField::FeedLength0] = "100";
    // Clears the second feed row that the largest design fills, leaving a single 100-unit feed.
    f[GridField::FeedDia1] = "0";
    f[GridField::FeedLength1] = "0";
    return f;
}

// A short decimal text of a generated value.
inline std::string plain(double value) {
    char text[32];
    // Three decimals, so 2.5 becomes "2.500". The values generated are far too small to fill 32
    // characters.
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// A valid design drawn at random: any size up to the largest, either unit system, with or
// without odd line, skew, riser nipples, slope and feed rows.
struct GeneratedDesign {
    UnitSystem units = UnitSystem::English;
    GridFieldTexts fields;
};

inline GeneratedDesign generateDesign(std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const auto uniform = [&rng](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng);
    };
    GeneratedDesign g;
    // One draw in four gives an International design.
    g.units = pick(0, 3) == 0 ? UnitSystem::International : UnitSystem::English;
    const bool metric = g.units == UnitSystem::International;
    GridFieldTexts f = largestDesign(pick(1, 20));
    const int HBL = pick(2, 40);
    const int HL = pick(1, HBL);
    // The count of full lines is capped by 38 and by 100 / HL. For example, HL = 7 allows at most
    // 14 lines.
    int FL = pick(1, std::min(38, 100 / HL));
    // The odd line holds 1 to HL - 1 heads and exists only when a line has more than one head.
    const int OH = HL > 1 && pick(0, 1) == 1 ? pick(1, HL - 1) : 0;
    // Trims full lines until the heads fit within 100. For example, HL = 7, FL = 14 and OH = 3
    // gives 101, so FL becomes 13 and the heads total 94.
    while (FL * HL + OH > 100) {
        --FL;
    }
    if (FL < 1) {
        FL = 1;
    }
    const int heads = FL * HL + OH;
    const int w = OH > 0 ? 1 : 0;
    // Leaves at least one line beyond the open lines and the odd line. Because FL is at most 38
    // and w at most 1, the lower bound never exceeds 40.
    const int BL = pick(FL + w + 1, 40);
    // Half the closed heads on a line bound the skew. For example, HBL = 10 and HL = 3 allow skew
    // from -3 to 3.
    const int spread = (HBL - HL) / 2;
    const double hdSp = metric ? uniform(2.5, 3.0) : uniform(8, 10);
    const double lineSp = metric ? uniform(2.5, 3.0) : uniform(8, 10);
    const double k = metric ? uniform(57, 115) : uniform(4, 8);
    const double mehp = metric ? uniform(0.5, 3.5) : uniform(7, 50);
    // Density is one head's flow at MEHP over its spacing area. For example, K 5.6 at 16 gives
    // 22.4, which over 10 x 10 is 0.224.
    const double den = k * std::sqrt(mehp) / (hdSp * lineSp);
    const auto text = [](double v) { return plain(v); };
    f[GridField::HeadsMEHP] = "1";
    f[GridField::DenArea] = "0";
    f[GridField::Heads] = std::to_string(heads);
    f[GridField::MEHP] = text(mehp);
    f[GridField::Den] = text(den);
    f[GridField::Area] = text(hdSp * lineSp * heads);
    f[GridField::Kfactor] = text(k);
    f[GridField::BL] = std::to_string(BL);
    f[GridField::HBL] = std::to_string(HBL);
    f[GridField::HdSp] = text(hdSp);
    f[GridField::LineSp] = text(lineSp);
    // The inch ranges below are multiplied by 25.4 to give millimetres for International designs.
    const double scale = metric ? 25.4 : 1;
    f[GridField::BLDia] = text(scale * uniform(1.0, 2.6));
    f[GridField::NMDia] = text(scale * uniform(2.5, 8));
    f[GridField::FMDia] = text(scale * uniform(2, 6));
    const bool nipple = pick(0, 2) == 0;
    f[GridField::NipDia] = nipple ? text(scale * uniform(0.75, 1.25)) : "0";
    f[GridField::NipLength] = nipple ? text(uniform(0.5, 2)) : "0";
    f[GridField::Outrigger] = pick(0, 1) == 1 ? "1" : "0";
    // Places the feed so that the open lines and the odd line fit after it, between 1 and BL - FL
    // - w.
    f[GridField::Location] = std::to_string(pick(1, BL - FL - w));
    f[GridField::Elev] = text(uniform(0, 30));
    f[GridField::Slope] = pick(0, 2) == 0 ? text(uniform(0, 30)) : "0";
    f[GridField::SlopeDirection] = pick(0, 1) == 1 ? "1" : "0";
    f[GridField::Cfactor] = std::to_string(pick(100, 150));
    f[GridField::FL] = std::to_string(FL);
    f[GridField::HL] = std::to_string(HL);
    f[GridField::OH] = std::to_string(OH);
    f[GridField::Skew] = std::to_string(pick(-spread, spread));
    for (int i = 0; i < 5; ++i) {
        // Each row draws its own 0 to 3, so rows 3 and 4 are never used. Each of rows 0 to 2 is
        // used independently.
        const bool used = i < pick(0, 3);
        f[feedDia(i)] = used ? text(scale * uniform(4, 10)) : "0";
        f[feedLength(i)] = used ? text(uniform(10, 300)) : "0";
    }
    g.fields = f;
    return g;
}

}  // namespace floquist::grid::test_support
