#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "network/Network.h"

// The detailed worksheet of a solved network, as a plan reviewer reads it: one row per pipe
// that carries water, in flow order from the most demanding sprinkler to the source, each
// with the node at either end, its flow, fittings, friction loss per unit of length, friction
// loss, elevation pressure and the pressure at both ends. Every row balances: the pressure
// upstream is the pressure downstream plus the friction loss plus the elevation pressure.
// Units are the network's: English gpm, in, ft, psi (loss per length psi/ft); International
// lpm, mm, m, bar (bar/m). Nothing here uses Qt.

namespace floquist::network {

struct WorksheetRow {
    int pipe = 0;        // pipe index
    int upstream = 0;    // node index where the water comes from
    int downstream = 0;  // node index it goes to
    double flow = 0;     // gpm | lpm, never negative
    std::string nominal;       // the trade size the inside diameter belongs to, or empty
    double diameter = 0;       // inside diameter, in | mm
    double length = 0;         // straight length, ft | m
    std::string fittings;      // kinds and counts, "1T 2E"
    double fittingLength = 0;  // ft | m
    double totalLength = 0;    // ft | m
    double c = 0;
    double lossPerLength = 0;      // psi/ft | bar/m
    double frictionLoss = 0;       // psi | bar
    // The pressure the height between the ends takes, positive where the water rises from
    // upstream to downstream, psi | bar.
    double elevationPressure = 0;
    double pressureUpstream = 0;    // psi | bar
    double pressureDownstream = 0;  // psi | bar
    double velocityPressure = 0;    // of the flow in the pipe, psi | bar
};

// The velocity pressure of a flow in a pipe: 0.001123 Q^2 / d^4 psi (Q gpm, d in), and the
// same relation in lpm, mm and bar.
inline constexpr double kVelocityPressureEnglish = 0.001123;
double velocityPressure(double flow, double diameter, UnitSystem units);

// The nominal size of a pipe of an inside diameter, as the pipe size table bands it ("1-1/4"
// in inches, "32" in millimetres); empty outside every band.
std::string nominalSize(double diameter, UnitSystem units);

// The rows of a solved result: pipes that carry no water are left out; the order is by the
// pressure at the upstream end, lowest first, so the most demanding sprinkler's pipe comes
// first and the source's last (ties by the pipe's name).
std::vector<WorksheetRow> networkWorksheet(const Network& network, const NetworkResult& result);

// The columns of the worksheet as a spreadsheet takes them, in order.
inline constexpr std::array<std::string_view, 16> kWorksheetColumns = {
    "pipe",          "upstream",          "downstream",          "flow",
    "nominal",       "diameter",          "length",              "fittings",
    "fitting_length", "total_length",     "c",                   "loss_per_length",
    "friction_loss", "elevation_pressure", "pressure_upstream", "pressure_downstream"};

// With the network's velocity_pressure on, a last column follows.
inline constexpr std::string_view kVelocityPressureColumn = "velocity_pressure";

// The worksheet as comma-separated text: the heading row, then a row per pipe (numbers in
// their plain decimal text, names quoted where they hold a comma or a quote); CR LF line ends.
std::string worksheetCsv(const Network& network, const std::vector<WorksheetRow>& rows);

// A pipe's fittings as the worksheet and the report name them: "1T 2E 1 45 1CV".
std::string fittingsText(const Pipe& pipe);

}  // namespace floquist::network
