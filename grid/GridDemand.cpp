#include "grid/GridDemand.h"

namespace floquist::grid {

GridDemandResult runGridDemand(UnitSystem, const GridFieldTexts&) {
    GridDemandResult result;
    result.status = GridDemandStatus::Refused;
    result.messages.push_back("The demand calculation is not available in this version.");
    return result;
}

}  // namespace floquist::grid
