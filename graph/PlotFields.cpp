/*
 * Reads the number a plot uses from a field's text; text that does not parse reads as 0.
 */
#include "graph/PlotFields.h"

#include "core/NumberFormat.h"

namespace floquist::graph {

double plotFieldValue(std::string_view text) {
    return parseDisplayedNumber(text).value_or(0.0);
}

}  // namespace floquist::graph
