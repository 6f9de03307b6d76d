/*
 * Tests how network file text is read into a Network, written back, and saved to and opened from
 * disk. readNetworkFile returns a NetworkFileReading, and exactly one of two things is true.
 * Either it holds the network and the file line of each node and pipe row, or it holds the first
 * error and, when the file's shape was sound, the raw cell texts. kHeader, kNodes and kPipes
 * together make one small valid CR LF file. The refusal cases each change one substring of that
 * file and expect an exact message naming a line. Round trips compare networkFileText output
 * rather than single fields.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "network/NetworkFile.h"
#include "network/tests/NetworkTestSupport.h"

namespace floquist::network {
namespace {

using test_support::pipe;
using test_support::source;
using test_support::sprinkler;

const std::string kHeader =
    "Floquist network,1\r\nunits,English\r\ntitle,Mezzanine loop\r\nsolve,demand\r\n"
    "source_pressure,0\r\nsupply,80,60,1000\r\nheadloss,program\r\n";
const std::string kNodes =
    "[nodes]\r\nname,elevation,x,y,kind,k,min_pressure,outflow\r\nS,0,0,0,source,,,\r\n"
    "J1,12,0,40,junction,,,\r\nH1,14,10,40,sprinkler,5.6,7,\r\n";
const std::string kPipes =
    "[pipes]\r\nname,from,to,diameter,length,c,tees,elbows,elbows45,check_valves\r\n"
    "P1,S,J1,4.026,100,120,1,2,0,0\r\nP2,J1,H1,1.049,10,120,0,0,0,0\r\n";

TEST(NetworkFile, ReadsEveryFieldOfTheExample) {
    const NetworkFileReading read = readNetworkFile(kHeader + kNodes + kPipes);
    ASSERT_TRUE(read.network) << read.error;
    const Network& n = *read.network;
    EXPECT_EQ(n.units, UnitSystem::English);
    EXPECT_EQ(n.title, "Mezzanine loop");
    EXPECT_EQ(n.solve, SolveMode::Demand);
    EXPECT_EQ(n.headLoss, HeadLossForm::Program);
    EXPECT_EQ(n.supply.staticPressure, 80);
    EXPECT_EQ(n.supply.residualPressure, 60);
    EXPECT_EQ(n.supply.flow, 1000);
    ASSERT_EQ(n.nodes.size(), 3u);
    EXPECT_EQ(n.nodes[2].name, "H1");
    EXPECT_EQ(n.nodes[2].kind, NodeKind::Sprinkler);
    EXPECT_EQ(n.nodes[2].k, 5.6);
    EXPECT_EQ(n.nodes[2].minPressure, 7);
    EXPECT_EQ(n.nodes[1].elevation, 12);
    EXPECT_EQ(n.nodes[1].y, 40);
    ASSERT_EQ(n.pipes.size(), 2u);
    EXPECT_EQ(n.pipes[0].from, "S");
    EXPECT_EQ(n.pipes[0].diameter, 4.026);
    EXPECT_EQ(n.pipes[0].tees, 1);
    EXPECT_EQ(n.pipes[0].elbows, 2);
    // The recorded line numbers are 1-based file lines, one per row in file order: S is on 10, J1
    // on 11 and H1 on 12.
    EXPECT_EQ(read.lines.nodes, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(read.lines.pipes, (std::vector<int>{15, 16}));
}

// What a spreadsheet does to a file: a byte order mark, LF line ends, empty fields padding
// every row to the widest, blank rows, quoted fields, columns in its own order, capitals.
TEST(NetworkFile, TakesWhatASpreadsheetWrites) {
    // The comma-only row after the title is a blank row and is skipped. Columns come as
    // kind,name,k,min_pressure, so fields are matched by header name, not position. The kind
    // "Sprinkler" is accepted in capitals, and the doubled quotes inside the quoted title read as
    // one quote.
    const std::string text =
        "\xEF\xBB\xBF" "Floquist network,1,,,,,,\nunits,International,,,,,,\n"
        "title,\"Loop, east \"\"A\"\"\",,,,,\n,,,,,,,\nsolve,Pressure,,,,,\n"
        "source_pressure,5,,,,,,\n[nodes],,,,,,\nkind,name,k,min_pressure\nsource,S,,\n"
        "Sprinkler,\"H, 1\",80,0.5\n[pipes],,,,\nfrom,to,name,diameter,length\n"
        "S,\"H, 1\",P,26.64,3\n";
    const NetworkFileReading read = readNetworkFile(text);
    ASSERT_TRUE(read.network) << read.error;
    const Network& n = *read.network;
    EXPECT_EQ(n.units, UnitSystem::International);
    EXPECT_EQ(n.title, "Loop, east \"A\"");
    EXPECT_EQ(n.solve, SolveMode::Pressure);
    EXPECT_EQ(n.sourcePressure, 5);
    ASSERT_EQ(n.nodes.size(), 2u);
    EXPECT_EQ(n.nodes[1].name, "H, 1");
    EXPECT_EQ(n.nodes[1].k, 80);
    // No x column was given, so the optional x stays empty instead of becoming 0.
    EXPECT_FALSE(n.nodes[1].x);
    EXPECT_EQ(n.pipes[0].to, "H, 1");
    EXPECT_EQ(n.pipes[0].c, 120);  // the default C factor
}

// The line ends a text editor can leave, each read as the file the program writes (CR LF), on
// the same lines.
TEST(NetworkFile, ReadsEveryLineEndAnEditorLeaves) {
    const std::string file = kHeader + kNodes + kPipes;
    const NetworkFileReading written = readNetworkFile(file);
    ASSERT_TRUE(written.network) << written.error;
    // Each pass rebuilds the same lines with LF alone, CR alone, or CR CR LF. Every variant must
    // give the same written text and the same pipe lines (15 and 16) as the original CR LF file.
    for (const char* end : {"\n", "\r", "\r\r\n"}) {
        std::string text = "\xEF\xBB\xBF";
        for (const std::string_view line : textLines(file)) {
            text += std::string(line) + end;
        }
        const NetworkFileReading read = readNetworkFile(text);
        ASSERT_TRUE(read.network) << read.error;
        EXPECT_EQ(networkFileText(*read.network), networkFileText(*written.network));
        EXPECT_EQ(read.lines.pipes, written.lines.pipes);
    }
    // CR CR LF counts as one break and a lone CR as one. LF LF gives an empty line between, and
    // text ending without a break still yields its last line "d".
    EXPECT_EQ(textLines("a\r\r\nb\rc\n\nd"),
              (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
}

// A row padded with millions of commas is read without a string per empty field, and one with
// text far past the last column is refused at the first field too many.
TEST(NetworkFile, BoundsARowOfManyFields) {
    const std::string commas(10'000'000, ',');
    const NetworkFileReading padded = readNetworkFile(kHeader + kNodes + kPipes + commas);
    EXPECT_TRUE(padded.network) << padded.error;
    std::string many;
    for (int i = 0; i < 1'000'000; ++i) {
        many += "a,";
    }
    const NetworkFileReading refused = readNetworkFile(kHeader + kNodes + kPipes + many);
    EXPECT_EQ(refused.error, "Line 17: the row has more than 10 fields.");
    // With a limit of 3, empty fields past the limit are dropped, so ",,x,,," gives three fields.
    // A non-empty fourth field, as in ",,,x", is an error.
    const CsvLine split = splitCsvLine(",,x,,,", 3);
    EXPECT_EQ(split.fields, (std::vector<std::string>{"", "", "x"}));
    EXPECT_EQ(splitCsvLine(",,,x", 3).error, "the row has more than 3 fields.");
}

// A file refused for its values keeps every text for mending; one whose shape is faulty
// keeps none.
TEST(NetworkFile, AFileRefusedForAValueKeepsItsTextsForMending) {
    std::string header = kHeader;
    // 17 is the length of "supply,80,60,1000"; only that span is replaced.
    header.replace(header.find("supply,80,60,1000"), 17, "supply,80,sixty,1000");
    std::string pipes = kPipes;
    pipes.replace(pipes.find("P2,J1,H1,1.049"), 14, "P2,J1,H9,wide");
    const NetworkFileReading read = readNetworkFile(header + kNodes + pipes);
    EXPECT_FALSE(read.network);
    EXPECT_EQ(read.error, "Line 6: the residual pressure should be a number, not \"sixty\".");
    ASSERT_TRUE(read.cells);
    EXPECT_EQ(read.cells->settings.residualPressure, "sixty");
    EXPECT_EQ(read.cells->settings.staticPressure, "80");
    EXPECT_EQ(read.cells->settings.title, "Mezzanine loop");
    ASSERT_EQ(read.cells->nodes.size(), 3u);
    // Each cell row has all ten node columns in their fixed order, even though the file named
    // eight. The columns it did not name are empty strings.
    EXPECT_EQ(read.cells->nodes[2], (CellRow{"H1", "14", "10", "40", "sprinkler", "5.6", "7", "", "", ""}));
    ASSERT_EQ(read.cells->pipes.size(), 2u);
    EXPECT_EQ(read.cells->pipes[1][PipeCol::To], "H9");
    EXPECT_EQ(read.cells->pipes[1][PipeCol::Diameter], "wide");

    // A value the network's own check refuses (a C factor of 250) keeps them too.
    std::string high = kPipes;
    // 13 is the length of "4.026,100,120". A C factor of 250 parses as a number but is out of
    // range.
    high.replace(high.find("4.026,100,120"), 13, "4.026,100,250");
    EXPECT_TRUE(readNetworkFile(kHeader + kNodes + high).cells);
    // A faulty shape does not.
    EXPECT_FALSE(readNetworkFile(kHeader + "[nodes]\r\nname,height\r\n" + kPipes).cells);
}

// The values are chosen to be hard to write: a comma and quotes in the title and a pipe name, a
// negative elevation, 1e-7, and a length that needs more than ten significant digits.
TEST(NetworkFile, WritesWhatItReadsBackExactly) {
    Network n;
    n.units = UnitSystem::International;
    n.title = "East, \"B\" wing";
    n.solve = SolveMode::Supply;
    n.supply = {5.5, 4.1, 3785.41};
    n.headLoss = HeadLossForm::Epanet;
    n.nodes = {source("S", -1.25), sprinkler("H,1", 80.6, 0.48, 3.1)};
    n.nodes[1].x = 0.1;
    n.nodes[1].y = 1e-7;
    n.nodes[1].outflow = 12.5;
    n.pipes = {pipe("P \"1\"", "S", "H,1", 26.64, 3.0000000001, 130)};
    n.pipes[0].elbows45 = 2;
    n.pipes[0].checkValves = 1;
    n.project = {.project = "Warehouse, phase 2", .owner = "Acme \"North\"", .date = "2026-12-14"};
    n.supplyTest = {.date = "2026-11-02", .location = "Hydrant H-4", .elevation = -2.5};
    n.velocityPressure = true;
    // Without design criteria the file reads as one written before them.
    EXPECT_EQ(networkFileText(n).find("coverage"), std::string::npos);
    n.design = {.density = 8.1, .area = 139, .hose = 946.25,
                .safetyMargin = {.pressure = 0.7, .percent = 10}};
    n.nodes[1].coverage = 9.3;
    n.nodes[1].open = false;
    const std::string text = networkFileText(n);
    // Fields not given are not written.
    EXPECT_EQ(text.find("contractor"), std::string::npos);
    const NetworkFileReading read = readNetworkFile(text);
    ASSERT_TRUE(read.network) << read.error << "\n" << text;
    // Writing the read-back network gives the identical text, byte for byte. This proves that
    // every field, and every field left unset, survives the round trip.
    EXPECT_EQ(networkFileText(*read.network), text);
    const Network& back = *read.network;
    EXPECT_EQ(back.title, n.title);
    EXPECT_EQ(back.supply.flow, 3785.41);
    EXPECT_EQ(back.headLoss, HeadLossForm::Epanet);
    EXPECT_EQ(back.nodes[1].y, 1e-7);
    // The source was never given an x, and it reads back as unset rather than 0.
    EXPECT_FALSE(back.nodes[0].x);
    EXPECT_EQ(back.nodes[1].outflow, 12.5);
    EXPECT_EQ(back.pipes[0].name, "P \"1\"");
    EXPECT_EQ(back.pipes[0].length, 3.0000000001);
    EXPECT_EQ(back.pipes[0].checkValves, 1);
    EXPECT_EQ(back.project, n.project);
    EXPECT_EQ(back.supplyTest, n.supplyTest);
    EXPECT_TRUE(back.velocityPressure);
    EXPECT_EQ(back.design.hose, 946.25);
    EXPECT_EQ(back.design.safetyMargin.pressure, 0.7);
    EXPECT_EQ(back.design.safetyMargin.percent, 10);
    EXPECT_EQ(back.nodes[1].coverage, 9.3);
    EXPECT_FALSE(back.nodes[1].open);
    EXPECT_TRUE(back.nodes[0].open);
}

// Uses a fixed folder under the system temporary directory, which is removed at the end.
TEST(NetworkFile, SavesWholeAndOpensAgain) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "floquist-network-file-test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "loop.net";
    const NetworkFileReading read = readNetworkFile(kHeader + kNodes + kPipes);
    ASSERT_TRUE(read.network);
    // writeNetworkFile returns an empty optional on success and the message on failure.
    ASSERT_FALSE(writeNetworkFile(path, *read.network));
    const NetworkFileReading again = openNetworkFile(path);
    ASSERT_TRUE(again.network) << again.error;
    EXPECT_EQ(networkFileText(*again.network), networkFileText(*read.network));
    // A save that cannot be made leaves the file as it was.
    Network broken = *read.network;
    // A line break in a node name cannot be held by one row, so the save is refused with the name
    // quoted.
    broken.nodes[0].name = "S\nT";
    EXPECT_EQ(writeNetworkFile(path, broken).value_or(""),
              "The node name \"S\nT\" cannot be saved: it holds a line break.");
    // value_or("") makes an unexpected success fail this check, because the empty string would be
    // returned.
    EXPECT_FALSE(writeNetworkFile(folder / "missing" / "x.net", *read.network).value_or("").empty());
    // The file saved earlier still opens after the refused save.
    EXPECT_TRUE(openNetworkFile(path).network);
    std::filesystem::remove_all(folder);
}

// A file that cannot be read whole is refused with its name and why; a pipe or a device is
// refused before it is opened, as the record files refuse it.
TEST(NetworkFile, OpensOnlyAnOrdinaryFile) {
    // mkfifo makes a named pipe. Opening a FIFO for reading blocks until a writer appears, so it
    // has to be refused by its file type before any open.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "floquist-network-open-test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path pipe = folder / "pipe.net";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(openNetworkFile(pipe).error,
              "The file \"" + pipe.string() + "\" cannot be read (it is not an ordinary file).");
    EXPECT_EQ(openNetworkFile(folder).error,
              "The file \"" + folder.string() + "\" cannot be read (it is a folder).");
    EXPECT_EQ(openNetworkFile(folder / "missing.net").error,
              "The file \"" + (folder / "missing.net").string() + "\" cannot be opened.");
    std::filesystem::remove_all(folder);
}

// One refusal case. name becomes the gtest parameter name, so it uses only letters, digits and
// underscores.
struct Refusal {
    const char* name;
    std::string text;
    std::string message;
};

// Replaces only the first occurrence. If `from` is missing, the check fails but the text is
// returned unchanged, so the case still runs and reports.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const std::string kFile = kHeader + kNodes + kPipes;

// Line numbers follow the kFile layout. A node row with 9 fields against 8 named columns is
// refused with both counts. A pipe row with 11 fields passes the 10-field limit and is refused by
// the splitter. The binary case keeps its NUL only because the string is built with an explicit
// length of 9. The vertical tab in the version is shown escaped as \x0B.
std::vector<Refusal> refusals() {
    return {
        {"empty", "", "The file is empty."},
        {"not_a_network_file", "\"English\"\r\n#TRUE#\r\n",
         "Line 1: this is not a Floquist network file (its first line should be \"Floquist "
         "network,1\")."},
        {"newer_version", replaced(kFile, "network,1", "network,2"),
         "Line 1: network file version \"2\" is not one this program reads (it reads version 1)."},
        {"unknown_setting", replaced(kFile, "headloss,program", "friction,program"),
         "Line 7: \"friction\" is not a setting of a network file (units, title, solve, "
         "source_pressure, supply, headloss, density, area, hose, safety_margin, branch_direction, "
         "search, project, location, owner, contractor, designer, hazard, authority, date, "
         "supply_date, supply_location, supply_elevation, velocity_pressure)."},
        {"velocity_pressure_word", replaced(kFile, "headloss,program", "velocity_pressure,on"),
         "Line 7: velocity_pressure should be no or yes, not \"on\"."},
        {"setting_twice", replaced(kFile, "headloss,program", "solve,pressure"),
         "Line 7: \"solve\" is given twice (first on line 4)."},
        {"unknown_units", replaced(kFile, "units,English", "units,Metric"),
         "Line 2: units should be English or International, not \"Metric\"."},
        {"unknown_mode", replaced(kFile, "solve,demand", "solve,flow"),
         "Line 4: solve should be demand, pressure or supply, not \"flow\"."},
        {"unknown_form", replaced(kFile, "headloss,program", "headloss,darcy"),
         "Line 7: headloss should be program or epanet, not \"darcy\"."},
        {"supply_short", replaced(kFile, "supply,80,60,1000", "supply,80,60"),
         "Line 6: supply takes 3 values."},
        {"not_a_number", replaced(kFile, "J1,12,", "J1,twelve,"),
         "Line 11: Node J1: the elevation should be a number, not \"twelve\"."},
        {"unknown_kind", replaced(kFile, "J1,12,0,40,junction", "J1,12,0,40,tee"),
         "Line 11: Node J1: the kind should be junction, sprinkler, outflow or source, not \"tee\"."},
        {"unknown_column", replaced(kFile, "check_valves", "valves"),
         "Line 14: \"valves\" is not a column of [pipes] (name, from, to, diameter, length, c, "
         "tees, elbows, elbows45, check_valves)."},
        {"missing_column", replaced(kFile, "name,elevation,x,y,kind", "name,elevation,x,y,type"),
         "Line 9: \"type\" is not a column of [nodes] (name, elevation, x, y, kind, k, "
         "min_pressure, outflow, coverage, open)."},
        {"safety_margin_unit", replaced(kFile, "headloss,program", "headloss,program\r\nsafety_margin,1bar"),
         "Line 8: the safety margin should be a pressure (10psi), a per cent (10%) or both "
         "(10psi|10%), not \"1bar\"."},
        {"negative_hose", replaced(kFile, "headloss,program", "headloss,program\r\nhose,-250"),
         "Line 8: the hose allowance should not be below 0."},
        {"open_maybe", replaced(replaced(kFile, "min_pressure,outflow", "min_pressure,outflow,open"),
                                "sprinkler,5.6,7,", "sprinkler,5.6,7,,maybe"),
         "Line 12: Node H1: open should be yes or no, not \"maybe\"."},
        {"closed_junction", replaced(replaced(kFile, "min_pressure,outflow", "min_pressure,outflow,open"),
                                     "junction,,,", "junction,,,,no"),
         "Line 11: Node J1: only a sprinkler can be closed (open no)."},
        {"too_many_fields", replaced(kFile, "P2,J1,H1,1.049,10,120,0,0,0,0", "P2,J1,H1,1.049,10,120,0,0,0,0,7"),
         "Line 16: the row has more than 10 fields."},
        {"too_many_node_fields", replaced(kFile, "J1,12,0,40,junction,,,", "J1,12,0,40,junction,,,,7"),
         "Line 11: the row has 9 fields; the column names give 8."},
        {"no_pipes_section", kHeader + kNodes,
         "Line 13: the [pipes] section was expected here."},
        {"unclosed_quote", replaced(kFile, "title,Mezzanine loop", "title,\"Mezzanine loop"),
         "Line 3: a quoted field has no closing double quote."},
        {"binary", replaced(kFile, "Mezzanine", std::string("Mezz\0nine", 9)),
         "Line 3: the file holds binary data; it is not a network file."},
        {"unknown_node_in_pipe", replaced(kFile, "P2,J1,H1", "P2,J1,H9"),
         "Line 16: Pipe P2: there is no node H9."},
        {"duplicate_node", replaced(kFile, "J1,12,0,40", "H1,12,0,40"),
         "Line 12: Node H1: another node has the same name."},
        {"duplicate_pipe", replaced(kFile, "P2,J1,H1", "P1,J1,H1"),
         "Line 16: Pipe P1: another pipe has the same name."},
        {"no_source", replaced(kFile, "S,0,0,0,source", "S,0,0,0,junction"),
         "Line 8: The network has no source."},
        {"two_sources", replaced(kFile, "J1,12,0,40,junction", "J1,12,0,40,source"),
         "Line 11: Node J1: a network has one source; this is the second."},
        {"sprinkler_without_k", replaced(kFile, "sprinkler,5.6,7", "sprinkler,,7"),
         "Line 12: Node H1: a sprinkler needs its K factor."},
        {"zero_diameter", replaced(kFile, "P1,S,J1,4.026", "P1,S,J1,0"),
         "Line 15: Pipe P1: the diameter should be from 0.01 to 200 in."},
        {"negative_length", replaced(kFile, "4.026,100,", "4.026,-100,"),
         "Line 15: Pipe P1: the length should be more than 0 and at most 1,000,000 ft."},
        {"c_factor_zero", replaced(kFile, "4.026,100,120", "4.026,100,0"),
         "Line 15: Pipe P1: the C factor should be from 1 to 200."},
        {"c_factor_above_200", replaced(kFile, "4.026,100,120", "4.026,100,201"),
         "Line 15: Pipe P1: the C factor should be from 1 to 200."},
        {"pipe_to_itself", replaced(kFile, "P2,J1,H1", "P2,J1,J1"),
         "Line 16: Pipe P2: both ends are node J1."},
        {"junction_with_k", replaced(kFile, "junction,,,", "junction,5.6,,"),
         "Line 11: Node J1: a junction takes no K factor."},
        {"negative_fittings", replaced(kFile, "120,1,2,0,0", "120,1,-2,0,0"),
         "Line 15: Pipe P1: the count of elbows should be a whole number from 0 to 50."},
        {"supply_mode_needs_supply", replaced(replaced(kFile, "supply,80,60,1000\r\n", ""),
                                              "solve,demand", "solve,supply"),
         "Line 4: solve supply needs the supply line (supply,static,residual,flow)."},
        {"version_with_an_invisible_character", replaced(kFile, "network,1\r\n", "network,1\v\r\n"),
         "Line 1: network file version \"1\\x0B\" is not one this program reads (it reads "
         "version 1)."},
        {"empty_kind", replaced(kFile, "J1,12,0,40,junction", "J1,12,0,40,"),
         "Line 11: Node J1: the kind is needed: junction, sprinkler, outflow or source."},
        {"pipe_without_diameter", replaced(kFile, "P1,S,J1,4.026", "P1,S,J1,"),
         "Line 15: Pipe P1: the diameter is needed."},
        {"sprinkler_without_minimum_for_demand", replaced(kFile, "sprinkler,5.6,7", "sprinkler,5.6,"),
         "Line 12: Node H1: a sprinkler needs its minimum pressure (more than 0 psi) to solve "
         "for demand."},
        {"after_the_pipes", kFile + "[valves]\r\n",
         "Line 17: \"[valves]\" is not a part of a network file (after [pipes] nothing may "
         "follow)."},
    };
}

class NetworkFileRefusal : public testing::TestWithParam<Refusal> {};

// Every case must give no network and exactly its message, line number included.
TEST_P(NetworkFileRefusal, NamesTheLine) {
    const NetworkFileReading read = readNetworkFile(GetParam().text);
    EXPECT_FALSE(read.network);
    EXPECT_EQ(read.error, GetParam().message);
}

// The lambda names each instantiation after its case, so a failure shows which edit of the file
// broke.
INSTANTIATE_TEST_SUITE_P(Files, NetworkFileRefusal, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& param) {
                             return std::string(param.param.name);
                         });

TEST(NetworkFile, RefusesMoreThanOneHundredThousandPipes) {
    std::string text = kHeader + kNodes +
                       "[pipes]\nname,from,to,diameter,length\n";
    for (int k = 0; k <= 100000; ++k) {
        text += "P" + std::to_string(k) + ",J1,H1,1,1\n";
    }
    const NetworkFileReading read = readNetworkFile(text);
    EXPECT_FALSE(read.network);
    EXPECT_EQ(read.error, "Line 100015: the network has more than 100,000 pipes, the most a "
                          "network may have.");
}

}  // namespace
}  // namespace floquist::network
