#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Units.h"
#include "network/Network.h"

// The network window's tables as a user types them: the nodes and the pipes as rows of
// texts, one text per column as in the network file, read into a `Network` record with every
// faulty cell named, and written back from a record. Nothing here uses Qt.

namespace floquist::network {

// The columns of the two tables, as the network file names them.
struct NodeCol {
    enum : int { Name, Elevation, X, Y, Kind, K, MinPressure, Outflow, Coverage, Open, Count };
};
struct PipeCol {
    enum : int { Name, From, To, Diameter, Length, C, Tees, Elbows, Elbows45, CheckValves, Count };
};
inline constexpr std::array<std::string_view, NodeCol::Count> kNodeColumnNames = {
    "name", "elevation", "x", "y", "kind", "k", "min_pressure", "outflow", "coverage", "open"};
inline constexpr std::array<std::string_view, PipeCol::Count> kPipeColumnNames = {
    "name", "from", "to", "diameter", "length", "c", "tees", "elbows", "elbows45",
    "check_valves"};

// The columns' captions in the window and the report (the unit is added after them).
inline constexpr std::array<std::string_view, NodeCol::Count> kNodeColumnCaptions = {
    "Name", "Elevation", "X", "Y", "Kind", "K", "Min. Pressure", "Outflow", "Coverage", "Open"};
inline constexpr std::array<std::string_view, PipeCol::Count> kPipeColumnCaptions = {
    "Name", "From", "To", "Diameter", "Length", "C", "Tees", "Elbows", "45° Elbows",
    "Check Valves"};

enum class Table { Nodes, Pipes };

// One row of a table: a text per column (a shorter row reads its missing cells as empty).
using CellRow = std::vector<std::string>;
using CellTable = std::vector<CellRow>;

// The window's settings as texts: the numbers as typed, the choices already made.
struct SettingTexts {
    UnitSystem units = UnitSystem::English;
    std::string title;
    SolveMode solve = SolveMode::Demand;
    HeadLossForm headLoss = HeadLossForm::Program;
    std::string sourcePressure = "0";    // psi | bar, pressure mode
    std::string staticPressure = "0";    // psi | bar, supply mode
    std::string residualPressure = "0";  // psi | bar
    std::string testFlow = "0";          // gpm | lpm
    ProjectFields project;
    std::string supplyDate;
    std::string supplyLocation;
    std::string supplyElevation;  // ft | m, empty when not given
    bool velocityPressure = false;
    // The design criteria; an empty text is none.
    std::string density;       // gpm/sq. ft | mm/min
    std::string area;          // sq. ft | sq. m
    std::string hose;          // gpm | lpm
    std::string safetyMargin;  // "10psi", "10%", "10psi|10%" (safetyMarginText)
    BranchDirection branches = BranchDirection::X;
    bool search = false;
};

// The names of the settings as problems and the window name them.
inline constexpr std::string_view kSourcePressureSetting = "source_pressure";
inline constexpr std::string_view kSupplySetting = "supply";
inline constexpr std::string_view kTitleSetting = "title";
inline constexpr std::string_view kSupplyElevationSetting = "supply_elevation";
inline constexpr std::string_view kDensitySetting = "density";
inline constexpr std::string_view kAreaSetting = "area";
inline constexpr std::string_view kHoseSetting = "hose";
inline constexpr std::string_view kSafetyMarginSetting = "safety_margin";

// A safety margin's text switched between the unit systems: its pressure converted (shown as
// conversionPattern does), its per cent kept; a text that cannot be read stays as it is.
std::string convertedSafetyMargin(const std::string& text, UnitSystem from, UnitSystem to);

// A cell that cannot be read or whose value the network refuses; `column` -1 is the whole row.
struct CellProblem {
    Table table = Table::Nodes;
    int row = 0;
    int column = -1;
    std::string message;
};
// A setting that cannot be read or is refused.
struct SettingProblem {
    std::string setting;  // kSourcePressureSetting, kSupplySetting, kTitleSetting, ...
    std::string message;
};

struct CellReading {
    Network network;
    // The table row of each node and pipe of the network (empty rows are left out).
    std::vector<int> nodeRows;
    std::vector<int> pipeRows;
    std::vector<CellProblem> cells;
    std::vector<SettingProblem> settings;
    bool ok() const { return cells.empty() && settings.empty(); }
};

// Which settings a reading checks: those the solve mode uses (a Calc: a field the mode
// disables never blocks it), or all of them (a Save, which writes them all).
enum class SettingScope { Mode, All };

// Reads the settings and the tables into a network and checks it, every problem in one pass:
// the cells that cannot be read and the network's own checks, save where a check would speak
// of a cell already refused. Rows whose every cell is blank are left out; an empty cell takes
// the column's default (0, a junction, C 120, no position) except a name, a pipe's ends,
// diameter and length, which are needed. Numbers may group thousands with commas ("1,000").
// At most `limit` cell problems are listed, the first first.
CellReading readCells(const SettingTexts& settings, const CellTable& nodes,
                      const CellTable& pipes, std::size_t limit = 1000,
                      SettingScope scope = SettingScope::All);

// A network's tables and settings as the window shows them (numbers in their plain text).
CellTable nodeCells(const Network& network);
CellTable pipeCells(const Network& network);
SettingTexts settingTexts(const Network& network);

// A cell's text converted between the unit systems, as the window's unit switch does: a
// number in the column's quantity is converted and shown at the column's display precision
// in the new system (`conversionPattern`); any other text, and a column without a unit
// (names, positions, C, fittings), stays as it is.
std::string convertedCell(Table table, int column, const std::string& text, UnitSystem from,
                          UnitSystem to);
// The same for a setting's number in `quantity`.
std::string convertedNumber(const std::string& text, calcfile::Quantity quantity,
                            UnitSystem from, UnitSystem to);
// The display precision of a converted quantity, fine enough that a network converted solves
// to the same displayed demand: psi, ft, m, mm, gpm and gpm/psi^.5 to three decimals, in and
// bar to four, lpm and lpm/bar^.5 to two (trailing zeros dropped).
std::string_view conversionPattern(calcfile::Quantity quantity, UnitSystem units);

// A text switched between the unit systems with its typed text kept: `typed` is the text it
// showed before the last switch, or empty when it was edited since (or not converted). With a
// typed text the switch back restores it exactly (K 8 stays 8, not 8.000003); otherwise the
// text is converted. On return `typed` holds the text shown before this switch when it was
// converted, else nothing. A text without a quantity stays as it is.
std::string switchedText(const std::string& text, std::string& typed,
                         std::optional<calcfile::Quantity> quantity, UnitSystem from,
                         UnitSystem to);
// The quantity of a table's column, or none (names, positions, C, fittings).
std::optional<calcfile::Quantity> columnQuantity(Table table, int column);

// A block of cells copied from a spreadsheet (rows by line, cells by tab) to paste at a
// table's column. A first row whose cells name columns (as the file or the window's captions
// name them) is a heading: it is left out, and each block column goes to the column its
// heading names. A block wider than the table from `column` on is refused with a message.
struct CellBlock {
    CellTable rows;            // the data rows
    std::vector<int> columns;  // the table column of each block column
    bool heading = false;      // a heading row was found and left out
    std::string error;         // why nothing may be pasted; empty when the block fits
};
CellBlock readCellBlock(Table table, std::string_view text, int column);

// The column of a table by its file name ("diameter"), or -1.
int columnNamed(Table table, std::string_view name);

}  // namespace floquist::network
