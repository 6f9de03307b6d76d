#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tree/TreeData.h"

namespace floquist::tree {

// A design in the design state with some fields typed in.
inline TreeFields treeDesign(UnitSystem units,
                             std::initializer_list<std::pair<const char*, const char*>> typed,
                             bool headsMode = false) {
    TreeFields fields = designTreeFields(units);
    fields.headsMode = headsMode;
    for (const auto& [name, text] : typed) {
        fields.set(name, text);
    }
    return fields;
}

// Field texts typed in, by control name.
using TypedFields = std::vector<std::pair<const char*, const char*>>;

// The worked example as typed in # Heads-Pres. mode: K 5.6 at 7 psi, 10 × 12 ft spacing, three
// 1-in. pipes on the long side, a 2-in. cross main of four segments and 100 ft of 2-1/2-in.
// feed main; two full lines of three heads. Density and area are left to Convert.
inline TypedFields workedExampleTexts() {
    return {{"Heads", "6"},
            {"MEHP", "7"},
            {"Kfactor", "5.6"},
            {"HdSp", "10"},
            {"LineSp", "12"},
            {"txtLongBranchDia(0)", "1.049"},
            {"txtLongBranchDia(1)", "1.049"},
            {"txtLongBranchDia(2)", "1.049"},
            {"txtCrossDia(0)", "2.067"},
            {"txtCrossNo(0)", "4"},
            {"txtFeedDia(0)", "2.469"},
            {"txtFeedLength(0)", "100"},
            {"HL", "3"},
            {"FL", "2"},
            {"OH", "0"}};
}

// The fields after a command's writes.
inline TreeFields afterCommand(TreeFields fields, const TreeCommandResult& result) {
    applyWrites(result, fields);
    return fields;
}

}  // namespace floquist::tree
