/*
 * Gives the names the program prints for unit systems and units, and converts stored values
 * between English and International units for the graph file and for the calculator files, each
 * through its own factor table. Both `convert` functions look up the factor for the quantity and
 * pass it to one shared helper. The helper leaves the value alone when the systems agree,
 * multiplies when going to International, and multiplies by the reciprocal when going back. The
 * remaining functions pick one of two header constants by system: water-column pressure,
 * supply-loss reference flow, hose presets and the graph's scale limits.
 */
#include "core/Units.h"

namespace floquist {

namespace {

// The two printed labels of one quantity, English first.
struct UnitNames {
    std::string_view english;
    std::string_view international;
};

// Every enumerator has its own case. The empty pair after the switch is reached only for a value
// outside the enumeration, and `unitName` then returns an empty name.
UnitNames namesOf(UnitQuantity quantity) {
    switch (quantity) {
        case UnitQuantity::Flow:
            return {"gpm", "lpm"};
        case UnitQuantity::Pressure:
            return {"psi", "bar"};
        case UnitQuantity::Length:
            return {"ft", "m"};
        case UnitQuantity::Diameter:
            return {"in", "mm"};
        case UnitQuantity::DesignDensity:
            return {"gpm/sq. ft.", "mm/sq. m"};
        case UnitQuantity::Area:
            return {"sq. ft.", "sq. m"};
        case UnitQuantity::KFactor:
            return {"gpm/psi^.5", "lpm/bar^.5"};
    }
    return {"", ""};
}

// English to International multiplies by the factor; the way back multiplies by the
// reciprocal of the same literal.
double convertWith(double factor, double value, UnitSystem from, UnitSystem to) {
    // Equal systems return the value untouched, so a file read in its own system picks up no
    // rounding.
    if (from == to) {
        return value;
    }
    // For example, 100 gpm with the graph factor 3.7854118 becomes 378.54118 lpm. The way back
    // multiplies by 1/3.7854118, so a round trip matches only up to floating-point rounding.
    return to == UnitSystem::International ? value * factor : value * (1.0 / factor);
}

}  // namespace

std::string_view unitSystemName(UnitSystem units) {
    // Any value that is not English is named "International".
    return units == UnitSystem::English ? "English" : "International";
}

std::optional<UnitSystem> unitSystemNamed(std::string_view name) {
    // The comparison is exact and case-sensitive, so "english" or " English" gives no system.
    for (const UnitSystem units : {UnitSystem::English, UnitSystem::International}) {
        if (name == unitSystemName(units)) {
            return units;
        }
    }
    return std::nullopt;
}

std::string_view unitName(UnitQuantity quantity, UnitSystem units) {
    const UnitNames names = namesOf(quantity);
    return units == UnitSystem::English ? names.english : names.international;
}

namespace graphfile {

// Elevation here plays the part that Length plays in `calcfile`. An out-of-range quantity falls
// through to 1.0 and is left unconverted.
double factor(Quantity quantity) {
    switch (quantity) {
        case Quantity::Flow:
            return kFlowFactor;
        case Quantity::Pressure:
            return kPressureFactor;
        case Quantity::Elevation:
            return kElevationFactor;
        case Quantity::Density:
            return kDensityFactor;
        case Quantity::Area:
            return kAreaFactor;
    }
    return 1.0;
}

double convert(double value, Quantity quantity, UnitSystem from, UnitSystem to) {
    return convertWith(factor(quantity), value, from, to);
}

}  // namespace graphfile

namespace calcfile {

// Covers three quantities the graph set lacks: Length, KFactor and Diameter. The same 1.0 fallback
// applies.
double factor(Quantity quantity) {
    switch (quantity) {
        case Quantity::Flow:
            return kFlowFactor;
        case Quantity::Pressure:
            return kPressureFactor;
        case Quantity::Length:
            return kLengthFactor;
        case Quantity::Density:
            return kDensityFactor;
        case Quantity::Area:
            return kAreaFactor;
        case Quantity::KFactor:
            return kKFactorFactor;
        case Quantity::Diameter:
            return kDiameterFactor;
    }
    return 1.0;
}

double convert(double value, Quantity quantity, UnitSystem from, UnitSystem to) {
    return convertWith(factor(quantity), value, from, to);
}

}  // namespace calcfile

double graphWaterColumnPressure(UnitSystem units) {
    // The English figure is shared, but the bar figures differ: 10 m of water gives 0.979 bar in
    // the graph windows and 0.97947 bar in the calculators.
    return units == UnitSystem::English ? kWaterColumnPsiPerFoot : kWaterColumnBarPerMetreGraph;
}

double calculatorWaterColumnPressure(UnitSystem units) {
    return units == UnitSystem::English ? kWaterColumnPsiPerFoot
                                        : kWaterColumnBarPerMetreCalculator;
}

double supplyLossReferenceFlow(UnitSystem units) {
    return units == UnitSystem::English ? kSupplyLossReferenceFlowEnglish
                                        : kSupplyLossReferenceFlowInternational;
}

// Returns the preset pair by value; the caller gets its own copy.
std::array<double, 2> hosePresets(UnitSystem units) {
    return units == UnitSystem::English ? kHosePresetsEnglish : kHosePresetsInternational;
}

// The span views a constexpr array of static storage, so it stays valid. Its length depends on the
// system: six English flow limits against five International.
std::span<const double> flowScaleLimits(UnitSystem units) {
    if (units == UnitSystem::English) {
        return kFlowLimitsEnglish;
    }
    return kFlowLimitsInternational;
}

std::span<const double> pressureScaleLimits(UnitSystem units) {
    if (units == UnitSystem::English) {
        return kPressureLimitsEnglish;
    }
    return kPressureLimitsInternational;
}

}  // namespace floquist
