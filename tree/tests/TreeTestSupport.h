#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tree/TreeData.h"

namespace floquist::tree {

// Field texts typed in, by field.
using TypedFields = std::vector<std::pair<TreeField, const char*>>;

// A design in the design state with some fields typed in.
inline TreeFields treeDesign(UnitSystem units, const TypedFields& typed,
                             bool headsMode = false) {
    TreeFields fields = designTreeFields(units);
    fields.headsMode = headsMode;
    for (const auto& [name, text] : typed) {
        fields.set(name, text);
    }
    return fields;
}


// The worked example as typed in # Heads-Pres. mode: K 5.6 at 7 psi, 10 × 12 ft spacing, three
// 1-in. pipes on the long side, a 2-in. cross main of four segments and 100 ft of 2-1/2-in.
// feed main; two full lines of three heads. Density and area are left to Convert.
inline TypedFields workedExampleTexts() {
    return {{TreeField::Heads, "6"},
            {TreeField::MEHP, "7"},
            {TreeField::Kfactor, "5.6"},
            {TreeField::HdSp, "10"},
            {TreeField::LineSp, "12"},
            {treeCell(TreeColumn::LongBranchDia, 0), "1.049"},
            {treeCell(TreeColumn::LongBranchDia, 1), "1.049"},
            {treeCell(TreeColumn::LongBranchDia, 2), "1.049"},
            {treeCell(TreeColumn::CrossDia, 0), "2.067"},
            {treeCell(TreeColumn::CrossNo, 0), "4"},
            {treeCell(TreeColumn::FeedDia, 0), "2.469"},
            {treeCell(TreeColumn::FeedLength, 0), "100"},
            {TreeField::HL, "3"},
            {TreeField::FL, "2"},
            {TreeField::OH, "0"}};
}

// A design with every part a walk meets: density and area, a short side flowing one head, an
// odd line of three heads, a riser nipple, two cross main sizes, two feed main rows and an
// elevation, English.
inline TypedFields shortSideDesignTexts() {
    return {{TreeField::Den, "0.2"},
            {TreeField::Area, "1500"},
            {TreeField::Heads, "13"},
            {TreeField::MEHP, "18.37"},
            {TreeField::Kfactor, "5.6"},
            {TreeField::HdSp, "10"},
            {TreeField::LineSp, "12"},
            {TreeField::NipDia, "1.049"},
            {TreeField::NipLength, "1"},
            {TreeField::Elev, "20"},
            {treeCell(TreeColumn::LongBranchDia, 0), "1.049"},
            {treeCell(TreeColumn::LongBranchDia, 1), "1.38"},
            {treeCell(TreeColumn::LongBranchDia, 2), "1.38"},
            {treeCell(TreeColumn::LongBranchDia, 3), "1.61"},
            {treeCell(TreeColumn::ShortBranchDia, 0), "1.38"},
            {treeCell(TreeColumn::ShortBranchDia, 1), "1.61"},
            {treeCell(TreeColumn::CrossDia, 0), "2.067"},
            {treeCell(TreeColumn::CrossNo, 0), "3"},
            {treeCell(TreeColumn::CrossDia, 1), "2.469"},
            {treeCell(TreeColumn::CrossNo, 1), "3"},
            {treeCell(TreeColumn::FeedDia, 0), "4.026"},
            {treeCell(TreeColumn::FeedLength, 0), "200"},
            {treeCell(TreeColumn::FeedDia, 1), "3.068"},
            {treeCell(TreeColumn::FeedLength, 1), "50"},
            {TreeField::HL, "5"},
            {TreeField::FL, "2"},
            {TreeField::OH, "3"}};
}

// The fields after a command's writes.
inline TreeFields afterCommand(TreeFields fields, const TreeCommandResult& result) {
    applyWrites(result, fields);
    return fields;
}

}  // namespace floquist::tree
