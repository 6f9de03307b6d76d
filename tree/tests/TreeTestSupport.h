#pragma once

#include <initializer_list>
#include <string>
#include <utility>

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

// The fields after a command's writes.
inline TreeFields afterCommand(TreeFields fields, const TreeCommandResult& result) {
    applyWrites(result, fields);
    return fields;
}

}  // namespace floquist::tree
