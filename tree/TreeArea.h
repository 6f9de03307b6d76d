#pragma once

#include "tree/TreeData.h"

// Calc&Area: lays the demand area over the branch lines. From the design data it fills in the
// missing design pair, then decides how many heads flow on each full branch line (`HL`), how
// many lines flow completely (`FL`) and how many heads flow on the one partly flowing line
// (`OH`).

namespace floquist::tree {

// The first failing check ends the command with its message and the fields as they were,
// except that "Enter Branch Line Data" comes after the design pair has been written.
TreeCommandResult calculateArea(const TreeFields& fields);

}  // namespace floquist::tree
