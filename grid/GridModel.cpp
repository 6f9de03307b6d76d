/*
 * Turns the grid calculator's field texts into a numeric design, checks it, and builds the linear
 * network model that a solve works on. readGridDesign parses every number field and option.
 * checkGridDesign runs ordered check lists and stops at the first failure; it also makes the feed
 * location whole and completes the design pair of the chosen mode. buildGridModel then derives the
 * equivalent lengths, numbers the segments 1..N and writes the equations as sparse terms. Segment
 * and equation counts both follow from Heads, so the model only fits together when FL × HL + OH
 * equals Heads, which is checked both before and after completion.
 */
#include "grid/GridModel.h"

#include <cmath>
#include <functional>

#include "core/DisplayRules.h"
#include "core/Hydraulics.h"
#include "core/NumberFormat.h"

namespace floquist::grid {

namespace {

// Unit constants of the network model.
constexpr double kVelocityEnglish = 0.4086;         // ft/s per gpm/in²
constexpr double kVelocityInternational = 21.2207;  // m/s per lpm/mm²
constexpr double kInchesPerMillimetre = 1 / 25.4;
constexpr double kPi = 3.14159;  // as the slope factor has always used it
// gridFittingAllowance returns zero for any band whose upper bound exceeds this, so larger pipe
// gets no fitting allowance.
constexpr double kGridFittingLargestInches = 11;  // the bands of 3/4 in. to 10 in. pipe

// ---- Reading the fields ----------------------------------------------------------------

struct NumberField {
    GridField field;
    // A pointer to member: readGridDesign writes through design.*member, so one loop fills every
    // numeric field of the table below.
    double GridDesign::*member;
};

// readGridDesign reads the fields in this order, so when several fields hold bad text, the first
// one listed here is the one reported and focused.
const NumberField kNumberFields[] = {
    {GridField::Den, &GridDesign::Den},
    {GridField::Area, &GridDesign::Area},
    {GridField::Heads, &GridDesign::Heads},
    {GridField::MEHP, &GridDesign::MEHP},
    {GridField::Kfactor, &GridDesign::Kfactor},
    {GridField::BL, &GridDesign::BL},
    {GridField::HBL, &GridDesign::HBL},
    {GridField::HdSp, &GridDesign::HdSp},
    {GridField::LineSp, &GridDesign::LineSp},
    {GridField::BLDia, &GridDesign::BLDia},
    {GridField::NMDia, &GridDesign::NMDia},
    {GridField::FMDia, &GridDesign::FMDia},
    {GridField::NipDia, &GridDesign::NipDia},
    {GridField::NipLength, &GridDesign::NipLength},
    {GridField::Location, &GridDesign::Location},
    {GridField::Elev, &GridDesign::Elev},
    {GridField::Slope, &GridDesign::Slope},
    {GridField::Cfactor, &GridDesign::Cfactor},
    {GridField::FL, &GridDesign::FL},
    {GridField::HL, &GridDesign::HL},
    {GridField::OH, &GridDesign::OH},
    {GridField::Skew, &GridDesign::Skew},
    {GridField::Iterations, &GridDesign::Iterations},
};

// A check box or option as a calculation reads it: a number other than 0, or "true".
bool flagOf(const GridFieldTexts& fields, GridField field) {
    const std::string& text = fields[field];
    const std::optional<double> value = parseNumber(text);
    // A text that parses as a number decides by its value alone, so "0" is off and "2" is on.
    // Otherwise only these two spellings of true count, and any other text reads as off.
    return value ? *value != 0 : text == "true" || text == "True";
}

// Reads one number into `value`, or says why it cannot.
bool readNumber(const GridFieldTexts& fields, GridField field, double& value,
                GridDesignReading& reading) {
    const std::string& text = fields[field];
    const std::optional<double> number = parseNumber(text);
    // On failure `value` keeps what it held, and the reading carries the field's name both as the
    // focus and inside the message.
    if (!number) {
        reading.focusField = std::string(gridFieldName(field));
        reading.message = "The field " + reading.focusField + " holds \"" + text +
                          "\", which is not a number. Enter a number and calculate again.";
        return false;
    }
    value = *number;
    return true;
}

// ---- Checks ----------------------------------------------------------------------------

int oddLineFlag(const GridDesign& d) {
    // Counts the odd line as one more flowing line when it has any heads, wherever the lines of
    // the demand area are tallied against BL.
    return d.OH > 0 ? 1 : 0;
}

bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

bool outside(double value, double low, double high) {
    return value < low || value > high;
}

struct DesignCheck {
    std::function<bool(const GridDesign&, UnitSystem)> fails;
    const char* english;
    const char* international;  // nullptr: the same text
};

const char* messageFor(const DesignCheck& check, UnitSystem units) {
    // International text falls back to the English text when none is given, as for the checks
    // without units.
    return english(units) || check.international == nullptr ? check.english : check.international;
}

constexpr const char* kInsufficientHeadsMessage =
    "Insufficient number of heads flowing. Check demand area numbers.";

// Checks 1 to 10: the demand area and the grid fit together.
const std::vector<DesignCheck>& layoutChecks() {
    // Built once on first call. Order matters because firstFailure reports only the first failing
    // entry. The empty-demand-area check comes before the FL == 0 check, so the FL == 0 check is
    // reached only when FL is zero but HL or OH is not. The Location check gives, for BL 10, FL 3
    // and OH 2, a highest Location of 10 − 3 − 1 = 6.
    static const std::vector<DesignCheck> checks = {
        {[](const GridDesign& d, UnitSystem) { return d.HdSp <= 0; },
         "Head spacing should be a positive number", nullptr},
        {[](const GridDesign& d, UnitSystem) { return d.LineSp <= 0; },
         "Line spacing should be a positive number", nullptr},
        {[](const GridDesign& d, UnitSystem) { return d.FL == 0 && d.HL == 0 && d.OH == 0; },
         "No demand area calculated: press Calc&Area first. It works out Full Lines Flowing, "
         "Heads per Full Line and Heads on Odd Line.",
         nullptr},
        {[](const GridDesign& d, UnitSystem) { return d.OH >= d.HL; },
         "Number of heads on odd line must be less than number of heads on full line", nullptr},
        {[](const GridDesign& d, UnitSystem) { return d.Location > d.BL - d.FL - oddLineFlag(d); },
         "Feed Main location should be outside the demand area", nullptr},
        {[](const GridDesign& d, UnitSystem) { return d.FL == 0; },
         "No Demand Area Calculated.  Calculate with Calc1.", nullptr},
        {[](const GridDesign& d, UnitSystem) {
             // Skew may shift the flowing heads by at most half the idle heads of a line either
             // way: HBL 12 and HL 5 give floor(3.5) = 3, so a Skew from −3 to 3 passes.
             return std::fabs(d.Skew) > std::floor((d.HBL - d.HL) / 2);
         },
         "Inappropriate Skew value entered.  Reenter or calculate Demand Area with CalcArea.",
         nullptr},
        {[](const GridDesign& d, UnitSystem) { return d.FL * d.HL + d.OH != d.Heads; },
         kInsufficientHeadsMessage, nullptr},
        {[](const GridDesign& d, UnitSystem) {
             // The equality FL × HL + OH = Heads was already tested above; this check adds the cap
             // of 100 heads and the limit of BL × HBL head positions.
             return d.Heads < 1 || d.Heads > 100 || d.Heads > d.BL * d.HBL;
         },
         "Heads must be a positive number less than 100, and must be less than the number of "
         "heads in the system",
         nullptr},
        {[](const GridDesign& d, UnitSystem) { return d.BL <= d.FL + oddLineFlag(d); },
         "Insufficient number of Branchlines in system", nullptr},
        {[](const GridDesign& d, UnitSystem) { return outside(d.Slope, 0, 45); },
         "Roof slope should be a number between 0 and 45 degrees", nullptr},
    };
    return checks;
}

// Checks 11 to 22: each field within its limits in the window's unit system.
const std::vector<DesignCheck>& rangeChecks() {
    static const std::vector<DesignCheck> checks = {
        {[](const GridDesign& d, UnitSystem u) {
             // The English bound is written inline, while the International bound comes from the
             // constant declared beside the field limit.
             return english(u) ? outside(d.Den, 0.01, 4.01) : outside(d.Den, 0.01, kDensityCalcLimitInternational);
         },
         "Density must be a positive number less than 4.0 gpm/sq. ft.",
         "Density must be a positive number less than 160 lpm/sq. m"},
        {[](const GridDesign& d, UnitSystem u) {
             return english(u) ? outside(d.Area, 1, 10000) : outside(d.Area, 1, 930);
         },
         "Area must be a positive number less than 10,000 sq. ft.",
         "Area must be a positive number less than 930 sq. m"},
        {[](const GridDesign& d, UnitSystem u) {
             return english(u) ? outside(d.Kfactor, 0.01, 30) : outside(d.Kfactor, 0.01, 430);
         },
         "Kfactor must be a positive number less than 30 gpm/psi^.5",
         "Kfactor must be a positive number less than 430 lpm/bar^.5"},
        {[](const GridDesign& d, UnitSystem) { return outside(d.BL, 2, 40); },
         "# of Branch Lines must be between 2 and 40", nullptr},
        {[](const GridDesign& d, UnitSystem) { return outside(d.HBL, 2, 40); },
         "# of Heads per Line must be between 2 and 40", nullptr},
        {[](const GridDesign& d, UnitSystem u) {
             return english(u) ? outside(d.BLDia, 0.7, 10) : outside(d.BLDia, 17, 254);
         },
         "Branch Line Diameter must be between 0.7 and 10.0 in.",
         "Branch Line Diameter must be between 17 and 254 mm"},
        {[](const GridDesign& d, UnitSystem u) {
             return english(u) ? outside(d.NMDia, 0.7, 10) : outside(d.NMDia, 17, 254);
         },
         "Near Main Diameter must be between 0.7 and 10.0 in.",
         "Near Main Diameter must be between 17 and 254 mm"},
        {[](const GridDesign& d, UnitSystem u) {
             return english(u) ? outside(d.FMDia, 0.7, 10) : outside(d.FMDia, 17, 254);
         },
         "Far Main Diameter must be between 0.7 and 10.0 in.",
         "Far Main Diameter must be between 17 and 254 mm"},
        {[](const GridDesign& d, UnitSystem u) {
             // Zero is allowed because computeLengths treats a zero diameter or zero length as no
             // riser nipple at all.
             return english(u) ? outside(d.NipDia, 0, 10) : outside(d.NipDia, 0, 254);
         },
         "Riser Nipple Diameter must be between 0.0 and 10.0 in.  Zero denotes no Riser Nipple",
         "Riser Nipple Diameter must be between 0.0 and 254 mm.  Zero denotes no Riser Nipple"},
        {[](const GridDesign& d, UnitSystem u) {
             // Every feed row is tested, including unused rows left at zero, which pass because
             // the lower bound is inclusive.
             for (double dia : d.feedDia) {
                 if (english(u) ? outside(dia, 0, 18) : outside(dia, 0, 457)) {
                     return true;
                 }
             }
             return false;
         },
         "Feed Main Diameters must be between 0 and 18.0 in.",
         "Feed Main Diameters must be between 0 and 457 mm"},
        {[](const GridDesign& d, UnitSystem) { return d.NipLength < 0; },
         "Riser Nipple Length must be a positive number", nullptr},
        {[](const GridDesign& d, UnitSystem) {
             for (double length : d.feedLength) {
                 if (length < 0) {
                     return true;
                 }
             }
             return false;
         },
         "Feed Main Length must be a positive number", nullptr},
    };
    return checks;
}

// Checks 24 to 26, after `Location` (23), and the checks that keep the model whole: counts
// that number segments must be whole numbers, and the passes must be a finite count.
const std::vector<DesignCheck>& finalChecks() {
    static const std::vector<DesignCheck> checks = {
        {[](const GridDesign& d, UnitSystem u) {
             return english(u) ? outside(d.Elev, 0, 1500) : outside(d.Elev, 0, 460);
         },
         "Elevation must be a positive number less than 1 500 ft.",
         "Elevation must be a positive number less than 460 m"},
        {[](const GridDesign& d, UnitSystem) { return outside(d.Cfactor, 35, 200); },
         "C factor must be a positive number between 35 and 200", nullptr},
        {[](const GridDesign& d, UnitSystem u) {
             return english(u) ? outside(d.MEHP, 1, 350) : outside(d.MEHP, 0.069, 24.1);
         },
         "Enter Positive value for Design Pressure between 1 and 350 psi or calculate Demand "
         "Area with Initial Calc.",
         "Enter Positive value for Design Pressure between .06 and 24.1 bar or calculate "
         "Demand Area with Initial Calc."},
        {[](const GridDesign& d, UnitSystem) {
             // buildGridModel truncates these counts to int, so a fractional count is refused
             // here. A NaN count also fails, because NaN never equals its floor.
             for (double count : {d.BL, d.HBL, d.FL, d.HL, d.OH, d.Heads}) {
                 if (count != std::floor(count)) {
                     return true;
                 }
             }
             return false;
         },
         "# of Branch Lines, # of Heads per Line, # of Heads, Full Lines Flowing, Heads per "
         "Full Line and Heads on Odd Line must be whole numbers",
         nullptr},
        {[](const GridDesign& d, UnitSystem) {
             // Written as a negated conjunction so that NaN, which fails every comparison, is
             // refused as well.
             return !(d.Iterations >= 1 && d.Iterations <= 100 &&
                      d.Iterations == std::floor(d.Iterations));
         },
         "# of Iterations must be between 1 and 100, Default is 10", nullptr},
    };
    return checks;
}

const char* firstFailure(const std::vector<DesignCheck>& checks, const GridDesign& design,
                         UnitSystem units) {
    // Returns the message of the first failing check in list order, or nullptr when all of them
    // pass.
    for (const DesignCheck& check : checks) {
        if (check.fails(design, units)) {
            return messageFor(check, units);
        }
    }
    return nullptr;
}

// Completes the design pair of the design mode as Calc&Area does, and writes it back.
void completeDesignPair(UnitSystem units, GridDesign& d, GridFieldChanges& changed) {
    // Density/area mode derives Heads and MEHP; heads/pressure mode derives Den and Area.
    if (d.densityArea) {
        const HeadsAndPressure pair = designByDensity(d.Den, d.Area, d.HdSp, d.LineSp, d.Kfactor);
        d.Heads = pair.heads;
        const std::string mehp = formatNumber(pair.endHeadPressure, pressurePattern(units));
        // The value is formatted with the window's pattern and then parsed back, so the design
        // holds exactly what the field will show. A text that cannot be parsed becomes 0.
        d.MEHP = parseDisplayedNumber(mehp).value_or(0);
        changed[GridField::Heads] = fieldText(d.Heads);
        changed[GridField::MEHP] = mehp;
    } else {
        const DensityAndArea pair = designByHeads(d.Heads, d.MEHP, d.HdSp, d.LineSp, d.Kfactor);
        // English density keeps two decimals and International density one. Area is a whole number
        // in English and has one decimal in International.
        const std::string den = formatNumber(pair.density, english(units) ? "###0.00" : "###0.0");
        const std::string area = formatNumber(pair.area, english(units) ? "###0" : "###0.0");
        d.Den = parseDisplayedNumber(den).value_or(0);
        d.Area = parseDisplayedNumber(area).value_or(0);
        changed[GridField::Den] = den;
        changed[GridField::Area] = area;
    }
}

}  // namespace

GridDesignReading readGridDesign(const GridFieldTexts& fields) {
    GridDesignReading reading;
    GridDesign design;
    for (const NumberField& field : kNumberFields) {
        // Stops at the first unreadable field and returns a reading whose design stays empty.
        if (!readNumber(fields, field.field, design.*field.member, reading)) {
            return reading;
        }
    }
    // Each feed row's diameter is read before its length, one row after another.
    for (int row = 0; row < kFeedRows; ++row) {
        if (!readNumber(fields, feedDia(row), design.feedDia[row], reading) ||
            !readNumber(fields, feedLength(row), design.feedLength[row], reading)) {
            return reading;
        }
    }
    // densityArea is the inverse of the HeadsMEHP option.
    design.densityArea = !flagOf(fields, GridField::HeadsMEHP);
    design.slopeDirection = flagOf(fields, GridField::SlopeDirection);
    design.outrigger = flagOf(fields, GridField::Outrigger);
    design.table = flagOf(fields, GridField::Table);
    design.dataIn = flagOf(fields, GridField::DataIn);
    design.dataOut = flagOf(fields, GridField::DataOut);
    // The iteration stop points are read only when the table option and a data option are both on.
    // Otherwise they keep GridDesign's defaults of 3 and 4.
    if (design.table && (design.dataIn || design.dataOut)) {
        if (!readNumber(fields, GridField::IITER, design.IITER, reading) ||
            !readNumber(fields, GridField::FITER, design.FITER, reading)) {
            return reading;
        }
    }
    // The design is set only here, so any reading that carries a design is one in which every read
    // succeeded.
    reading.design = design;
    return reading;
}

GridCheckOutcome checkGridDesign(UnitSystem units, GridDesign& design) {
    GridCheckOutcome outcome;
    // Stores the message and returns a copy of the outcome, so every failure leaves passed false.
    const auto fail = [&outcome](const char* message) {
        outcome.message = message;
        return outcome;
    };
    if (const char* message = firstFailure(layoutChecks(), design, units)) {
        return fail(message);
    }
    if (const char* message = firstFailure(rangeChecks(), design, units)) {
        return fail(message);
    }
    // Location is cut to its whole part before its bound check, and the rewritten text stays in
    // changed even when a later check fails. After the floor, the 0.99 bound admits only 1 and
    // above: 1.7 becomes 1 and passes, while 0.5 becomes 0 and fails.
    design.Location = std::floor(design.Location);
    outcome.changed[GridField::Location] = fieldText(design.Location);
    if (design.Location < 0.99 || design.Location > design.BL) {
        return fail("Feed Location must be an Integer between 1 and the number of Branch Lines");
    }
    // These checks run only after Location has been made whole.
    if (const char* message = firstFailure(finalChecks(), design, units)) {
        return fail(message);
    }
    // Completion goes into its own change set, so the pair is handed back only when everything
    // passes. The design itself has already been updated when the recheck below fails.
    GridFieldChanges completed;
    completeDesignPair(units, design, completed);
    // The numbering of segments counts `Heads`: a design area that no longer holds that many
    // heads cannot be numbered.
    if (design.FL * design.HL + design.OH != design.Heads) {
        return fail(kInsufficientHeadsMessage);
    }
    // Joins the completed pair (Heads and MEHP, or Den and Area) to the Location change recorded
    // earlier.
    outcome.changed.merge(completed);
    outcome.passed = true;
    return outcome;
}

double gridFittingAllowance(double diameter, bool tee, bool lowerInclusive, double Cfactor,
                            UnitSystem units) {
    // Millimetre diameters are converted to inches before the band lookup, so both unit systems
    // use the same table.
    const double inches = english(units) ? diameter : diameter * kInchesPerMillimetre;
    std::optional<FittingBand> found = findFittingBand(inches);
    // When the lookup misses and lowerInclusive is set, a diameter exactly at the first band's
    // lower bound takes that first band.
    if (!found && lowerInclusive && inches == kFittingTable.front().lower) {
        found = kFittingTable.front();
    }
    if (!found || found->upper > kGridFittingLargestInches) {
        return 0;
    }
    // The table's tee or elbow length is scaled by the C factor multiplier, and International
    // results are converted to metres.
    const double feet = (tee ? found->tee : found->elbow) * fittingLengthMultiplier(Cfactor);
    return english(units) ? feet : feet * kMetresPerFoot;
}

namespace {

double resistanceOf(const GridModel& m, double length, double diameter) {
    const double C = m.design.Cfactor;
    // Hazen-Williams resistance: k × length divided by C and the diameter raised to the core
    // exponents. It depends only on length, diameter and C, so it is fixed once the segment is
    // added.
    return m.k * length /
           (std::pow(C, kHazenWilliamsFlowExponent) *
            std::pow(diameter, kHazenWilliamsDiameterExponent));
}

void computeLengths(GridModel& m) {
    const GridDesign& d = m.design;
    // Converts the slope from degrees to radians using kPi as defined above.
    const double theta = 2 * kPi * d.Slope / 360;
    // Only one direction is lengthened by the slope: the branch lines when slopeDirection is set,
    // otherwise the mains. At 30 degrees the factor is 1/cos ≈ 1.155.
    const double fb = d.slopeDirection ? 1 / std::cos(theta) : 1;
    const double fm = d.slopeDirection ? 1 : 1 / std::cos(theta);
    const bool nipple = d.NipDia > 0 && d.NipLength > 0;
    // A nipple counts only when its diameter and length are both positive. Line ends use the tee
    // column with an outrigger or with no nipple, and the elbow column otherwise.
    const bool teeAtEnds = d.outrigger || d.NipDia == 0 || d.NipLength == 0;
    m.X = gridFittingAllowance(d.BLDia, teeAtEnds, false, d.Cfactor, m.units);
    m.Xn = gridFittingAllowance(d.NipDia, true, true, d.Cfactor, m.units);
    m.Xf = d.NMDia > 0 ? gridFittingAllowance(d.NMDia, true, false, d.Cfactor, m.units) : 0;
    // The nipple's length plus its fitting becomes an equivalent length of branch-line pipe,
    // scaled by the diameter ratio raised to the Hazen-Williams diameter exponent.
    m.Ne = nipple
               ? (m.Xn + d.NipLength) * std::pow(d.BLDia / d.NipDia, kHazenWilliamsDiameterExponent)
               : 0;
    // A whole line is two end fittings, HBL head spacings and a nipple at each end.
    m.Lw = 2 * m.X + fb * d.HdSp * d.HBL + 2 * m.Ne;
    // From the far main to the first open head: the idle heads on the far side, floor((HBL −
    // HL)/2), shifted by Skew, plus half a spacing. HBL 12, HL 5 and Skew 0 give 3.5 spacings.
    m.Lf = m.Ne + m.X + fb * (std::floor((d.HBL - d.HL) / 2) - d.Skew + 0.5) * d.HdSp;
    m.Lh = fb * d.HdSp;
    // The near end takes what is left of the line after the far end and HL − 1 head spacings, so
    // Lf + (HL − 1) × Lh + Ln = Lw. With HBL 12 and HL 5 that leaves X + Ne + 4.5 spacings. The
    // odd line uses the same far end with OH heads.
    m.Ln = (m.Lw - m.Lf) - fb * (d.HL - 1) * d.HdSp;
    m.Lo = (m.Lw - m.Lf) - fb * (d.OH - 1) * d.HdSp;
    m.Lm = fm * d.LineSp;
    m.Lg = fm * d.LineSp;
}

void addSegment(GridModel& m, SegmentKind kind, int line, int position, double length,
                double diameter, std::string label) {
    GridSegment segment;
    segment.kind = kind;
    segment.line = line;
    segment.position = position;
    segment.length = length;
    segment.diameter = diameter;
    // Resistance is computed here from the model's k and C, so both must be set before any segment
    // is added.
    segment.resistance = resistanceOf(m, length, diameter);
    segment.label = std::move(label);
    m.segments.push_back(std::move(segment));
}

void numberSegments(GridModel& m) {
    const GridDesign& d = m.design;
    // Index 0 is a placeholder so that segment numbers start at 1. Near mains take 1..BL−1 and far
    // mains take BL..2BL−2, matching nearSegment and farSegment.
    m.segments.assign(1, GridSegment{});
    for (int j = 1; j < m.BL; ++j) {
        addSegment(m, SegmentKind::NearMain, j, 0, m.Lm, d.NMDia, std::to_string(j) + "N");
    }
    for (int j = 1; j < m.BL; ++j) {
        addSegment(m, SegmentKind::FarMain, j, 0, m.Lg, d.FMDia, std::to_string(j) + "F");
    }
    m.lineFirst.assign(m.BL + 1, 0);
    m.lineLast.assign(m.BL + 1, 0);
    for (int j = 1; j <= m.nn; ++j) {
        m.lineFirst[j] = m.lineLast[j] = static_cast<int>(m.segments.size());
        addSegment(m, SegmentKind::WholeLine, j, 0, m.Lw, d.BLDia, std::to_string(j) + "B");
    }
    // Flowing lines run from j0 to BL, and the first of them is the odd line when OH > 0. A line
    // with h heads gets h + 1 segments: the far end at s 0, head-to-head segments between, and the
    // near end at s h.
    for (int j = m.j0; j <= m.BL; ++j) {
        const bool odd = j == m.j0 && m.OH > 0;
        const int h = odd ? m.OH : m.HL;
        m.lineFirst[j] = static_cast<int>(m.segments.size());
        for (int s = 0; s <= h; ++s) {
            SegmentKind kind = SegmentKind::HeadToHead;
            double length = m.Lh;
            if (s == 0) {
                kind = SegmentKind::FarEnd;
                length = m.Lf;
            } else if (s == h) {
                kind = odd ? SegmentKind::NearEndOdd : SegmentKind::NearEndFull;
                length = odd ? m.Lo : m.Ln;
            }
            addSegment(m, kind, j, s, length, d.BLDia, std::to_string(j) + "F" + std::to_string(s));
        }
        // In all there are 2(BL−1) + nn + FL(HL + 1) + (OH + 1 when OH > 0) = 2(BL−1) + BL + Heads
        // segments, which equals N only when FL × HL + OH = Heads. BL 10, FL 3, HL 5 and OH 2 give
        // 18 + 10 + 17 = 45.
        m.lineLast[j] = static_cast<int>(m.segments.size()) - 1;
    }
}

void addTerm(GridModel& m, int row, int column, float sign, bool loop) {
    m.terms.push_back(GridTerm{row, column, sign, loop});
}

// The loop between line j and line j + 1 in the equation of line j's near-end segment.
void addLoop(GridModel& m, int j) {
    // The loop equation sits in the row of line j's last segment. Line j's segments count +1 and
    // line j + 1's count −1, then near main j counts −1 and far main j +1. All are loop terms
    // whose coefficient comes from each segment's flow.
    const int row = m.lineLast[j];
    for (int n = m.lineFirst[j]; n <= m.lineLast[j]; ++n) {
        addTerm(m, row, n, 1, true);
    }
    for (int n = m.lineFirst[j + 1]; n <= m.lineLast[j + 1]; ++n) {
        addTerm(m, row, n, -1, true);
    }
    addTerm(m, row, m.nearSegment(j), -1, true);
    addTerm(m, row, m.farSegment(j), 1, true);
}

void assembleEquations(GridModel& m) {
    const GridDesign& d = m.design;
    // Both vectors are indexed by row 1..N; index 0 is unused.
    m.startRhs.assign(m.N + 1, 0.0f);
    m.headAtFarSide.assign(m.N + 1, false);
    // Rows 1..BL−1 are the flow balance at near-main node j, built from near main j, near main j −
    // 1 and the near end of line j.
    for (int j = 1; j < m.BL; ++j) {
        addTerm(m, j, m.nearSegment(j), 1, false);
        if (j > 1) {
            addTerm(m, j, m.nearSegment(j - 1), -1, false);
        }
        addTerm(m, j, m.lineLast[j], 1, false);
    }
    // The whole demand, Den × Area, enters at the row numbered by the feed location.
    m.startRhs[m.location] = static_cast<float>(d.Den * d.Area);
    // Rows BL..2BL−2 are the flow balance at far-main node j, built from the far mains and the far
    // end of line j.
    for (int j = 1; j < m.BL; ++j) {
        const int row = m.BL - 1 + j;
        addTerm(m, row, m.farSegment(j), 1, false);
        if (j > 1) {
            addTerm(m, row, m.farSegment(j - 1), -1, false);
        }
        addTerm(m, row, m.lineFirst[j], -1, false);
    }
    // Each line without heads gives one loop equation, in the row of its single segment.
    for (int j = 1; j <= m.nn; ++j) {
        addLoop(m, j);
    }
    const float headDemand = static_cast<float>(d.Den * d.HdSp * d.LineSp);
    for (int j = m.j0; j <= m.BL; ++j) {
        // On a flowing line, every segment except the near end gets a head equation: its flow
        // minus the next segment's flow equals minus one head's demand. Flow therefore drops by
        // Den × HdSp × LineSp at each open head.
        for (int n = m.lineFirst[j]; n < m.lineLast[j]; ++n) {
            addTerm(m, n, n, 1, false);
            addTerm(m, n, n + 1, -1, false);
            m.startRhs[n] = -headDemand;
            m.headAtFarSide[n + 1] = true;
        }
        // Line BL gets no loop. Its near-end segment is N, whose row holds the near-main balance
        // at node BL just below.
        if (j < m.BL) {
            addLoop(m, j);
        }
    }
    // With this row, each of rows 1..N holds exactly one equation, and each row is numbered by one
    // segment.
    addTerm(m, m.N, m.N, 1, false);
    addTerm(m, m.N, m.nearSegment(m.BL - 1), -1, false);
}

}  // namespace

GridModel buildGridModel(UnitSystem units, const GridDesign& design) {
    GridModel m;
    m.units = units;
    m.design = design;
    // These casts truncate, so they rely on the checks having already made the counts whole.
    m.BL = static_cast<int>(design.BL);
    m.HBL = static_cast<int>(design.HBL);
    m.FL = static_cast<int>(design.FL);
    m.HL = static_cast<int>(design.HL);
    m.OH = static_cast<int>(design.OH);
    const int w = m.OH > 0 ? 1 : 0;
    m.nn = m.BL - m.FL - w;
    m.j0 = m.nn + 1;
    // Equals the number of segments that numberSegments produces when FL × HL + OH = Heads.
    m.N = 2 * (m.BL - 1) + m.BL + static_cast<int>(design.Heads);
    m.location = static_cast<int>(design.Location);
    m.k = hazenWilliamsCoefficient(units);
    m.cv = english(units) ? kVelocityEnglish : kVelocityInternational;
    m.pe = calculatorWaterColumnPressure(units);
    // numberSegments needs the lengths for its resistances, and assembleEquations needs the
    // lineFirst and lineLast tables filled by numbering, so this order is fixed.
    computeLengths(m);
    numberSegments(m);
    assembleEquations(m);
    return m;
}

}  // namespace floquist::grid
