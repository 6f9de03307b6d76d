#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "grid/GridDemand.h"
#include "grid/GridDemandEngine.h"
#include "grid/GridSolver.h"

namespace floquist::grid::test_support {

// The literal elimination: Gauss-Jordan on the whole dense matrix, without pivoting, every
// element of the pivot row divided, every element of each other row with a non-zero in the
// pivot column reduced. The reference for the sparse solver.
class DenseReferenceSolver final : public GridLinearSolver {
  public:
    GridSolveOutcome solve(GridSystem& system) override {
        const int N = system.size();
        std::vector<float>& b = system.rhs();
        for (int i = 1; i <= N; ++i) {
            const float pivot = system.at(i, i);
            if (pivot == 0) {
                return GridSolveOutcome::ZeroPivot;
            }
            if (!std::isfinite(pivot)) {
                return GridSolveOutcome::Overflow;
            }
            if (pivot != 1) {
                for (int j = 1; j <= N; ++j) {
                    system.at(i, j) = system.at(i, j) / pivot;
                }
                b[i] = b[i] / pivot;
            }
            for (int m = 1; m <= N; ++m) {
                const float f = system.at(m, i);
                if (m == i || f == 0) {
                    continue;
                }
                for (int j = 1; j <= N; ++j) {
                    system.at(m, j) = system.at(m, j) - f * system.at(i, j);
                }
                b[m] = b[m] - f * b[i];
            }
        }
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
    options.solver = [](const GridModel&) { return std::make_unique<DenseReferenceSolver>(); };
    options.balanceCheck = balance;
    return options;
}

// The largest grid the checks allow (218 segments), as an English window shows it after
// opening the reference grid file: 40 lines of 40 heads, 10,000 sq. ft. at 0.16, K 5.6.
inline GridFieldTexts largestDesign(int iterations) {
    GridFieldTexts f = {
        {"DenArea", "1"},   {"HeadsMEHP", "0"}, {"Den", "0.16"},     {"Area", "10000"},
        {"Heads", "100"},   {"MEHP", "8.16"},   {"Kfactor", "5.6"},  {"BL", "40"},
        {"HBL", "40"},      {"HdSp", "10.00"},  {"LineSp", "10.00"}, {"BLDia", "2.157"},
        {"NMDia", "6.357"}, {"FMDia", "4.260"}, {"NipDia", "0.000"}, {"NipLength", "0.00"},
        {"Location", "8"},  {"Elev", "15.00"},  {"Slope", "0.0"},    {"SlopeDirection", "0"},
        {"Outrigger", "1"}, {"Cfactor", "120"}, {"Thresh", "0"},     {"FL", "5"},
        {"HL", "20"},       {"OH", "0"},        {"Skew", "1"},       {"Table", "0"},
        {"Option1", "1"},   {"DataIn", "0"},    {"DataOut", "0"},    {"Factor", "20"},
        {"IITER", "3"},     {"FITER", "4"},
    };
    const char* dia[5] = {"8.249", "6.357", "0", "0", "0"};
    const char* length[5] = {"500.00", "80.00", "0", "0", "0"};
    for (int i = 0; i < 5; ++i) {
        f["txtFeedDia(" + std::to_string(i) + ")"] = dia[i];
        f["txtFeedLength(" + std::to_string(i) + ")"] = length[i];
    }
    f["Iterations"] = std::to_string(iterations);
    return f;
}

// A small English design: 12 lines of 10 heads, 8 open heads (two full lines of 3, an odd
// line of 2), fed at line 2.
inline GridFieldTexts smallDesign() {
    GridFieldTexts f = largestDesign(15);
    f["BL"] = "12";
    f["HBL"] = "10";
    f["Den"] = "0.2";
    f["Area"] = "960";
    f["Heads"] = "8";
    f["MEHP"] = "14.69";
    f["HdSp"] = "12";
    f["LineSp"] = "10";
    f["BLDia"] = "1.38";
    f["NMDia"] = "3.068";
    f["FMDia"] = "2.469";
    f["Location"] = "2";
    f["FL"] = "2";
    f["HL"] = "3";
    f["OH"] = "2";
    f["Skew"] = "1";
    f["txtFeedDia(0)"] = "4.026";
    f["txtFeedLength(0)"] = "100";
    f["txtFeedDia(1)"] = "0";
    f["txtFeedLength(1)"] = "0";
    return f;
}

// A short decimal text of a generated value.
inline std::string plain(double value) {
    char text[32];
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
    g.units = pick(0, 3) == 0 ? UnitSystem::International : UnitSystem::English;
    const bool metric = g.units == UnitSystem::International;
    GridFieldTexts f = largestDesign(pick(1, 20));
    const int HBL = pick(2, 40);
    const int HL = pick(1, HBL);
    int FL = pick(1, std::min(38, 100 / HL));
    const int OH = HL > 1 && pick(0, 1) == 1 ? pick(1, HL - 1) : 0;
    while (FL * HL + OH > 100) {
        --FL;
    }
    if (FL < 1) {
        FL = 1;
    }
    const int heads = FL * HL + OH;
    const int w = OH > 0 ? 1 : 0;
    const int BL = pick(FL + w + 1, 40);
    const int spread = (HBL - HL) / 2;
    const double hdSp = metric ? uniform(2.5, 3.0) : uniform(8, 10);
    const double lineSp = metric ? uniform(2.5, 3.0) : uniform(8, 10);
    const double k = metric ? uniform(57, 115) : uniform(4, 8);
    const double mehp = metric ? uniform(0.5, 3.5) : uniform(7, 50);
    const double den = k * std::sqrt(mehp) / (hdSp * lineSp);
    const auto text = [](double v) { return plain(v); };
    f["HeadsMEHP"] = "1";
    f["DenArea"] = "0";
    f["Heads"] = std::to_string(heads);
    f["MEHP"] = text(mehp);
    f["Den"] = text(den);
    f["Area"] = text(hdSp * lineSp * heads);
    f["Kfactor"] = text(k);
    f["BL"] = std::to_string(BL);
    f["HBL"] = std::to_string(HBL);
    f["HdSp"] = text(hdSp);
    f["LineSp"] = text(lineSp);
    const double scale = metric ? 25.4 : 1;
    f["BLDia"] = text(scale * uniform(1.0, 2.6));
    f["NMDia"] = text(scale * uniform(2.5, 8));
    f["FMDia"] = text(scale * uniform(2, 6));
    const bool nipple = pick(0, 2) == 0;
    f["NipDia"] = nipple ? text(scale * uniform(0.75, 1.25)) : "0";
    f["NipLength"] = nipple ? text(uniform(0.5, 2)) : "0";
    f["Outrigger"] = pick(0, 1) == 1 ? "1" : "0";
    f["Location"] = std::to_string(pick(1, BL - FL - w));
    f["Elev"] = text(uniform(0, 30));
    f["Slope"] = pick(0, 2) == 0 ? text(uniform(0, 30)) : "0";
    f["SlopeDirection"] = pick(0, 1) == 1 ? "1" : "0";
    f["Cfactor"] = std::to_string(pick(100, 150));
    f["FL"] = std::to_string(FL);
    f["HL"] = std::to_string(HL);
    f["OH"] = std::to_string(OH);
    f["Skew"] = std::to_string(pick(-spread, spread));
    for (int i = 0; i < 5; ++i) {
        const bool used = i < pick(0, 3);
        f["txtFeedDia(" + std::to_string(i) + ")"] = used ? text(scale * uniform(4, 10)) : "0";
        f["txtFeedLength(" + std::to_string(i) + ")"] = used ? text(uniform(10, 300)) : "0";
    }
    g.fields = f;
    return g;
}

}  // namespace floquist::grid::test_support
