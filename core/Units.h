#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace floquist {

// The two systems of units. Every number a user types or reads is in the current system;
// the relations never mix the two.
enum class UnitSystem { English, International };

// Quantities that carry a unit.
enum class UnitQuantity {
    Flow,           // gpm | lpm
    Pressure,       // psi | bar
    Length,         // elevation and pipe length: ft | m
    Diameter,       // pipe and orifice diameter: in | mm
    DesignDensity,  // gpm/sq. ft. | mm/sq. m (lpm per square metre)
    Area,           // sq. ft. | sq. m
    KFactor,        // gpm/psi^.5 | lpm/bar^.5
};

// The system's name as the files and the command output write it: "English" or "International".
std::string_view unitSystemName(UnitSystem units);
// The unit system a name ("English", "International") stands for; none for any other text.
std::optional<UnitSystem> unitSystemNamed(std::string_view name);

// The unit's name as the program writes it: "gpm", "lpm", "gpm/sq. ft.", "lpm/bar^.5", ...
std::string_view unitName(UnitQuantity quantity, UnitSystem units);

// Conversion of a stored value between the systems, for files saved in the other system.
// English to International multiplies by the factor; International to English multiplies by
// 1/factor, the reciprocal of the same literal. The graph file and the calculator files
// (pump rating, head-by-head worksheet, tree, grid) keep separate factor sets whose flow
// factors differ in the seventh decimal; each file uses only its own set.

// Factors of the graph file (English to International).
namespace graphfile {
inline constexpr double kFlowFactor = 3.7854118;         // lpm per gpm
inline constexpr double kPressureFactor = 0.0689475729;  // bar per psi
inline constexpr double kElevationFactor = 0.3048;       // m per ft
inline constexpr double kDensityFactor = 40.74583351;    // (mm/sq. m) per (gpm/sq. ft.)
inline constexpr double kAreaFactor = 0.092903;          // sq. m per sq. ft.

enum class Quantity { Flow, Pressure, Elevation, Density, Area };

// Factor of one quantity, English to International.
double factor(Quantity quantity);
// `value` stored in `from` units, expressed in `to` units; unchanged when the systems agree.
double convert(double value, Quantity quantity, UnitSystem from, UnitSystem to);
}  // namespace graphfile

// Factors of the calculator files (English to International).
namespace calcfile {
inline constexpr double kFlowFactor = 3.785412;          // lpm per gpm
inline constexpr double kPressureFactor = 0.0689475729;  // bar per psi
inline constexpr double kLengthFactor = 0.3048;          // m per ft, lengths and elevations
inline constexpr double kDensityFactor = 40.74583351;    // (mm/sq. m) per (gpm/sq. ft.)
inline constexpr double kAreaFactor = 0.092903;          // sq. m per sq. ft.
inline constexpr double kKFactorFactor = 14.41629442;    // (lpm/bar^.5) per (gpm/psi^.5)
inline constexpr double kDiameterFactor = 25.4;          // mm per in

enum class Quantity { Flow, Pressure, Length, Density, Area, KFactor, Diameter };

// Factor of one quantity, English to International.
double factor(Quantity quantity);
// `value` stored in `from` units, expressed in `to` units; unchanged when the systems agree.
double convert(double value, Quantity quantity, UnitSystem from, UnitSystem to);
}  // namespace calcfile

// Pressure of a column of water per unit of its height.
inline constexpr double kWaterColumnPsiPerFoot = 0.433;  // psi per ft, every window
// bar per m in the graph, the demand window and the multi-demand window
inline constexpr double kWaterColumnBarPerMetreGraph = 0.0979;
// bar per m in the head-by-head worksheet and the grid calculator
inline constexpr double kWaterColumnBarPerMetreCalculator = 0.097947;

// 0.433 psi/ft or 0.0979 bar/m: graph, demand and multi-demand windows.
double graphWaterColumnPressure(UnitSystem units);
// 0.433 psi/ft or 0.097947 bar/m: head-by-head worksheet and grid calculator.
double calculatorWaterColumnPressure(UnitSystem units);

// Flow at which a supply's extra loss is stated ("Loss (psi @ 1,000 gpm)").
inline constexpr double kSupplyLossReferenceFlowEnglish = 1000.0;        // gpm
inline constexpr double kSupplyLossReferenceFlowInternational = 3785.0;  // lpm
double supplyLossReferenceFlow(UnitSystem units);

// Hose allowance presets of the supply window, smaller first.
inline constexpr std::array<double, 2> kHosePresetsEnglish = {250.0, 500.0};         // gpm
inline constexpr std::array<double, 2> kHosePresetsInternational = {950.0, 1900.0};  // lpm
std::array<double, 2> hosePresets(UnitSystem units);

// The limits that the graph's scale may take, smallest first; a unit switch selects the first.
inline constexpr std::array<double, 6> kFlowLimitsEnglish = {1000.0, 1500.0, 2000.0,
                                                             3000.0, 5000.0, 10000.0};  // gpm
inline constexpr std::array<double, 5> kPressureLimitsEnglish = {100.0, 150.0, 200.0, 300.0,
                                                                 400.0};  // psi
inline constexpr std::array<double, 5> kFlowLimitsInternational = {5000.0, 10000.0, 20000.0,
                                                                   30000.0, 40000.0};  // lpm
inline constexpr std::array<double, 5> kPressureLimitsInternational = {5.0, 10.0, 15.0, 20.0,
                                                                       30.0};  // bar
std::span<const double> flowScaleLimits(UnitSystem units);
std::span<const double> pressureScaleLimits(UnitSystem units);

}  // namespace floquist
