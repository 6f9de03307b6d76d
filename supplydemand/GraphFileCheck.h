#pragma once

#include <vector>

#include "core/FieldRule.h"
#include "core/Units.h"
#include "graph/GraphFile.h"

// The checks a graph file's values get after it is read: the same checks as the values would
// get if the user typed them into the Supply, Demand and MDemand windows (each field's range
// as it is left) and closed those windows (the Close checks, such as "Pressure must be
// greater than Elevation pressure"). The windows open the file all the same so that the user
// can mend it; `floquist graph` refuses it.

namespace floquist::data {

// Every value of `data` that its window would refuse, in the windows' order (Supply, Demand,
// MDemand) and each window's field order. `data` holds the numbers in `units`, formatted as
// the fields show them. Each window's Close contributes its first failure, as Close itself
// stops at the first, unless that field's range is already reported; the MDemand Close check
// is run row by row, so that every row below its elevation pressure is named.
std::vector<FileFieldProblem> graphFileProblems(const graph::GraphFileData& data, UnitSystem units);

}  // namespace floquist::data
