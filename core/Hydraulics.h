#pragma once

#include <array>
#include <functional>
#include <optional>

#include "core/Units.h"

namespace floquist {

// Hydraulic relations shared by the windows. Every argument and result is in the caller's unit
// system (flow gpm | lpm, pressure psi | bar, length ft | m, diameter in | mm); none of them
// validates its inputs: callers check their fields and skip rows whose diameter is 0.

// Hazen-Williams: loss per unit length = k × Q^1.85 / (C^1.85 × d^4.87).
inline constexpr double kHazenWilliamsEnglish = 4.52;          // psi/ft with gpm and in
inline constexpr double kHazenWilliamsInternational = 605000;  // bar/m with lpm and mm
inline constexpr double kHazenWilliamsFlowExponent = 1.85;     // of Q and of C
inline constexpr double kHazenWilliamsDiameterExponent = 4.87;

double hazenWilliamsCoefficient(UnitSystem units);

// Friction loss per unit length, psi per ft or bar per m; d is the inside diameter in inches
// or millimetres as entered (the International coefficient takes millimetres directly).
double FrictionLossRate(double Q, double C, double d, UnitSystem units);

// Friction loss over a length L (ft | m), psi or bar, evaluated as
// (L × k × Q^1.85) / (C^1.85 × d^4.87).
double PipeFrictionLoss(double L, double Q, double C, double d, UnitSystem units);

// Equivalent pipe length, in feet, of one fitting of each kind at C = 120, for inside
// diameters (in inches) with lower < d ≤ upper.
struct FittingBand {
    double lower = 0;  // in, excluded
    double upper = 0;  // in, included
    double elbow = 0;
    double tee = 0;
    double checkValve = 0;
    double fortyFive = 0;  // 45-degree elbow
};

inline constexpr std::array<FittingBand, 21> kFittingTable = {{
    {0.625, 0.9, 2, 4, 5, 1},   {0.9, 1.125, 2, 5, 5, 1},
    {1.125, 1.45, 3, 6, 7, 1},  {1.45, 1.75, 4, 8, 9, 2},
    {1.75, 2.25, 5, 10, 11, 2}, {2.25, 2.75, 6, 12, 14, 3},
    {2.75, 3.3, 7, 15, 16, 3},  {3.3, 3.8, 8, 17, 19, 3},
    {3.8, 4.5, 10, 20, 22, 4},  {4.5, 5.5, 12, 25, 27, 5},
    {5.5, 7, 14, 30, 32, 7},    {7, 9, 18, 35, 45, 9},
    {9, 11, 22, 50, 55, 11},    {11, 13, 27, 60, 65, 13},
    {13, 15, 26, 67, 125, 15},  // elbow 26 ft, less than the 27 ft above: correct
    {15, 17, 30, 78, 145, 17},  {17, 19, 34, 89, 165, 19},
    {19, 22, 38, 99, 200, 21},  {22, 27, 45, 120, 220, 25},
    {27, 33, 58, 145, 280, 31}, {33, 39, 70, 175, 330, 38},
}};

inline constexpr double kFittingReferenceC = 120;    // C factor of the fitting table
inline constexpr double kMetresPerFoot = 0.3048;     // applied to International fitting lengths
inline constexpr double kMillimetresPerInch = 25.4;  // International diameter → table inches

// Sprinklers needed to cover `quotient` (an area over one head's coverage, a length over the
// head spacing): the next whole number up, unless the quotient is within 0.001 above a whole
// number, which then stands (30 ft / 10 ft = 3.0004 by rounding is 3 heads, not 4).
double headsToCover(double quotient);

// The other half of a sprinkler design given by density and area, or by heads and end-head
// pressure, for heads of factor K at head spacing × line spacing (ft | m) each:
struct HeadsAndPressure {
    double heads = 0;             // in the demand area
    double endHeadPressure = 0;   // at which the end head gives the density, psi | bar
};
HeadsAndPressure designByDensity(double density, double area, double headSpacing,
                                 double lineSpacing, double K);
struct DensityAndArea {
    double density = 0;  // gpm/sq. ft. | mm/min
    double area = 0;     // sq. ft. | sq. m
};
DensityAndArea designByHeads(double heads, double endHeadPressure, double headSpacing,
                             double lineSpacing, double K);

// The first band of the fitting table with lower < d ≤ upper (d in inches), if any.
std::optional<FittingBand> findFittingBand(double diameterInches);

// (C / 120)^1.85: the table's lengths grow with C as the friction loss falls with it, so the
// loss through the fittings does not depend on C.
double fittingLengthMultiplier(double C);

// Equivalent length (ft | m) of the fittings of one pipe of inside diameter d (in | mm).
// A count is used only when it is greater than 0; fractional counts count as they are.
// A diameter in no band of the table adds no length.
double FittingEquivalentLength(double d, double elbows, double tees, double checkValves,
                               double fortyFives, double C, UnitSystem units);

// Search for the C factor at which the caller's total loss reproduces a measured loss.
struct CFactorSolution {
    enum class Outcome {
        Converged,   // |total − target| ≤ 0.1 at c
        Stalled,     // two successive trials gave exactly the same total (or the trial
                     // limit was reached); c is the last trial
        OutOfRange,  // the next trial would lie above 190 or below 10 (c is that trial), or
                     // the total loss was not a finite number (c is the trial that gave it)
    };
    double c = 0;
    Outcome outcome = Outcome::Converged;
    int trials = 0;  // evaluations of the total-loss function
};

inline constexpr double kCFactorTolerance = 0.1;  // psi or bar, the same number in both
inline constexpr double kCFactorLowest = 10;
inline constexpr double kCFactorHighest = 190;
// Trials after which a search that neither converges nor stalls gives up as stalled.
inline constexpr int kCFactorTrialLimit = 1000;

// Trials at C = 10 and 20 (never ending the search), then secant steps through the last two
// trials from C = 30 on. totalLossAt(C) is the caller's total loss at a trial C.
CFactorSolution SolveCFactor(double targetLoss, const std::function<double(double)>& totalLossAt);

// Flow of a sprinkler or nozzle: K × p^0.5 (the square root).
double HeadDischarge(double K, double p);

// K factor that passes Q at p with exponent x (0.5 or 0.54): Q / p^x.
double EquivalentKFactor(double Q, double p, double x);

// Pressure of a column of water of height z with the window's pressure per unit height e
// (graphWaterColumnPressure or calculatorWaterColumnPressure): e × z.
double ElevationPressure(double z, double e);

}  // namespace floquist
