/*
 * Checks a network's settings, nodes and pipes against ranges chosen by its unit system, and turns
 * each pipe into a head-loss law in one of two forms. Checker runs settings, then nodes, then
 * pipes; that order matters because pipe ends are looked up in the node-name set that the node
 * pass fills. Every problem goes into one list that stops growing once it reaches the caller's
 * limit. Small tables map node kinds, solve modes and head-loss forms to their text names and
 * back.
 */
#include "network/Network.h"

#include <array>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"

namespace floquist::network {

namespace {

// EPANET's Hazen-Williams form: head loss (ft) = 4.727 L Q^1.852 / (C^1.852 d^4.871), with L
// and d in feet and Q in cubic feet per second; pressure 0.4333 psi per foot of water.
constexpr double kEpanetCoefficient = 4.727;
constexpr double kEpanetFlowExponent = 1.852;
constexpr double kEpanetDiameterExponent = 4.871;
// Flow in gallons or litres per minute divided by one of these gives cubic feet per second, the
// flow unit the EPANET formula expects.
constexpr double kEpanetGpmPerCfs = 448.831;
constexpr double kEpanetLpmPerCfs = 1699.0;
// Diameter in inches or millimetres divided by one of these gives feet, the diameter unit of the
// EPANET formula.
constexpr double kInchesPerFoot = 12;
constexpr double kMillimetresPerFoot = 304.8;

// Velocity is this coefficient times flow over diameter squared; for example, 100 gpm in a 2 in
// pipe gives 0.4086 × 100 / 4 ≈ 10.2 ft/s.
constexpr double kVelocityEnglish = 0.4086;         // ft/s per gpm/in²
constexpr double kVelocityInternational = 21.2207;  // m/s per lpm/mm²

// Ranges of the input, English and International.
struct Range {
    double lowest;
    double highest;
};
// One set of limits per unit system; the unit strings are used only to word messages.
struct UnitRanges {
    Range diameter;     // in | mm
    Range length;       // ft | m, above the lowest
    Range elevation;    // ft | m
    Range kFactor;      // above the lowest
    Range minPressure;  // psi | bar
    Range outflow;      // gpm | lpm
    Range pressure;     // source and supply pressures
    Range flow;         // supply test flow, above the lowest
    const char* diameterUnit;
    const char* lengthUnit;
    const char* kUnit;
    const char* pressureUnit;
    const char* flowUnit;
};
// Fields follow the order of UnitRanges; length, K factor and flow are tested with their lowest
// value excluded, so 0 is refused for them.
constexpr UnitRanges kEnglishRanges = {
    {0.01, 200}, {0, 1e6}, {-30000, 30000}, {0, 1000}, {0, 1000}, {-1e6, 1e6}, {0, 10000},
    {0, 1e6}, "in", "ft", "gpm/psi^.5", "psi", "gpm"};
constexpr UnitRanges kInternationalRanges = {
    {0.25, 5080}, {0, 300000}, {-10000, 10000}, {0, 14416}, {0, 69}, {-4e6, 4e6}, {0, 690},
    {0, 4e6}, "mm", "m", "lpm/bar^.5", "bar", "lpm"};

// Any unit system other than English gets the International limits.
const UnitRanges& rangesOf(UnitSystem units) {
    return units == UnitSystem::English ? kEnglishRanges : kInternationalRanges;
}

// The pattern groups thousands and keeps up to ten decimal places, so limits read in full in
// messages rather than in exponent form.
std::string number(double value) {
    return formatNumber(value, "#,##0.##########");
}

// NaN and infinities fail, so a missing or corrupt value always yields a problem rather than
// slipping through the comparisons.
bool within(double value, Range r) {
    return std::isfinite(value) && value >= r.lowest && value <= r.highest;
}
bool aboveAndWithin(double value, Range r) {
    return std::isfinite(value) && value > r.lowest && value <= r.highest;
}

// Wording matches the test used: pass lowestExcluded exactly when aboveAndWithin does the check.
// An empty unit adds no trailing space; {0, 1000} in psi, inclusive, reads "from 0 to 1,000 psi".
std::string rangeText(Range r, const char* unit, bool lowestExcluded) {
    const std::string u = unit[0] != 0 ? std::string(" ") + unit : std::string();
    if (lowestExcluded) {
        return "more than " + number(r.lowest) + " and at most " + number(r.highest) + u;
    }
    return "from " + number(r.lowest) + " to " + number(r.highest) + u;
}

// Either a carriage return or a line feed counts.
bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The largest safety margin in per cent of the demand pressure, and the largest floor area one
// sprinkler may protect, sq. ft | sq. m.
constexpr double kMostMarginPercent = 1000;
constexpr double kMostCoverage = 1e6;

// Collects problems for one network in one pass. It is built per call and run once, since run
// moves the list out.
class Checker {
  public:
    // With no mode, the mode-dependent checks (source pressure, supply curve, a zero sprinkler
    // minimum) are skipped.
    Checker(const Network& n, std::optional<SolveMode> mode, std::size_t limit)
        : n_(n), mode_(mode), r_(rangesOf(n.units)), limit_(limit) {}

    std::vector<NetworkProblem> run() {
        settings();
        nodes();
        pipes();
        return std::move(problems_);
    }

  private:
    // With a limit of 0, nothing is ever recorded.
    bool full() const { return problems_.size() >= limit_; }

    // Problems past the limit are dropped without notice.
    void add(NetworkProblem::Item item, int index, std::string column, std::string message) {
        if (!full()) {
            problems_.push_back({item, index, std::move(column), std::move(message)});
        }
    }
    // Settings belong to no row, so their index is -1.
    void setting(std::string column, std::string message) {
        add(NetworkProblem::Item::Setting, -1, std::move(column), std::move(message));
    }

    void settings() {
        if (holdsLineBreak(n_.title)) {
            setting("title", "The title may not hold a line break.");
        }
        // The source pressure is checked only in pressure mode.
        if (mode_ == SolveMode::Pressure && !within(n_.sourcePressure, r_.pressure)) {
            setting("source_pressure", "The source pressure should be " +
                                           rangeText(r_.pressure, r_.pressureUnit, false) + ".");
        }
        // The else-if chain reports at most one supply problem, and tests the residual pressure
        // only once the static pressure is valid. For example, static 80 psi and residual 90 psi
        // give a message naming 80 psi as the upper bound.
        if (mode_ == SolveMode::Supply) {
            const SupplyCurve& s = n_.supply;
            if (!aboveAndWithin(s.staticPressure, r_.pressure)) {
                setting("supply", "The supply's static pressure should be " +
                                      rangeText(r_.pressure, r_.pressureUnit, true) + ".");
            } else if (!within(s.residualPressure, {0, s.staticPressure})) {
                setting("supply",
                        "The supply's residual pressure should be from 0 to its static "
                        "pressure, " + number(s.staticPressure) + " " + r_.pressureUnit + ".");
            } else if (!aboveAndWithin(s.flow, r_.flow)) {
                setting("supply", "The supply's test flow should be " +
                                      rangeText(r_.flow, r_.flowUnit, true) + ".");
            }
        }
        designSettings();
        // The size limits are checked even when other settings have already failed.
        if (n_.pipes.size() > kMaxPipes) {
            setting("pipes", "The network has " + std::to_string(n_.pipes.size()) +
                                 " pipes; at most " + number(kMaxPipes) + " are allowed.");
        }
        if (n_.nodes.size() > kMaxNodes) {
            setting("nodes", "The network has " + std::to_string(n_.nodes.size()) +
                                 " nodes; at most " + number(kMaxNodes) + " are allowed.");
        }
        if (n_.pipes.empty()) {
            setting("pipes", "The network has no pipes.");
        }
    }

    void designSettings() {
        const DesignSettings& d = n_.design;
        // The hose allowance shares its upper bound with the supply test flow but may be 0.
        if (!within(d.hose, {0, r_.flow.highest})) {
            setting("hose", "The hose allowance should be " +
                                rangeText({0, r_.flow.highest}, r_.flowUnit, false) + ".");
        }
        // Both parts of the margin are judged together and share one message.
        if (!within(d.safetyMargin.pressure, {0, r_.pressure.highest}) ||
            !within(d.safetyMargin.percent, {0, kMostMarginPercent})) {
            setting("safety_margin",
                    "The safety margin should be " +
                        rangeText({0, r_.pressure.highest}, r_.pressureUnit, false) + ", " +
                        rangeText({0, kMostMarginPercent}, "%", false) + ", or both.");
        }
    }

    // Prefixes the node's name, so the node must have one; unnamed nodes are reported through add
    // directly.
    void nodeProblem(int v, std::string column, const std::string& message) {
        add(NetworkProblem::Item::Node, v, std::move(column),
            "Node " + n_.nodes[v].name + ": " + message);
    }

    // The loop stops as soon as the list is full. An unnamed node skips every other check and
    // never enters names_.
    void nodes() {
        names_.reserve(n_.nodes.size());
        int sources = 0;
        for (int v = 0; v < static_cast<int>(n_.nodes.size()) && !full(); ++v) {
            const Node& node = n_.nodes[v];
            if (node.name.empty()) {
                add(NetworkProblem::Item::Node, v, "name", "A node has no name.");
                continue;
            }
            if (holdsLineBreak(node.name)) {
                nodeProblem(v, "name", "a name may not hold a line break.");
            }
            // The first node with a name keeps it; each later one with the same name is reported.
            if (!names_.insert(node.name).second) {
                nodeProblem(v, "name", "another node has the same name.");
            }
            if (!within(node.elevation, r_.elevation)) {
                nodeProblem(v, "elevation",
                            "the elevation should be " +
                                rangeText(r_.elevation, r_.lengthUnit, false) + ".");
            }
            // Only the coordinates that are present are checked; a bad x or y is reported under
            // "x".
            if ((node.x && !std::isfinite(*node.x)) || (node.y && !std::isfinite(*node.y))) {
                nodeProblem(v, "x", "the drawing position should be a number.");
            }
            kindFields(v, node);
            // Coverage is checked for every kind of node.
            if (!within(node.coverage, {0, kMostCoverage})) {
                nodeProblem(v, "coverage", "the coverage should be " +
                                               rangeText({0, kMostCoverage}, "", false) + ".");
            }
            if (!node.open && node.kind != NodeKind::Sprinkler) {
                nodeProblem(v, "open", "only a sprinkler can be closed (open no).");
            }
            // Only the second source is reported; a third or later one is not reported again.
            if (node.kind == NodeKind::Source && ++sources == 2) {
                nodeProblem(v, "kind", "a network has one source; this is the second.");
            }
        }
        // An empty node list gets "no nodes" rather than "no source".
        if (sources == 0 && !n_.nodes.empty()) {
            setting("nodes", "The network has no source.");
        } else if (n_.nodes.empty()) {
            setting("nodes", "The network has no nodes.");
        }
    }

    // Junctions and sources return inside the switch and never reach the outflow range check;
    // sprinklers and outflow nodes fall through to it.
    void kindFields(int v, const Node& node) {
        const std::string kind(nodeKindName(node.kind));
        switch (node.kind) {
            case NodeKind::Sprinkler:
                // A K of exactly 0 is treated as missing and gets its own message, distinct from
                // an out-of-range K.
                if (node.k == 0) {
                    nodeProblem(v, "k", "a sprinkler needs its K factor.");
                } else if (!aboveAndWithin(node.k, r_.kFactor)) {
                    nodeProblem(v, "k", "the K factor should be " +
                                            rangeText(r_.kFactor, r_.kUnit, true) + ".");
                }
                if (!within(node.minPressure, r_.minPressure)) {
                    nodeProblem(v, "min_pressure",
                                "the minimum pressure should be " +
                                    rangeText(r_.minPressure, r_.pressureUnit, false) + ".");
                } else if (node.minPressure == 0 &&
                           (mode_ == SolveMode::Demand || mode_ == SolveMode::Supply)) {
                    // Demand mode holds the least-served sprinkler at its minimum: without one
                    // it would design for no flow at all.
                    nodeProblem(v, "min_pressure",
                                "a sprinkler needs its minimum pressure (more than 0 " +
                                    std::string(r_.pressureUnit) + ") to solve for " +
                                    std::string(solveModeName(*mode_)) + ".");
                }
                break;
            case NodeKind::Outflow:
                break;
            case NodeKind::Junction:
            case NodeKind::Source:
                if (node.k != 0) {
                    nodeProblem(v, "k", "a " + kind + " takes no K factor.");
                }
                if (node.minPressure != 0) {
                    nodeProblem(v, "min_pressure", "a " + kind + " takes no minimum pressure.");
                }
                if (node.outflow != 0) {
                    nodeProblem(v, "outflow", "a " + kind +
                                                  " takes no outflow; make it an outflow node.");
                }
                return;
        }
        // These checks run only for outflow nodes, the one kind that takes neither a K factor nor
        // a minimum pressure.
        if (node.kind == NodeKind::Outflow && node.k != 0) {
            nodeProblem(v, "k", "an outflow node takes no K factor.");
        }
        if (node.kind == NodeKind::Outflow && node.minPressure != 0) {
            nodeProblem(v, "min_pressure", "an outflow node takes no minimum pressure.");
        }
        if (!within(node.outflow, r_.outflow)) {
            nodeProblem(v, "outflow",
                        "the outflow should be " + rangeText(r_.outflow, r_.flowUnit, false) +
                            ".");
        }
    }

    void pipeProblem(int k, std::string column, const std::string& message) {
        add(NetworkProblem::Item::Pipe, k, std::move(column),
            "Pipe " + n_.pipes[k].name + ": " + message);
    }

    // pipeNames holds views into the network's pipe names, so it lives no longer than this call.
    void pipes() {
        std::unordered_set<std::string_view> pipeNames;
        pipeNames.reserve(n_.pipes.size());
        for (int k = 0; k < static_cast<int>(n_.pipes.size()) && !full(); ++k) {
            const Pipe& pipe = n_.pipes[k];
            if (pipe.name.empty()) {
                add(NetworkProblem::Item::Pipe, k, "name", "A pipe has no name.");
                continue;
            }
            if (holdsLineBreak(pipe.name)) {
                pipeProblem(k, "name", "a name may not hold a line break.");
            }
            if (!pipeNames.insert(pipe.name).second) {
                pipeProblem(k, "name", "another pipe has the same name.");
            }
            ends(k, pipe);
            // The first test refuses 0, negative and non-finite diameters; the second raises the
            // floor to the unit system's smallest size.
            if (!aboveAndWithin(pipe.diameter, {0, r_.diameter.highest}) ||
                pipe.diameter < r_.diameter.lowest) {
                pipeProblem(k, "diameter", "the diameter should be " +
                                               rangeText(r_.diameter, r_.diameterUnit, false) +
                                               ".");
            }
            // A pipe must have a length greater than 0.
            if (!aboveAndWithin(pipe.length, r_.length)) {
                pipeProblem(k, "length", "the length should be " +
                                             rangeText(r_.length, r_.lengthUnit, true) + ".");
            }
            // kLowestC and kHighestC are the bounds the C factor is held to.
            if (!within(pipe.c, {kLowestC, kHighestC})) {
                pipeProblem(k, "c", "the C factor should be from 1 to 200.");
            }
            // The four fitting counts are checked in the same way, each reported under its own
            // column.
            const std::array<std::pair<const char*, double>, 4> fittings = {{
                {"tees", pipe.tees},
                {"elbows", pipe.elbows},
                {"elbows45", pipe.elbows45},
                {"check_valves", pipe.checkValves},
            }};
            for (const auto& [column, count] : fittings) {
                // A count of fittings is a whole number: half a tee has no equivalent length.
                if (!within(count, {0, kMostFittings}) || count != std::floor(count)) {
                    pipeProblem(k, column,
                                std::string("the count of ") + column +
                                    " should be a whole number from 0 to 50.");
                }
            }
        }
    }

    // Pipe ends are looked up in names_, which only nodes() fills, so nodes() must run first.
    void ends(int k, const Pipe& pipe) {
        for (const std::string* end : {&pipe.from, &pipe.to}) {
            if (end->empty()) {
                pipeProblem(k, end == &pipe.from ? "from" : "to", "an end has no node.");
            } else if (names_.count(*end) == 0) {
                pipeProblem(k, end == &pipe.from ? "from" : "to",
                            "there is no node " + *end + ".");
            }
        }
        // A pipe whose ends name the same node is reported in addition to any missing-node message
        // for that name.
        if (!pipe.from.empty() && pipe.from == pipe.to) {
            pipeProblem(k, "to", "both ends are node " + pipe.to + ".");
        }
    }

    const Network& n_;
    std::optional<SolveMode> mode_;
    const UnitRanges& r_;
    std::size_t limit_;
    // Views into node names, valid only while the network referenced by n_ is alive.
    std::unordered_set<std::string_view> names_;
    std::vector<NetworkProblem> problems_;
};

// Linear, exact, case-sensitive match; an unknown name gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> named(const std::array<std::pair<Enum, std::string_view>, N>& names,
                          std::string_view name) {
    for (const auto& [value, text] : names) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}
// A value absent from the table gives an empty view.
template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Enum, std::string_view>, N>& names,
                        Enum value) {
    for (const auto& [candidate, text] : names) {
        if (candidate == value) {
            return text;
        }
    }
    return {};
}

constexpr std::array<std::pair<NodeKind, std::string_view>, 4> kKindNames = {{
    {NodeKind::Junction, "junction"},
    {NodeKind::Sprinkler, "sprinkler"},
    {NodeKind::Outflow, "outflow"},
    {NodeKind::Source, "source"},
}};
constexpr std::array<std::pair<SolveMode, std::string_view>, 3> kModeNames = {{
    {SolveMode::Demand, "demand"},
    {SolveMode::Pressure, "pressure"},
    {SolveMode::Supply, "supply"},
}};
constexpr std::array<std::pair<HeadLossForm, std::string_view>, 2> kFormNames = {{
    {HeadLossForm::Program, "program"},
    {HeadLossForm::Epanet, "epanet"},
}};

}  // namespace

// Checks against the solve mode stored in the network.
std::vector<NetworkProblem> checkNetwork(const Network& network, std::size_t limit) {
    return Checker(network, network.solve, limit).run();
}

// Checks against a mode given by the caller, which may differ from the network's own.
std::vector<NetworkProblem> checkNetwork(const Network& network, std::optional<SolveMode> mode,
                                         std::size_t limit) {
    return Checker(network, mode, limit).run();
}

// The equivalent length of the pipe's fittings, which pipeLaw adds to its length.
double fittingLength(const Pipe& pipe, UnitSystem units) {
    return FittingEquivalentLength(pipe.diameter, pipe.elbows, pipe.tees, pipe.checkValves,
                                   pipe.elbows45, pipe.c, units);
}

// Returns a coefficient and a flow exponent; the coefficient times flow raised to the exponent
// gives the pipe's pressure loss. The Program form keeps Hazen-Williams in the calculator's own
// units.
PipeLaw pipeLaw(const Pipe& pipe, UnitSystem units, HeadLossForm form) {
    // Fittings count as extra length in both forms.
    const double length = pipe.length + fittingLength(pipe, units);
    const bool english = units == UnitSystem::English;
    if (form == HeadLossForm::Program) {
        return {hazenWilliamsCoefficient(units) * length /
                    (std::pow(pipe.c, kHazenWilliamsFlowExponent) *
                     std::pow(pipe.diameter, kHazenWilliamsDiameterExponent)),
                kHazenWilliamsFlowExponent};
    }
    // Loss in feet (or metres) of water, Q and d in the form's own units, as a pressure.
    const double flowPerCfs = english ? kEpanetGpmPerCfs : kEpanetLpmPerCfs;
    const double diameterFeet =
        pipe.diameter / (english ? kInchesPerFoot : kMillimetresPerFoot);
    // Head lost per unit length is a ratio of lengths, so a length in metres yields metres of head
    // and a length in feet yields feet.
    const double headPerLength =
        kEpanetCoefficient / (std::pow(flowPerCfs, kEpanetFlowExponent) *
                              std::pow(pipe.c, kEpanetFlowExponent) *
                              std::pow(diameterFeet, kEpanetDiameterExponent));
    // Multiplying by the pressure of one foot or metre of water turns head into psi or bar.
    return {waterColumnPressure(units, form) * headPerLength * length, kEpanetFlowExponent};
}

// For International units, the chain runs from psi per foot to kPa per foot, then to bar per foot,
// and finally to bar per metre.
double waterColumnPressure(UnitSystem units, HeadLossForm form) {
    if (form == HeadLossForm::Program) {
        return calculatorWaterColumnPressure(units);
    }
    // bar per metre: psi per foot, as kPa (EPANET's factor), per metre.
    return units == UnitSystem::English
               ? kEpanetPsiPerFoot
               : kEpanetPsiPerFoot * kEpanetKpaPerPsi / 100 / kMetresPerFoot;
}

// Picks the factor that gives velocity from flow over diameter squared in the unit system.
double velocityCoefficient(UnitSystem units) {
    return units == UnitSystem::English ? kVelocityEnglish : kVelocityInternational;
}

std::string_view nodeKindName(NodeKind kind) {
    return nameOf(kKindNames, kind);
}
// An unknown kind name gives nullopt.
std::optional<NodeKind> nodeKindNamed(std::string_view name) {
    return named(kKindNames, name);
}
std::string_view solveModeName(SolveMode mode) {
    return nameOf(kModeNames, mode);
}
std::optional<SolveMode> solveModeNamed(std::string_view name) {
    return named(kModeNames, name);
}
std::string_view headLossFormName(HeadLossForm form) {
    return nameOf(kFormNames, form);
}
std::optional<HeadLossForm> headLossFormNamed(std::string_view name) {
    return named(kFormNames, name);
}

}  // namespace floquist::network
