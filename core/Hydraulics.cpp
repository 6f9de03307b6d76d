/*
 * Implements Hazen-Williams friction loss, fitting equivalent lengths, sprinkler design
 * conversions and a secant search for C, each in the unit system passed in. Fitting lengths come
 * from kFittingTable through findFittingBand and are scaled by fittingLengthMultiplier.
 * SolveCFactor calls the caller's total-loss function once per trial.
 */
#include "core/Hydraulics.h"

#include <cmath>

namespace floquist {

namespace {

// How far above a whole number a head count may lie and still stand: 1 − 0.999.
constexpr double kHeadCountAllowance = 0.999;

}  // namespace

double hazenWilliamsCoefficient(UnitSystem units) {
    return units == UnitSystem::English ? kHazenWilliamsEnglish : kHazenWilliamsInternational;
}

// Example: Q = 100 gpm, C = 120 and d = 2 in give 4.52 × 5012 / (7025 × 29.25) ≈ 0.110 psi per ft.
double FrictionLossRate(double Q, double C, double d, UnitSystem units) {
    return hazenWilliamsCoefficient(units) * std::pow(Q, kHazenWilliamsFlowExponent) /
           (std::pow(C, kHazenWilliamsFlowExponent) * std::pow(d, kHazenWilliamsDiameterExponent));
}

double PipeFrictionLoss(double L, double Q, double C, double d, UnitSystem units) {
    return L * hazenWilliamsCoefficient(units) * std::pow(Q, kHazenWilliamsFlowExponent) /
           (std::pow(C, kHazenWilliamsFlowExponent) * std::pow(d, kHazenWilliamsDiameterExponent));
}

std::optional<FittingBand> findFittingBand(double diameterInches) {
    for (const FittingBand& band : kFittingTable) {
        if (diameterInches > band.lower && diameterInches <= band.upper) {
            return band;
        }
    }
    return std::nullopt;
}

double headsToCover(double quotient) {
    // Adding 0.999 before flooring rounds up any fraction above 0.001: 2.5 gives floor(3.499) = 3,
    // and 3.0004 gives floor(3.9994) = 3.
    return std::floor(kHeadCountAllowance + quotient);
}

HeadsAndPressure designByDensity(double density, double area, double headSpacing,
                                 double lineSpacing, double K) {
    // density × coverage is the end head's flow, and flow / K is √p. For example, 0.1 gpm/sq. ft.
    // over 10 × 12 ft with K = 5.6 gives 12 / 5.6 ≈ 2.143, or about 4.59 psi, and an area of 1500
    // sq. ft. gives 12.5, so 13 heads.
    const double endHeadFlowRatio = density * lineSpacing * headSpacing / K;  // √psi | √bar
    return {headsToCover(area / (headSpacing * lineSpacing)),
            endHeadFlowRatio * endHeadFlowRatio};
}

DensityAndArea designByHeads(double heads, double endHeadPressure, double headSpacing,
                             double lineSpacing, double K) {
    const double coverage = headSpacing * lineSpacing;
    // This inverts designByDensity: the end head's flow K√p spread over one head's coverage is the
    // density, and heads × coverage is the area.
    return {K * std::sqrt(endHeadPressure) / coverage, coverage * heads};
}

double fittingLengthMultiplier(double C) {
    return std::pow(C / kFittingReferenceC, kHazenWilliamsFlowExponent);
}

double FittingEquivalentLength(double d, double elbows, double tees, double checkValves,
                               double fortyFives, double C, UnitSystem units) {
    const bool english = units == UnitSystem::English;
    // The table is in inches, so a millimetre diameter is converted only for the lookup; the
    // table's lengths are feet and are turned into metres at the end.
    const std::optional<FittingBand> band = findFittingBand(english ? d : d / kMillimetresPerInch);
    if (!band) {
        return 0;
    }
    double feetAtReferenceC = 0;
    const auto add = [&feetAtReferenceC](double count, double length) {
        if (count > 0) {
            feetAtReferenceC += count * length;
        }
    };
    add(elbows, band->elbow);
    add(tees, band->tee);
    add(checkValves, band->checkValve);
    add(fortyFives, band->fortyFive);
    // Example: 2 elbows and 1 tee at d = 2 in add 2 × 5 + 10 = 20 ft at C = 120; at C = 100 the
    // multiplier (100/120)^1.85 ≈ 0.714 gives about 14.3 ft.
    const double length = feetAtReferenceC * fittingLengthMultiplier(C);
    return english ? length : length * kMetresPerFoot;
}

CFactorSolution SolveCFactor(double targetLoss, const std::function<double(double)>& totalLossAt) {
    using Outcome = CFactorSolution::Outcome;
    double c = kCFactorLowest;
    double cPrevious = 0;
    double fPrevious = 0;
    for (int trial = 1;; ++trial) {
        const double f = totalLossAt(c) - targetLoss;
        // A loss that is not a number would send every later trial to NaN and the search
        // would never end.
        if (!std::isfinite(f)) {
            return {c, Outcome::OutOfRange, trial};
        }
        // Trial 1's pair is overwritten at trial 2, so the first secant step runs through C = 20
        // and 30; neither seed trial is tested for convergence.
        if (trial <= 2) {
            // The trials at 10 and 20 only seed the secant.
            cPrevious = c;
            fPrevious = f;
            c = trial == 1 ? 20 : 30;
            continue;
        }
        if (std::abs(f) <= kCFactorTolerance) {
            return {c, Outcome::Converged, trial};
        }
        // Equal totals would make the secant's denominator zero.
        if (f == fPrevious) {
            return {c, Outcome::Stalled, trial};
        }
        const double cNext = c - f * (c - cPrevious) / (f - fPrevious);
        if (!std::isfinite(cNext)) {
            return {c, Outcome::OutOfRange, trial};
        }
        if (cNext > kCFactorHighest || cNext < kCFactorLowest) {
            return {cNext, Outcome::OutOfRange, trial};
        }
        // Totals built from rounded values can make the secant hop between trials forever
        // without two equal totals in a row.
        if (trial >= kCFactorTrialLimit) {
            return {c, Outcome::Stalled, trial};
        }
        cPrevious = c;
        fPrevious = f;
        c = cNext;
    }
}

double HeadDischarge(double K, double p) {
    return K * std::sqrt(p);
}

double EquivalentKFactor(double Q, double p, double x) {
    return Q / std::pow(p, x);
}

double ElevationPressure(double z, double e) {
    return e * z;
}

}  // namespace floquist
