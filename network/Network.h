#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Units.h"

// The network calculator's engine: any pipe network of junctions, sprinklers and fixed
// outflows fed from one source, solved exactly by Newton's method through the node pressures
// (each linear step a sparse LDLT factorisation of the weighted node Laplacian). A `Network`
// goes in, a `NetworkResult` comes out; nothing here throws, shows a message or uses Qt.
//
// Units follow the network's unit system: English gpm, psi, ft (elevation, length), in
// (diameter), gpm/psi^.5; International lpm, bar, m, mm, lpm/bar^.5.

namespace floquist::network {

enum class NodeKind {
    Junction,   // joins pipes, draws nothing
    Sprinkler,  // discharges K √p; must reach its minimum pressure in demand mode
    Outflow,    // a fixed flow leaves the node (a hose allowance, a demand)
    Source,     // the water supply; exactly one
};

enum class SolveMode {
    Demand,    // lowest source pressure at which every sprinkler has its minimum pressure
    Pressure,  // the source pressure is given
    Supply,    // the source follows the supply curve; operating point and margin
};

// Friction loss per network: the program's Hazen-Williams constants (exponent 1.85, 4.52 or
// 605000), or EPANET's form (exponent 1.852, coefficient 4.727 in feet and cubic feet per
// second, 0.4333 psi per foot of water) so that networks from EPANET give EPANET's answers.
enum class HeadLossForm { Program, Epanet };

struct Node {
    std::string name;
    double elevation = 0;     // ft | m
    std::optional<double> x;  // drawing position, any unit; none when not placed
    std::optional<double> y;
    NodeKind kind = NodeKind::Junction;
    double k = 0;            // sprinkler K factor, gpm/psi^.5 | lpm/bar^.5
    double minPressure = 0;  // sprinkler minimum pressure, psi | bar
    // Fixed flow leaving the node, gpm | lpm: the whole draw of an outflow node, an extra
    // draw at a sprinkler; negative puts water in.
    double outflow = 0;
    // The floor area the sprinkler protects, sq. ft | sq. m; 0 takes the spacing along its
    // line times the spacing between lines (the design-area search).
    double coverage = 0;
    // Whether the sprinkler flows; a closed sprinkler draws nothing and needs no pressure.
    bool open = true;
};

struct Pipe {
    std::string name;
    std::string from;  // node names; flows are positive from `from` to `to`
    std::string to;
    double diameter = 0;  // inside diameter, in | mm
    double length = 0;    // straight length, ft | m
    double c = 120;       // Hazen-Williams C factor
    // Fittings, whose equivalent lengths come from the fitting table with its C adjustment.
    double tees = 0;
    double elbows = 0;
    double elbows45 = 0;
    double checkValves = 0;
};

// A supply as the supply plot draws it: static pressure at no flow and a residual pressure
// at a test flow, the pressure falling with the 1.85th power of the flow between and beyond.
struct SupplyCurve {
    double staticPressure = 0;    // psi | bar
    double residualPressure = 0;  // psi | bar
    double flow = 0;              // gpm | lpm
    double pressureAt(double q) const;
};

enum class BranchDirection { X, Y };  // the drawing axis the branch lines run along

// The margin between supply and demand an authority requires: a pressure, a per cent of the
// demand pressure, or both (whichever is greater); 0 for none.
struct SafetyMargin {
    double pressure = 0;  // psi | bar
    double percent = 0;   // of the demand pressure
    bool given() const { return pressure > 0 || percent > 0; }
    // The margin required over a demand of `demandPressure`, psi | bar.
    double requiredAt(double demandPressure) const;
};

// A floor's design criteria, for the search of its most demanding design area; each is
// optional (0 when not given).
struct DesignSettings {
    double density = 0;  // gpm/sq. ft | mm/min
    double area = 0;     // sq. ft | sq. m
    // Inside and outside hose allowance, gpm | lpm: drawn at the source, so that the supply
    // serves the sprinklers with what is left after it (demand flow + hose).
    double hose = 0;
    SafetyMargin safetyMargin;
    BranchDirection branches = BranchDirection::X;
    bool search = false;  // look for the most demanding area (needs an area)
};

// The project a calculation package is for, as its summary sheet and every page's heading
// name it; each is free text, empty when not given.
struct ProjectFields {
    std::string project;
    std::string location;
    std::string owner;
    std::string contractor;
    std::string designer;
    std::string hazard;     // the occupancy hazard ("Ordinary Hazard Group 2")
    std::string authority;  // the authority having jurisdiction
    std::string date;
    friend bool operator==(const ProjectFields&, const ProjectFields&) = default;
};

// The project's fields: the key the file gives each, and its caption on the summary sheet.
struct ProjectFieldName {
    std::string_view key;
    std::string ProjectFields::*field;
    std::string_view caption;
};
inline constexpr std::array<ProjectFieldName, 8> kProjectFields = {{
    {"project", &ProjectFields::project, "Project"},
    {"location", &ProjectFields::location, "Location"},
    {"owner", &ProjectFields::owner, "Owner"},
    {"contractor", &ProjectFields::contractor, "Contractor"},
    {"designer", &ProjectFields::designer, "Designer"},
    {"hazard", &ProjectFields::hazard, "Hazard"},
    {"authority", &ProjectFields::authority, "Authority"},
    {"date", &ProjectFields::date, "Date"},
}};

// Where and when the supply's flow test was made, for the summary sheet.
struct SupplyTestFields {
    std::string date;
    std::string location;
    std::optional<double> elevation;  // of the test's gauge, ft | m; none when not given
    friend bool operator==(const SupplyTestFields&, const SupplyTestFields&) = default;
};

struct Network {
    UnitSystem units = UnitSystem::English;
    std::string title;
    ProjectFields project;
    SupplyTestFields supplyTest;
    // The worksheet adds each pipe's velocity pressure and the normal pressure at its
    // downstream end (the total pressure less the velocity pressure); the flows and total
    // pressures are the same either way.
    bool velocityPressure = false;
    SolveMode solve = SolveMode::Demand;
    double sourcePressure = 0;  // pressure mode, psi | bar
    SupplyCurve supply;         // supply mode
    HeadLossForm headLoss = HeadLossForm::Program;
    DesignSettings design;
    std::vector<Node> nodes;
    std::vector<Pipe> pipes;
};

// The hydraulic relations of one network, by its unit system and head-loss form.
// Friction loss of a pipe: resistance × |Q|^exponent in the direction of flow, psi | bar.
struct PipeLaw {
    double resistance = 0;
    double exponent = 1.85;
};
// Equivalent length of a pipe's fittings (the fitting table with its C adjustment), ft | m.
double fittingLength(const Pipe& pipe, UnitSystem units);
PipeLaw pipeLaw(const Pipe& pipe, UnitSystem units, HeadLossForm form);
// Pressure of water per unit of height: 0.433 psi/ft or 0.097947 bar/m with the program's
// form, EPANET's 0.4333 psi/ft (and 0.09802 bar/m) with its form.
double waterColumnPressure(UnitSystem units, HeadLossForm form);
// Velocity = coefficient × Q / d²: 0.4086 ft/s per gpm/in², 21.2207 m/s per lpm/mm².
double velocityCoefficient(UnitSystem units);

// EPANET's pressure of water, psi per foot, and its kPa per psi: the pressures of its form and
// of its input files.
inline constexpr double kEpanetPsiPerFoot = 0.4333;
inline constexpr double kEpanetKpaPerPsi = 6.895;

// Limits of the input.
inline constexpr std::size_t kMaxPipes = 100000;
inline constexpr std::size_t kMaxNodes = kMaxPipes + 1;  // a connected network of kMaxPipes
inline constexpr double kLowestC = 1;
inline constexpr double kHighestC = 200;
inline constexpr double kMostFittings = 50;  // of one kind on one pipe, as the friction window
// The highest source pressure demand mode looks for: 400 psi, 27.579 bar.
inline constexpr double kDemandPressureLimitEnglish = 400;
inline constexpr double kDemandPressureLimitInternational = 27.579;

// The lowest gauge pressure water can have: a full vacuum, 14.7 psi or 1.013 bar below the
// atmosphere. A solution with a pressure below it is impossible water.
inline constexpr double kVacuumGaugeEnglish = -14.7;
inline constexpr double kVacuumGaugeInternational = -1.013;

// Convergence: flow balance at every node, energy balance along every pipe.
inline constexpr double kFlowToleranceEnglish = 0.001;        // gpm
inline constexpr double kFlowToleranceInternational = 0.004;  // lpm
inline constexpr double kLossToleranceEnglish = 0.0001;       // psi
inline constexpr double kLossToleranceInternational = 0.000007;  // bar, 0.0001 psi

// One fault of the input: which item (node or pipe index, or the network's own settings),
// the column it lies in, and the message.
struct NetworkProblem {
    enum class Item { Setting, Node, Pipe };
    Item item = Item::Setting;
    int index = -1;      // node or pipe index; -1 for a setting
    std::string column;  // "diameter", "k", "solve", ...
    std::string message;
};

// Checks everything a solve needs that the input itself can show: names, references, kinds,
// ranges, one source. Connection to the source is the solver's finding (a no-solution). At
// most `limit` problems are listed, the first first.
std::vector<NetworkProblem> checkNetwork(const Network& network, std::size_t limit = 100);
// The same for a solve in `mode` (whose settings are checked in place of the network's own);
// no mode checks no settings of a mode (a solve at a given source flow).
std::vector<NetworkProblem> checkNetwork(const Network& network, std::optional<SolveMode> mode,
                                         std::size_t limit);

enum class SolveStatus {
    Solved,
    Invalid,       // checkNetwork found a problem; message holds the first
    // Not connected, a sprinkler out of reach, no balance found, a number that is not finite,
    // a margin that cannot be computed, the solve cancelled; see message.
    NoSolution,
};

struct NodeResult {
    double pressure = 0;   // psi | bar
    // Flow leaving the network at the node, gpm | lpm: a sprinkler's K √p (0 at no pressure)
    // plus its outflow; an outflow node's outflow; at the source, minus the flow it supplies.
    double discharge = 0;
};

struct PipeResult {
    double flow = 0;             // gpm | lpm, positive from `from` to `to`
    double velocity = 0;         // ft/s | m/s, signed like the flow
    double loss = 0;             // friction loss, psi | bar, signed like the flow
    double fittingLength = 0;    // equivalent length of the fittings, ft | m
    double totalLength = 0;      // straight plus fittings, ft | m
};

struct NetworkResult {
    SolveStatus status = SolveStatus::Invalid;
    std::string message;  // why not solved
    SolveMode mode = SolveMode::Demand;

    double sourceFlow = 0;      // gpm | lpm
    double sourcePressure = 0;  // psi | bar
    // The sprinkler with the least pressure above its minimum (in demand mode: at exactly its
    // minimum); -1 when the network has none.
    int mostDemanding = -1;

    // Supply mode: the demand point (as demand mode finds it), the supply's pressure at that
    // flow, and the margin (supply less demand pressure); the source values above are then
    // the operating point where network and supply meet.
    double demandFlow = 0;
    double demandPressure = 0;
    double supplyPressureAtDemand = 0;
    double margin = 0;
    // With a safety margin set (supply mode): the margin required at the demand point, and
    // whether the margin falls below it.
    double requiredMargin = 0;
    bool belowRequiredMargin = false;

    std::vector<NodeResult> nodes;  // by node index
    std::vector<PipeResult> pipes;  // by pipe index

    int newtonSteps = 0;        // all linear steps taken
    double flowResidual = 0;    // largest flow imbalance at a node, gpm | lpm
    double energyResidual = 0;  // largest energy imbalance along a pipe, psi | bar

    // Sprinklers (node indices) whose pressure ends below their minimum, in every mode,
    // whenever solved.
    std::vector<int> belowMinimum;
    // Why a solved result is not sound, each a sentence: sprinklers below their minimum, a
    // pressure below a full vacuum, a source that takes water in (demand and supply modes).
    std::vector<std::string> unsoundReasons;
    // No solution: the nodes the message names (those not connected to the source).
    std::vector<int> problemNodes;
    // What the reader of a sound result should know, each a sentence (the network needs no
    // pressure at the source, ...).
    std::vector<std::string> notes;

    bool solved() const { return status == SolveStatus::Solved; }
    // Solved, and a solution water can have: every sprinkler at its minimum or above, no
    // pressure below a vacuum, the source supplying water.
    bool sound() const { return solved() && unsoundReasons.empty(); }
};

struct SolveOptions {
    // Convergence; zero takes the unit system's default above.
    double flowTolerance = 0;
    double lossTolerance = 0;
    // Demand mode gives up above this source pressure; zero takes 400 psi or 27.579 bar.
    double pressureLimit = 0;
    // First guess of the pipe flows (by pipe index); ignored unless one per pipe.
    std::vector<double> startFlows;
    // Set from another thread to stop the solve at its next Newton step (a no-solution that
    // says it was cancelled); none to run to the end.
    const std::atomic<bool>* cancel = nullptr;
};

// Solves in the network's own mode.
NetworkResult solveNetwork(const Network& network, const SolveOptions& options = {});
// Solves in `mode`, whatever the network's own.
NetworkResult solveNetwork(const Network& network, SolveMode mode,
                           const SolveOptions& options = {});
// Solves with a given flow into the network at the source: the pressure at which the
// sprinklers (and outflows) together take `sourceFlow`. Needs at least one sprinkler.
NetworkResult solveNetworkAtSourceFlow(const Network& network, double sourceFlow,
                                       const SolveOptions& options = {});

// Names as the file writes them.
std::string_view nodeKindName(NodeKind kind);  // "junction", "sprinkler", "outflow", "source"
std::optional<NodeKind> nodeKindNamed(std::string_view name);
std::string_view solveModeName(SolveMode mode);  // "demand", "pressure", "supply"
std::optional<SolveMode> solveModeNamed(std::string_view name);
std::string_view headLossFormName(HeadLossForm form);  // "program", "epanet"
std::optional<HeadLossForm> headLossFormNamed(std::string_view name);

}  // namespace floquist::network
