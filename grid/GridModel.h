#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Units.h"
#include "grid/GridFieldTexts.h"

// The network model of the grid calculator: the design read from the window's fields, the
// checks made before a demand calculation, and the segments, equations and resistances of the
// linear system that each solve works on. No Qt.

namespace floquist::grid {
// Highest International density, mm/min (lpm/sq. m): the field accepts up to 165, Calc&Dem up
// to 160; each takes 0.01 beyond its stated figure, as every grid limit does.
inline constexpr double kDensityFieldLimitInternational = 165.01;
inline constexpr double kDensityCalcLimitInternational = 160.01;

inline constexpr const char* kGridErrorTitle = "Grid Calculator Error";

// The design as numbers, read from the field texts (design mode and options included).
struct GridDesign {
    bool densityArea = true;  // `DenArea` selected; else `HeadsMEHP`
    double Den = 0, Area = 0, Heads = 0, MEHP = 0, Kfactor = 0;
    double BL = 0, HBL = 0, HdSp = 0, LineSp = 0;
    double BLDia = 0, NMDia = 0, FMDia = 0, NipDia = 0, NipLength = 0;
    double Location = 1, Elev = 0, Slope = 0;
    bool slopeDirection = false;  // slope runs along the branch lines
    bool outrigger = true;
    double feedDia[5] = {0, 0, 0, 0, 0};
    double feedLength[5] = {0, 0, 0, 0, 0};
    double Cfactor = 120;
    double FL = 0, HL = 0, OH = 0, Skew = 0;
    double Iterations = 15;
    // Stop points of the debug options; read only when a stop can happen.
    bool table = false, dataIn = false, dataOut = false;
    double IITER = 3, FITER = 4;
};

// Reads the design from the field texts; a text that is not a number is refused with a message
// naming the field.
struct GridDesignReading {
    std::optional<GridDesign> design;
    std::string message;     // when refused
    std::string focusField;  // the field that holds the bad text
};
GridDesignReading readGridDesign(const GridFieldTexts& fields);

// Outcome of the checks and the completion of the design pair before a calculation.
struct GridCheckOutcome {
    bool passed = false;
    std::string message;     // the first failed check
    std::string focusField;  // the field the failed check names, if one
    GridFieldChanges changed;  // `Location` rewritten as its whole part; the completed pair
};
// Runs the checks in order on `design` and, when they pass, completes the design pair of the
// design mode (`Heads` and `MEHP`, or `Den` and `Area`) as the displayed texts give them back;
// `design` then holds the completed values and a whole `Location`.
GridCheckOutcome checkGridDesign(UnitSystem units, GridDesign& design);

enum class SegmentKind {
    NearMain,     // between near-main nodes j and j + 1
    FarMain,      // between far-main nodes j and j + 1
    WholeLine,    // a line without open heads, main to main
    FarEnd,       // far main to the first open head of a flowing line
    HeadToHead,   // between two open heads
    NearEndFull,  // last open head of a full line to the near main
    NearEndOdd,   // last open head of the odd line to the near main
};

struct GridSegment {
    SegmentKind kind = SegmentKind::NearMain;
    int line = 0;           // node number j of a main segment, or the branch line
    int position = 0;       // s on a flowing line (0 at the far main)
    double length = 0;      // equivalent length, ft | m
    double diameter = 0;    // in | mm
    double resistance = 0;  // loss = resistance × Q^1.85, psi | bar
    std::string label;      // "3N", "3F", "2B", "10F0"
};

// One coefficient of the linear system: a constant ±1, or ± the loop coefficient
// R × |Qlin|^0.852 of the segment in its column.
struct GridTerm {
    int row = 0;     // equation number, 1..N
    int column = 0;  // segment number, 1..N
    float sign = 1;  // +1 or −1
    bool loop = false;
};

struct GridModel {
    UnitSystem units = UnitSystem::English;
    GridDesign design;
    int BL = 0, HBL = 0, FL = 0, HL = 0, OH = 0;
    int nn = 0;                    // lines without open heads, 1..nn
    int j0 = 0;                    // first flowing line
    int N = 0;                     // segments and equations
    int location = 1;              // near-main node of the feed
    double k = 0;                  // Hazen-Williams coefficient
    double cv = 0;                 // velocity coefficient: velocity = cv × Q / d²
    double pe = 0;                 // pressure of water per unit height
    double X = 0, Xn = 0, Xf = 0;  // fitting allowances: line ends, riser nipple, feed tee
    double Ne = 0;                 // riser nipple as branch-line pipe
    double Lw = 0, Lf = 0, Lh = 0, Ln = 0, Lo = 0, Lm = 0, Lg = 0;
    // Segments 1..N (index 0 unused).
    std::vector<GridSegment> segments;
    // First segment of each branch line 1..BL (index 0 unused); a whole line has one segment.
    std::vector<int> lineFirst;
    std::vector<int> lineLast;  // near-end segment of each line
    std::vector<GridTerm> terms;
    // Starting right-hand side, 1..N: the feed `Den` × `Area` at `Location`, minus
    // `Den` × `HdSp` × `LineSp` at every head equation.
    std::vector<float> startRhs;
    // Head equations: true at the segments whose far-side node is an open head.
    std::vector<bool> headAtFarSide;

    int nearSegment(int j) const { return j; }
    int farSegment(int j) const { return BL - 1 + j; }
};

// Fitting allowance of one fitting (tee or elbow column), ft | m, with the C factor adjustment;
// `lowerInclusive` lets the first band take its lower bound (riser nipples).
double gridFittingAllowance(double diameter, bool tee, bool lowerInclusive, double Cfactor,
                            UnitSystem units);

// Builds the model of a checked design.
GridModel buildGridModel(UnitSystem units, const GridDesign& design);

}  // namespace floquist::grid
