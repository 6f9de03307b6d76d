/*
 * Checks how tables of text cells become a network and back. readCells turns setting texts, a node
 * table and a pipe table into a Network, together with lists of cell problems and setting
 * problems. nodeCells, pipeCells and settingTexts write a network back out, so that a second
 * reading can be compared with the first field by field. Further tests cover switching single
 * cells between unit systems, blocks pasted as tab-separated text, automatic layout positions and
 * the paged report. Each test builds fresh tables from exampleNodes and examplePipes, so no state
 * passes between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/NumberFormat.h"
#include "network/NetworkCells.h"
#include "network/NetworkRows.h"
#include "network/NetworkLayout.h"
#include "network/NetworkReport.h"

namespace floquist::network {
namespace {

// Positions and converted values are decimal texts read back: they agree to far better.
constexpr double kTolerance = 1e-9;

// The allowed error grows with the expected value: expecting 1150 allows about 1.15e-6, while
// expecting 0.5 or 0 allows 1e-9, since the factor never drops below 1.
void expectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, kTolerance * std::max(1.0, std::fabs(expected)));
}

// The mezzanine example: a source, a junction on a riser, two sprinklers on a branch.
CellTable exampleNodes() {
    // Row 2 is all empty, so the reading leaves it out: the four nodes come from table rows 0, 1,
    // 3 and 4, and nodeRows records that mapping. H2's kind is capitalised on purpose, and only H2
    // has a value in its last cell.
    return {{"S", "0", "0", "0", "source", "", "", ""},
            {"J1", "12", "0", "40", "junction", "", "", ""},
            {"", "", "", "", "", "", "", ""},  // a blank row between is left out
            {"H1", "14", "10", "40", "sprinkler", "5.6", "7", ""},
            {"H2", "14", "20", "40", "Sprinkler", "5.6", "7", "50"}};
}
// P2 leaves C and every later cell empty, which the reading fills with defaults (C becomes 120).
// P1 and P3 give fitting counts, which the tests check by field name.
CellTable examplePipes() {
    return {{"P1", "S", "J1", "4.026", "100", "120", "1", "2", "0", "0"},
            {"P2", "J1", "H1", "1.049", "10", "", "", "", "", ""},
            {"P3", "H1", "H2", "1.049", "10", "100", "0", "0", "1", "1"}};
}

// Reads the example tables with a Supply setting and checks each kind of value: settings, kinds,
// positions, defaults and fitting counts.
TEST(NetworkCells, ReadsTheTablesIntoANetwork) {
    SettingTexts settings;
    settings.title = "Mezzanine loop";
    settings.solve = SolveMode::Supply;
    settings.staticPressure = "80";
    settings.residualPressure = "60";
    settings.testFlow = "1000";
    // The default arguments are used here, so this reading checks settings under the default
    // scope.
    const CellReading read = readCells(settings, exampleNodes(), examplePipes());
    // On failure, the message comes from whichever problem list holds entries, cells first.
    ASSERT_TRUE(read.ok()) << (read.cells.empty() ? read.settings.front().message
                                                  : read.cells.front().message);
    const Network& n = read.network;
    EXPECT_EQ(n.title, "Mezzanine loop");
    EXPECT_EQ(n.solve, SolveMode::Supply);
    expectClose(n.supply.staticPressure, 80);
    expectClose(n.supply.residualPressure, 60);
    expectClose(n.supply.flow, 1000);
    ASSERT_EQ(n.nodes.size(), 4u);
    // Each entry is the table row of the node at that index, so H1, at network index 2, came from
    // table row 3.
    EXPECT_EQ(read.nodeRows, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(n.nodes[3].name, "H2");
    EXPECT_EQ(n.nodes[3].kind, NodeKind::Sprinkler);  // kinds in any case
    expectClose(n.nodes[3].k, 5.6);
    // 50 is H2's last cell; H1 leaves that cell empty.
    expectClose(n.nodes[3].outflow, 50);
    // x is optional, and it is present only because the cell holds a number.
    ASSERT_TRUE(n.nodes[2].x.has_value());
    expectClose(*n.nodes[2].x, 10);
    ASSERT_EQ(n.pipes.size(), 3u);
    expectClose(n.pipes[1].c, 120);  // an empty C is 120
    expectClose(n.pipes[0].elbows, 2);
    expectClose(n.pipes[2].checkValves, 1);
    EXPECT_EQ(n.pipes[2].from, "H1");
}

// One faulty cell and where the reading puts it.
struct BadCell {
    // Used only as the test's printed and generated name.
    const char* name;
    Table table;
    // The row and column to overwrite; the table is chosen by the table field.
    int row;          // in the example's tables
    int column;
    const char* text;  // typed into that cell
    // Where the reading is expected to report the problem; in every case below this is the edited
    // cell itself.
    int markedRow;
    int markedColumn;
    const char* message;  // a part of the reason
};

// gtest calls this to print a failing parameter, so the name is shown instead of raw bytes.
void PrintTo(const BadCell& c, std::ostream* out) {
    *out << c.name;
}

class NetworkCellsRefuse : public ::testing::TestWithParam<BadCell> {};

// Overwrites one cell of the example and expects the reading to refuse it at the right place.
TEST_P(NetworkCellsRefuse, MarksTheCellWithItsReason) {
    const BadCell& c = GetParam();
    CellTable nodes = exampleNodes();
    CellTable pipes = examplePipes();
    (c.table == Table::Nodes ? nodes : pipes)[c.row][c.column] = c.text;
    // Empty settings: the case depends only on the edited cell.
    const CellReading read = readCells({}, nodes, pipes);
    ASSERT_FALSE(read.ok());
    ASSERT_FALSE(read.cells.empty());
    // Only the first cell problem is checked; any later ones are not looked at.
    const CellProblem& p = read.cells.front();
    EXPECT_EQ(p.table, c.table);
    EXPECT_EQ(p.row, c.markedRow);
    EXPECT_EQ(p.column, c.markedColumn);
    // The message need only contain the expected part, so wording around it may change.
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
}

// The generator turns each case name into the gtest name, so every name must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cells, NetworkCellsRefuse,
    ::testing::Values(
        BadCell{"elevation_not_a_number", Table::Nodes, 1, NodeCol::Elevation, "12ft", 1,
                NodeCol::Elevation, "should be a number, not \"12ft\""},
        BadCell{"unknown_kind", Table::Nodes, 3, NodeCol::Kind, "head", 3, NodeCol::Kind,
                "should be junction, sprinkler, outflow or source"},
        BadCell{"empty_kind", Table::Nodes, 1, NodeCol::Kind, " ", 1, NodeCol::Kind,
                "the kind is needed"},
        BadCell{"node_without_name", Table::Nodes, 1, NodeCol::Name, "", 1, NodeCol::Name,
                "has no name"},
        BadCell{"diameter_missing", Table::Pipes, 1, PipeCol::Diameter, " ", 1,
                PipeCol::Diameter, "diameter is needed"},
        BadCell{"unknown_node_in_pipe", Table::Pipes, 2, PipeCol::To, "H9", 2, PipeCol::To,
                "no node H9"},
        BadCell{"duplicate_node_name", Table::Nodes, 4, NodeCol::Name, "H1", 4, NodeCol::Name,
                "same name"},
        BadCell{"c_factor_above_200", Table::Pipes, 0, PipeCol::C, "250", 0, PipeCol::C,
                "C factor"},
        BadCell{"sprinkler_without_k", Table::Nodes, 3, NodeCol::K, "", 3, NodeCol::K,
                "K factor"},
        BadCell{"half_a_tee", Table::Pipes, 0, PipeCol::Tees, "2.5", 0, PipeCol::Tees,
                "whole number"},
        BadCell{"misplaced_thousands_comma", Table::Pipes, 0, PipeCol::Length, "1,15", 0,
                PipeCol::Length, "should be a number"}),
    [](const ::testing::TestParamInfo<BadCell>& param) { return std::string(param.param.name); });

// Everything is found in one reading: cells that cannot be read, and the network's own checks
// of the other cells, but no check of a value the user never typed.
TEST(NetworkCells, EveryProblemIsFoundInOneReading) {
    // Five edits, in both tables, are read in one go to show that a problem in one cell does not
    // stop the reading of the others.
    CellTable nodes = exampleNodes();
    CellTable pipes = examplePipes();
    nodes[1][NodeCol::Elevation] = "high";
    nodes[3][NodeCol::K] = "";
    pipes[1][PipeCol::Diameter] = "wide";
    pipes[2][PipeCol::To] = "H9";
    pipes[0][PipeCol::Length] = "1,150";  // thousands grouped, as the program prints them
    const CellReading read = readCells({}, nodes, pipes);
    std::set<std::pair<int, int>> marked;
    for (const CellProblem& p : read.cells) {
        // Pipe rows are shifted by 100 so that both tables fit in one set of pairs; this works
        // only while each table has fewer than 100 rows.
        marked.insert({p.table == Table::Nodes ? p.row : 100 + p.row, p.column});
    }
    EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{1, NodeCol::Elevation},
                                                    {3, NodeCol::K},
                                                    {101, PipeCol::Diameter},
                                                    {102, PipeCol::To}}));
    EXPECT_EQ(read.cells.size(), 4u);  // the unreadable diameter is not also "out of range"
    // The length is still read despite the other problems: "1,150" with its comma in the thousands
    // place gives 1150, whereas "1,15" was refused above.
    expectClose(read.network.pipes[0].length, 1150);
}

// A setting the solve mode does not use never blocks a Calc, but a Save checks them all.
TEST(NetworkCells, ASettingTheModeDoesNotUseCountsOnlyForASave) {
    // Pressure mode uses the source pressure, not the supply, so the unreadable "abc" static
    // pressure belongs to a setting this mode ignores.
    SettingTexts settings;
    settings.solve = SolveMode::Pressure;
    settings.sourcePressure = "1,000";
    settings.staticPressure = "abc";
    // Under Mode scope only the settings of the chosen mode are checked, so "abc" passes; "1,000"
    // reads as grouped thousands.
    EXPECT_TRUE(readCells(settings, exampleNodes(), examplePipes(), 1000, SettingScope::Mode).ok());
    const CellReading all =
        readCells(settings, exampleNodes(), examplePipes(), 1000, SettingScope::All);
    // Under All scope the single problem names the supply setting, while the source pressure is
    // still read as 1000.
    ASSERT_EQ(all.settings.size(), 1u);
    EXPECT_EQ(all.settings[0].setting, kSupplySetting);
    expectClose(all.network.sourcePressure, 1000);
}

// The source pressure is used in Pressure mode, so the default reading refuses it and quotes the
// typed text.
TEST(NetworkCells, ASettingThatIsNotANumberIsRefusedByName) {
    SettingTexts settings;
    settings.solve = SolveMode::Pressure;
    settings.sourcePressure = "fifty";
    const CellReading read = readCells(settings, exampleNodes(), examplePipes());
    ASSERT_EQ(read.settings.size(), 1u);
    EXPECT_EQ(read.settings[0].setting, kSourcePressureSetting);
    EXPECT_NE(read.settings[0].message.find("\"fifty\""), std::string::npos);
}

// A safety margin: a pressure in the network's unit, a per cent, or both (whichever greater).
TEST(NetworkCells, ReadsASafetyMarginInItsThreeForms) {
    // A margin of nullopt means the text must be refused.
    struct Case {
        const char* text;
        UnitSystem units;
        std::optional<SafetyMargin> margin;
    };
    const UnitSystem e = UnitSystem::English;
    const UnitSystem i = UnitSystem::International;
    // The accepted forms are: empty; a pressure with the unit of the unit system; a percent; or
    // both joined by a bar in either order, with case and surrounding blanks ignored. The refused
    // forms are: a unit from the other system, a bare number, a trailing bar, two percents, a
    // negative value and a non-number.
    for (const Case& c : {Case{"", e, SafetyMargin{}}, Case{"10psi", e, SafetyMargin{10, 0}},
                          Case{" 10 PSI | 12.5% ", e, SafetyMargin{10, 12.5}},
                          Case{"5%|0.7bar", i, SafetyMargin{0.7, 5}},
                          Case{"0.7bar", e, std::nullopt}, Case{"10", e, std::nullopt},
                          Case{"10psi|", e, std::nullopt}, Case{"1%|2%", e, std::nullopt},
                          Case{"-1psi", e, std::nullopt}, Case{"x%", e, std::nullopt}}) {
        SCOPED_TRACE(c.text);
        const std::optional<SafetyMargin> read = readSafetyMargin(c.text, c.units);
        ASSERT_EQ(read.has_value(), c.margin.has_value());
        if (read) {
            EXPECT_EQ(read->pressure, c.margin->pressure);
            EXPECT_EQ(read->percent, c.margin->percent);
            // Writing a margin out and reading it back must keep its percent.
            EXPECT_EQ(readSafetyMargin(safetyMarginText(*read, c.units), c.units)->percent,
                      read->percent);
        }
    }
    // The text puts the pressure first, then the percent.
    EXPECT_EQ(safetyMarginText({10, 10}, e), "10psi|10%");
    // The requirement is the larger of the two: at 150, 10% is 15, which beats 10 psi; at 50, 10%
    // is 5, so the 10 psi stands.
    EXPECT_EQ((SafetyMargin{10, 10}.requiredAt(150)), 15);
    EXPECT_EQ((SafetyMargin{10, 10}.requiredAt(50)), 10);
}

// A round trip through nodeCells, pipeCells and settingTexts must give back the same network.
TEST(NetworkCells, ANetworkWrittenToCellsReadsBackTheSame) {
    CellReading first = readCells({}, exampleNodes(), examplePipes());
    ASSERT_TRUE(first.ok());
    // The design settings are changed after the first reading, so the writers themselves must
    // carry them into the texts.
    first.network.design = {.density = 0.2, .area = 1500, .hose = 250,
                            .safetyMargin = {10, 10}, .branches = BranchDirection::Y,
                            .search = true};
    // Values that differ from the reading's own results, so that the round trip proves they are
    // written out.
    first.network.nodes.back().coverage = 130;
    first.network.nodes.back().open = false;
    const CellReading again =
        readCells(settingTexts(first.network), nodeCells(first.network), pipeCells(first.network));
    ASSERT_TRUE(again.ok());
    ASSERT_EQ(again.network.nodes.size(), first.network.nodes.size());
    for (std::size_t v = 0; v < first.network.nodes.size(); ++v) {
        const Node& a = first.network.nodes[v];
        const Node& b = again.network.nodes[v];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.kind, b.kind);
        expectClose(a.elevation, b.elevation);
        expectClose(a.k, b.k);
        expectClose(a.minPressure, b.minPressure);
        expectClose(a.outflow, b.outflow);
        // Only whether a position is present is compared, not its value.
        EXPECT_EQ(a.x.has_value(), b.x.has_value());
        EXPECT_EQ(a.coverage, b.coverage);
        EXPECT_EQ(a.open, b.open);
    }
    const DesignSettings& d = again.network.design;
    // Compared exactly rather than within a tolerance.
    EXPECT_EQ(d.density, 0.2);
    EXPECT_EQ(d.area, 1500);
    EXPECT_EQ(d.hose, 250);
    EXPECT_EQ(d.safetyMargin.percent, 10);
    EXPECT_EQ(d.branches, BranchDirection::Y);
    EXPECT_TRUE(d.search);
    ASSERT_EQ(again.network.pipes.size(), first.network.pipes.size());
    for (std::size_t k = 0; k < first.network.pipes.size(); ++k) {
        expectClose(again.network.pipes[k].diameter, first.network.pipes[k].diameter);
        expectClose(again.network.pipes[k].c, first.network.pipes[k].c);
        expectClose(again.network.pipes[k].elbows45, first.network.pipes[k].elbows45);
    }
}

// One cell's text in each unit system, used by the conversion tests below.
struct Conversion {
    const char* name;
    Table table;
    int column;
    const char* english;
    // The expected text after converting to International units at the column's precision.
    const char* international;
};

void PrintTo(const Conversion& c, std::ostream* out) {
    *out << c.name;
}

class NetworkCellsConvert : public ::testing::TestWithParam<Conversion> {};

// Converted at the column's precision, and back as typed through the kept text.
TEST_P(NetworkCellsConvert, ThereAndBackAgain) {
    const Conversion& c = GetParam();
    std::string typed;
    // nullopt for a column without a unit, such as X or C, whose text then stays as it is.
    const std::optional<calcfile::Quantity> quantity = columnQuantity(c.table, c.column);
    // typed holds the kept text across the two switches, so switching back gives the typed English
    // text exactly rather than a rounded reconversion.
    const std::string there =
        switchedText(c.english, typed, quantity, UnitSystem::English, UnitSystem::International);
    EXPECT_EQ(there, c.international);
    // A one-off conversion with no kept text must match the first switch.
    EXPECT_EQ(there, convertedCell(c.table, c.column, c.english, UnitSystem::English,
                                   UnitSystem::International));
    EXPECT_EQ(switchedText(there, typed, quantity, UnitSystem::International, UnitSystem::English),
              c.english);
    // Edited in between (the kept text forgotten), the text is converted from what it shows.
    std::string none;
    const std::string back =
        switchedText(there, none, quantity, UnitSystem::International, UnitSystem::English);
    EXPECT_EQ(back, quantity ? convertedNumber(there, *quantity, UnitSystem::International,
                                               UnitSystem::English)
                             : there);
}

// The precision depends on the column: 12 ft gives 3.658 m, 100 ft gives 30.48 m, 7 psi gives
// 0.4826 bar and 250 gpm gives 946.35 lpm. Grouped "1,000" is read as 1000, giving 3785.41. Text
// that is not a number, and empty text, are left unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cells, NetworkCellsConvert,
    ::testing::Values(
        Conversion{"k_factor", Table::Nodes, NodeCol::K, "5.6", "80.73"},
        Conversion{"k_factor_8", Table::Nodes, NodeCol::K, "8", "115.33"},
        Conversion{"elevation", Table::Nodes, NodeCol::Elevation, "12", "3.658"},
        Conversion{"min_pressure", Table::Nodes, NodeCol::MinPressure, "7", "0.4826"},
        Conversion{"pressure_60", Table::Nodes, NodeCol::MinPressure, "60", "4.1369"},
        Conversion{"outflow", Table::Nodes, NodeCol::Outflow, "250", "946.35"},
        Conversion{"outflow_grouped", Table::Nodes, NodeCol::Outflow, "1,000", "3785.41"},
        Conversion{"diameter", Table::Pipes, PipeCol::Diameter, "4.026", "102.26"},
        Conversion{"length", Table::Pipes, PipeCol::Length, "100", "30.48"},
        Conversion{"position_has_no_unit", Table::Nodes, NodeCol::X, "10", "10"},
        Conversion{"c_has_no_unit", Table::Pipes, PipeCol::C, "120", "120"},
        Conversion{"text_stays", Table::Pipes, PipeCol::Length, "long", "long"},
        Conversion{"empty_stays", Table::Nodes, NodeCol::K, "", ""}),
    [](const ::testing::TestParamInfo<Conversion>& param) { return std::string(param.param.name); });

// ---- Blocks pasted from a spreadsheet ------------------------------------------------------

TEST(NetworkCellsBlock, AHeadingRowMapsTheColumnsByName) {
    // A heading row maps columns by name, ignoring case and a unit in brackets; the start column 3
    // is then not used. CRLF line ends are accepted, and the heading is not kept as a data row.
    const CellBlock block = readCellBlock(
        Table::Nodes, "Kind\tname\tMin. Pressure (psi)\r\nsprinkler\tH9\t7\r\n", 3);
    EXPECT_TRUE(block.error.empty()) << block.error;
    EXPECT_TRUE(block.heading);
    // The columns come in the order the heading names them.
    EXPECT_EQ(block.columns, (std::vector<int>{NodeCol::Kind, NodeCol::Name, NodeCol::MinPressure}));
    EXPECT_EQ(block.rows, (CellTable{{"sprinkler", "H9", "7"}}));
}

TEST(NetworkCellsBlock, DataRowsGoFromTheCurrentColumn) {
    // Without a heading, the cells fill consecutive columns rightwards from the given one.
    const CellBlock block = readCellBlock(Table::Pipes, "4.026\t100\n2.067\t50", PipeCol::Diameter);
    EXPECT_TRUE(block.error.empty()) << block.error;
    EXPECT_FALSE(block.heading);
    EXPECT_EQ(block.columns, (std::vector<int>{PipeCol::Diameter, PipeCol::Length}));
    EXPECT_EQ(block.rows.size(), 2u);
    // A single cell that happens to name a column is data, not a heading.
    EXPECT_FALSE(readCellBlock(Table::Nodes, "name", 0).heading);
}

TEST(NetworkCellsBlock, ABlockWiderThanTheTableIsRefusedWhole) {
    // Starting at Coverage, three cells run past the table's last column; the short second row
    // does not save the block.
    const CellBlock past = readCellBlock(Table::Nodes, "1\t2\t3\n4", NodeCol::Coverage);
    EXPECT_NE(past.error.find("3 cells wide"), std::string::npos) << past.error;
    EXPECT_NE(past.error.find("nothing was pasted"), std::string::npos);
    // The whole block is refused: not even the rows that would fit are kept.
    EXPECT_TRUE(past.rows.empty());
    const CellBlock underHeading =
        readCellBlock(Table::Nodes, "name\tk\nH9\t5.6\textra\n", 0);
    EXPECT_NE(underHeading.error.find("more than the 2 columns"), std::string::npos)
        << underHeading.error;
}

// ---- Layout --------------------------------------------------------------------------------

TEST(NetworkLayout, ATreeIsLaidOutWithoutTwoNodesInOnePlace) {
    // A source, a main of three junctions, each feeding a branch line of three sprinklers.
    const int mains = 3;
    // Node 0 is the source. Each main junction is linked to the previous main (or to the source),
    // and three heads hang off it in a chain, giving 13 nodes in all.
    const int heads = 3;
    std::vector<std::pair<int, int>> links;
    int next = 1;
    int previousMain = 0;
    for (int m = 0; m < mains; ++m) {
        const int main = next++;
        links.emplace_back(previousMain, main);
        int previous = main;
        for (int h = 0; h < heads; ++h) {
            const int head = next++;
            links.emplace_back(previous, head);
            previous = head;
        }
        previousMain = main;
    }
    const std::vector<LayoutPoint> places =
        layoutPositions(std::vector<std::optional<LayoutPoint>>(next), 0, links);
    std::set<std::pair<double, double>> distinct;
    for (const LayoutPoint& p : places) {
        distinct.insert({p.x, p.y});
    }
    // Positions are compared exactly, so a node's place must differ in x or y from every other.
    EXPECT_EQ(distinct.size(), places.size()) << "two nodes share a place";
    // Each node stands one step further than the node that feeds it.
    for (const auto& [a, b] : links) {
        // Every link here runs from feeder to fed, so each difference must be one step: the mains
        // stand at 1, 2 and 3 steps, and their heads go further right.
        expectClose(places[b].x - places[a].x, kLayoutStep);
    }
}

TEST(NetworkLayout, GivenPositionsAreKeptWhenEveryNodeHasOne) {
    // Node 1 stands to the left of its feeder; because every node has a position, none of them is
    // moved.
    const std::vector<std::optional<LayoutPoint>> given = {LayoutPoint{5, 7}, LayoutPoint{-3, 2}};
    const std::vector<LayoutPoint> places = layoutPositions(given, 0, {{0, 1}});
    expectClose(places[1].x, -3);
    expectClose(places[1].y, 2);
}

TEST(NetworkLayout, ThePictureLeavesOutWhatCannotBeDrawn) {
    CellTable nodes = exampleNodes();
    CellTable pipes = examplePipes();
    // This pipe names a node that does not exist and has fewer cells than the others, so it cannot
    // be drawn.
    pipes.push_back({"P9", "H2", "nowhere", "1", "1"});
    nodes[1][NodeCol::X] = "";  // one node without a position: all are laid out anew
    const NetworkPicture picture = pictureOf(nodes, pipes);
    // The blank row is left out as well, leaving four nodes; the picture keeps each node's table
    // row.
    EXPECT_EQ(picture.nodes.size(), 4u);
    EXPECT_EQ(picture.pipes.size(), 3u);
    EXPECT_TRUE(picture.laidOut);
    EXPECT_EQ(picture.nodes[2].row, 3);
    EXPECT_EQ(picture.pipes[2].name, "P3");
}

// ---- Report --------------------------------------------------------------------------------

Network lineOfSprinklers(int count) {
    // Source S feeds H1, and each head feeds the next through a 10-unit pipe of diameter 1.049; C
    // and the fittings are left at their defaults.
    Network n;
    n.nodes.push_back({.name = "S", .kind = NodeKind::Source});
    for (int i = 1; i <= count; ++i) {
        n.nodes.push_back({.name = "H" + std::to_string(i), .kind = NodeKind::Sprinkler,
                           .k = 5.6, .minPressure = 7});
        n.pipes.push_back({.name = "P" + std::to_string(i),
                           .from = i == 1 ? "S" : "H" + std::to_string(i - 1),
                           .to = "H" + std::to_string(i), .diameter = 1.049, .length = 10});
    }
    return n;
}

// The text of every line on one page, in order.
std::vector<std::string> pageTexts(const ReportDocument& report, std::size_t page) {
    std::vector<std::string> lines;
    for (std::size_t l = 0; l < report.pages()[page].lines.size(); ++l) {
        lines.push_back(report.lineText(page, l));
    }
    return lines;
}

// True when any line contains part as a substring.
bool holds(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(NetworkReport, LongTablesRepeatTheirHeadingsAndTheDrawingTakesALandscapePage) {
    // Five more rows than fit on a page, so both the node table and the pipe table spill onto a
    // second page.
    const Network n = lineOfSprinklers(kTableRowsPerPage + 5);
    const ReportDocument report = buildNetworkReport({.network = &n});
    // Summary, nodes on two pages, pipes on two pages, the drawing.
    ASSERT_EQ(report.pages().size(), 6u);
    EXPECT_TRUE(holds(pageTexts(report, 0), std::string(kNetworkReportTitle)));
    // No result is given, so the summary says so.
    EXPECT_TRUE(holds(pageTexts(report, 0), "Not calculated."));
    for (std::size_t page : {1u, 2u}) {
        EXPECT_TRUE(holds(pageTexts(report, page), "Node")) << "page " << page;
        EXPECT_TRUE(holds(pageTexts(report, page), "Elev.")) << "page " << page;
        // Column names and their units are repeated on each page of a table.
        EXPECT_TRUE(holds(pageTexts(report, page), "(gpm/psi^.5)")) << "page " << page;
    }
    EXPECT_TRUE(holds(pageTexts(report, 2), "Nodes (continued)"));
    for (std::size_t page : {3u, 4u}) {
        EXPECT_TRUE(holds(pageTexts(report, page), "Dia.")) << "page " << page;
    }
    const ReportPage& drawing = report.pages().back();
    ASSERT_TRUE(drawing.orientation.has_value());
    EXPECT_EQ(*drawing.orientation, ReportOrientation::Landscape);
    ASSERT_EQ(drawing.pictures.size(), 1u);
    EXPECT_EQ(drawing.pictures[0].name, kDrawingPictureName);
    // Table pages leave their orientation unset; only the drawing page asks for landscape.
    EXPECT_FALSE(report.pages()[1].orientation.has_value());
}

TEST(NetworkReport, ResultsStandInTheirColumnsInEitherUnitSystem) {
    Network n = lineOfSprinklers(1);
    n.units = UnitSystem::International;
    NetworkResult r;
    r.status = SolveStatus::Solved;
    r.mode = SolveMode::Demand;
    // The report rounds these values for display, showing 303.3 lpm and 0.612 bar below.
    r.sourceFlow = 303.25;
    r.sourcePressure = 0.61234;
    r.mostDemanding = 1;
    r.nodes = {{0.61234, -303.25}, {0.5, 303.25}};
    r.pipes = {{.flow = 303.25, .velocity = 2.5, .loss = 0.11234, .fittingLength = 0,
                .totalLength = 3.048}};
    const ReportDocument report = buildNetworkReport({.network = &n, .result = &r});
    // With two nodes and one pipe, the pages are the summary, the nodes, the pipes and the
    // drawing, so the pipes are on page 2.
    const std::vector<std::string> summary = pageTexts(report, 0);
    EXPECT_TRUE(holds(summary, "303.3 lpm"));
    EXPECT_TRUE(holds(summary, "0.612 bar"));
    EXPECT_TRUE(holds(summary, "Most demanding sprinkler:"));
    EXPECT_TRUE(holds(summary, "International (lpm, bar, m, mm)"));
    // Every value of the summary stands in one column, whatever the length of its label.
    const auto valueColumn = [&summary](const std::string& label) {
        for (const std::string& line : summary) {
            if (const std::size_t at = line.find(label); at != std::string::npos) {
                return line.find_first_not_of(' ', at + label.size());
            }
        }
        return std::string::npos;
    };
    const std::size_t column = valueColumn("Units:");
    ASSERT_NE(column, std::string::npos);
    for (const char* label : {"Solve mode:", "Nodes:", "Source flow:", "Source pressure:",
                              "Most demanding sprinkler:", "Newton steps:"}) {
        EXPECT_EQ(valueColumn(label), column) << label;
    }
    const std::vector<std::string> pipes = pageTexts(report, 2);
    EXPECT_TRUE(holds(pipes, "(bar)"));
    // The loss 0.11234 bar is shown with four decimals.
    EXPECT_TRUE(holds(pipes, "0.1123"));
    EXPECT_TRUE(holds(pipes, "(m/s)"));

    // Each column's name, its unit and its values stand at one place: a column of text starts
    // where its name starts, a column of numbers ends where its name ends, so that the digits
    // of its values line up. No heading pushes the headings after it away from their values.
    struct Span {
        std::size_t start;
        std::size_t end;
    };
    // Splits a line into items; a single blank stays inside an item and two or more blanks
    // separate items. Each span runs from the item's first character to just past its last.
    const auto spans = [](const std::string& line) {
        std::vector<Span> at;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // An item starts after two blanks at least ("Eq. L." and "1T 2E" are one item).
            if (line[i] != ' ' && (i < 2 || (line[i - 1] == ' ' && line[i - 2] == ' '))) {
                at.push_back({i, i});
            }
            if (line[i] != ' ') {
                at.back().end = i + 1;
            }
        }
        return at;
    };
    // Every item of the line must share its start or its end with some item of the heading, that
    // is, be left-aligned as text or right-aligned as a number.
    const auto standUnder = [&spans](const std::string& line, const std::string& heading) {
        const std::vector<Span> names = spans(heading);
        for (const Span& item : spans(line)) {
            if (std::none_of(names.begin(), names.end(), [&item](const Span& name) {
                    return name.start == item.start || name.end == item.end;
                })) {
                return false;
            }
        }
        return true;
    };
    // Returns the position just past the first occurrence of text in any line.
    const auto endOf = [](const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines) {
            if (const std::size_t at = line.find(text); at != std::string::npos) {
                return at + text.size();
            }
        }
        return std::string::npos;
    };
    // The digits of a value end where the unit and the column name end.
    EXPECT_EQ(endOf(pipes, "0.1123"), endOf(pipes, "(bar)"));
    EXPECT_EQ(endOf(pipes, "Loss"), endOf(pipes, "(bar)"));
    for (const std::size_t page : {1u, 2u}) {
        const std::vector<std::string> lines = pageTexts(report, page);
        // The first line naming "Node" or "Pipe" with a blank after it is taken as the heading.
        const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Node ") != std::string::npos || l.find("Pipe ") != std::string::npos;
        });
        // The heading must have lines after it, so that the line below it and the last line are
        // rows other than the heading itself.
        ASSERT_GE(std::distance(heading, lines.end()), 3) << "page " << page;
        // The node heading has 7 items and the pipe heading 12. The last pipe row has 11 items, so
        // one pipe column holds no item in it.
        EXPECT_EQ(spans(*heading).size(), page == 1 ? 7u : 12u) << *heading;
        EXPECT_TRUE(standUnder(*(heading + 1), *heading)) << *heading << "\n" << *(heading + 1);
        EXPECT_TRUE(standUnder(lines.back(), *heading)) << *heading << "\n" << lines.back();
        EXPECT_EQ(spans(lines.back()).size(), page == 1 ? 7u : 11u) << lines.back();
    }
}

}  // namespace
}  // namespace floquist::network
