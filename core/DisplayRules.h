#pragma once

#include <string_view>

#include "core/Units.h"

// Display rules that every window, report and command line shares. No Qt.

namespace floquist {

// The display rule of a pressure: psi to two decimals, bar to three ("###0.00" | "###0.000").
std::string_view pressurePattern(UnitSystem units);

}  // namespace floquist
