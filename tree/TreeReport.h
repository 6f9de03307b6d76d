#pragma once

#include <string>
#include <string_view>

#include "core/ReportDocument.h"
#include "tree/TreeFieldTexts.h"

// The printed report of the tree calculator: design data, tree data, branch line, cross main
// and feed main pipes, pipe data, demand area, demand and loss detail, as the fields hold
// them (nothing is recalculated).

namespace floquist::tree {

inline constexpr std::string_view kTreeReportTitle = "FLOQUIST - TREE CALCULATOR RESULTS";

// `fileTitle` is the name (without folder) of the file last opened or saved, or empty.
// `balanceText`, the exact balance check of the last Calc&Dem (empty: none), ends the report.
ReportDocument buildTreeReport(const TreeFields& fields, std::string_view fileTitle,
                               std::string_view balanceText = {});

}  // namespace floquist::tree
