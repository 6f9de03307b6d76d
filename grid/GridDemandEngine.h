#pragma once

#include <functional>
#include <memory>

#include "grid/GridDemand.h"
#include "grid/GridSolver.h"

// Calc&Dem with a chosen elimination: the program uses the sparse solver; tests and the
// benchmark run the same calculation on the literal dense elimination to compare.

namespace floquist::grid {

using GridSolverFactory = std::function<std::unique_ptr<GridLinearSolver>(const GridModel&)>;

struct GridDemandOptions {
    GridSolverFactory solver;  // empty: GridSparseSolver
    bool balanceCheck = true;  // solve the network exactly after a completed calculation
};

GridDemandResult runGridDemand(UnitSystem units, const GridFieldTexts& fields,
                               const GridDemandOptions& options);

}  // namespace floquist::grid
