/*
 * Picks a pressure display pattern: English gets two decimals, any other system three.
 */
#include "core/DisplayRules.h"

namespace floquist {

std::string_view pressurePattern(UnitSystem units) {
    return units == UnitSystem::English ? "###0.00" : "###0.000";
}

}  // namespace floquist
