#pragma once

#include <QString>

#include "core/Units.h"

namespace floquist {

class Program;

// Sets the unit captions of a window ("Supply", "Demand", "MDemand", "Friction", "Discharge",
// "Gradient", "MPump", "TreeCalc", "GridCalc", "Head") for a unit system. Controls a window
// does not have are skipped.
void applyUnitCaptions(Program& program, const QString& windowName, UnitSystem units);

// One caption of the table, or an empty text when the table has no such row.
QString unitCaption(const QString& windowName, const QString& controlName, UnitSystem units);

}  // namespace floquist
