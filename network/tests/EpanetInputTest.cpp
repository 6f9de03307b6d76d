/*
 * Tests the EPANET input reader. A small file with a reservoir, a junction and an emitter is read
 * and checked field by field, then solved and compared with EPANET's own head-loss and emitter
 * relations. The same file is reread with other line ends and a leading mark. A table of
 * unsupported or malformed inputs must each be refused with an exact message, most of them naming
 * the line and the section. Each refusal case builds its text from kBase or a literal, so the line
 * numbers in its message count lines of that text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "network/EpanetInput.h"
#include "network/tests/NetworkTestSupport.h"

namespace floquist::network {
namespace {

using test_support::near;

// A reservoir feeding a junction with a demand and, through a second pipe, an emitter.
const std::string kInput =
    "[TITLE]\n Branch from the tower \n\n"
    "[JUNCTIONS]\n;ID  Elev  Demand\n J1  20  50 ;a hose\n E1  35\n\n"
    "[RESERVOIRS]\n R  150\n\n"
    "[TANKS]\n\n[PUMPS]\n\n"
    "[PIPES]\n;ID N1 N2 Length Diameter Roughness MinorLoss Status\n"
    " P1 R J1 1000 6 120 0 Open\n P2 J1 E1 300 2 100\n\n"
    "[EMITTERS]\n E1 5.6\n\n"
    "[COORDINATES]\n R 0 0\n J1 100 0\n E1 100 50\n\n"
    "[TIMES]\n Duration 0:00\n\n"
    "[OPTIONS]\n Units GPM\n Headloss H-W\n Trials 40\n Accuracy 0.001\n\n[END]\n";

// EPANET's Hazen-Williams in its own units: feet of head over a pipe, gpm and inches.
double epanetLossFeet(double L, double Qgpm, double C, double dInches) {
    // Head loss in feet of water; dividing the diameter by 12 puts it in feet.
    return 4.727 * L * std::pow(Qgpm / 448.831, 1.852) /
           (std::pow(C, 1.852) * std::pow(dInches / 12, 4.871));
}

TEST(EpanetInput, ReadsAReservoirJunctionsPipesAndAnEmitter) {
    // Nodes come in the file's order: J1 becomes node 0, an Outflow with its demand of 50; E1
    // becomes node 1, a Sprinkler whose K is the emitter's 5.6; and the reservoir becomes node 2,
    // the Source, with its head of 150 as its elevation.
    const EpanetReading read = readEpanetInput(kInput);
    ASSERT_TRUE(read.file.network) << read.file.error;
    const Network& n = *read.file.network;
    EXPECT_EQ(n.title, "Branch from the tower");
    EXPECT_EQ(n.units, UnitSystem::English);
    EXPECT_EQ(n.headLoss, HeadLossForm::Epanet);
    EXPECT_EQ(n.solve, SolveMode::Pressure);
    ASSERT_EQ(n.nodes.size(), 3u);
    EXPECT_EQ(n.nodes[0].kind, NodeKind::Outflow);
    EXPECT_EQ(n.nodes[0].outflow, 50);
    EXPECT_EQ(n.nodes[1].kind, NodeKind::Sprinkler);
    EXPECT_EQ(n.nodes[1].k, 5.6);
    EXPECT_EQ(n.nodes[1].minPressure, 0);
    EXPECT_EQ(n.nodes[2].kind, NodeKind::Source);
    EXPECT_EQ(n.nodes[2].elevation, 150);
    // The y comes from E1's line in [COORDINATES].
    EXPECT_EQ(n.nodes[1].y, 50);
    ASSERT_EQ(n.pipes.size(), 2u);
    EXPECT_EQ(n.pipes[1].c, 100);
    // Only [TIMES], which holds one line, gives a note; the empty [TANKS] and [PUMPS] sections
    // pass without one, while the same sections with a line are refused in refusals().
    EXPECT_EQ(read.notes,
              std::vector<std::string>{
                  "[TIMES]: 1 line read past (no part in one steady hydraulic solve)."});
}

// Solved at the reservoir's head, the emitter's flow and every pressure follow EPANET's own
// relations: head loss in feet by its formula, 0.4333 psi per foot, q = K √p.
TEST(EpanetInput, SolvesWithEpanetsRelations) {
    const EpanetReading read = readEpanetInput(kInput);
    ASSERT_TRUE(read.file.network);
    const NetworkResult r = solveNetwork(*read.file.network);
    ASSERT_TRUE(r.solved()) << r.message;
    // The emitter's discharge is taken from the solve and fed back in: P1 carries the demand of 50
    // plus q and P2 only q, and the last checks close the loop through q = K √p.
    const double q = r.nodes[1].discharge;
    const double headJ1 = 150 - epanetLossFeet(1000, 50 + q, 120, 6);
    const double headE1 = headJ1 - epanetLossFeet(300, q, 100, 2);
    EXPECT_TRUE(near(r.nodes[0].pressure, 0.4333 * (headJ1 - 20), 1e-6));
    EXPECT_TRUE(near(r.nodes[1].pressure, 0.4333 * (headE1 - 35), 1e-6));
    EXPECT_TRUE(near(q, 5.6 * std::sqrt(r.nodes[1].pressure), 1e-6));
    EXPECT_TRUE(near(r.sourceFlow, 50 + q, 1e-6));
    // At the reservoir the head is all elevation, so the pressure at the source is expected to be
    // zero.
    EXPECT_TRUE(near(r.sourcePressure, 0, 1e-12));
}

// In LPM files pressures are metres of water; the network's are bar, so an emitter's
// coefficient per √m becomes K per √bar.
TEST(EpanetInput, ConvertsAnEmitterCoefficientToBar) {
    // One emitter E, fed straight from a reservoir at 30 through one pipe, with a coefficient of
    // 20 in the file's per-√metre terms.
    const std::string input =
        "[JUNCTIONS]\nE 0\n[RESERVOIRS]\nR 30\n[PIPES]\nP R E 10 50 130\n"
        "[EMITTERS]\nE 20\n[OPTIONS]\nUnits LPM\n";
    const EpanetReading read = readEpanetInput(input);
    ASSERT_TRUE(read.file.network) << read.file.error;
    const Network& n = *read.file.network;
    EXPECT_EQ(n.units, UnitSystem::International);
    // The test's bar-per-metre factor, built from the 0.4333 psi per foot relation; K must be 20 /
    // √factor so that K √bar equals 20 √metres.
    const double barPerMetre = 0.4333 * 6.895 / 100 / 0.3048;
    EXPECT_TRUE(near(n.nodes[0].k, 20 / std::sqrt(barPerMetre), 1e-12));
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    // The solved pressure goes back to metres so that the discharge can be checked against the
    // file's own coefficient.
    const double metres = r.nodes[0].pressure / barPerMetre;
    EXPECT_TRUE(near(r.nodes[0].discharge, 20 * std::sqrt(metres), 1e-6));
}

// An EPANET file as editors leave it: a byte order mark, CR, CR LF or CR CR LF line ends.
TEST(EpanetInput, ReadsAnyLineEndAndAByteOrderMark) {
    const EpanetReading plain = readEpanetInput(kInput);
    ASSERT_TRUE(plain.file.network) << plain.file.error;
    for (const char* end : {"\r", "\r\n", "\r\r\n"}) {
        // Each newline in kInput is replaced by the line end under test, after the leading mark.
        std::string input = "\xEF\xBB\xBF";
        for (const char c : kInput) {
            input += c == '\n' ? std::string(end) : std::string(1, c);
        }
        const EpanetReading read = readEpanetInput(input);
        ASSERT_TRUE(read.file.network) << read.file.error;
        EXPECT_EQ(read.file.network->title, "Branch from the tower");
        // The count of pipe lines and the node count must match the plain read, so that no line
        // end has been read as an extra or a lost line.
        EXPECT_EQ(read.file.lines.pipes, plain.file.lines.pipes);
        EXPECT_EQ(read.file.network->nodes.size(), plain.file.network->nodes.size());
    }
}

// One refusal case: a test name, an input, and the exact error the reader must give.
struct Refusal {
    const char* name;
    std::string input;
    std::string message;
};

const std::string kBase = "[JUNCTIONS]\nJ 0 10\n[RESERVOIRS]\nR 100\n[PIPES]\nP R J 100 4 120\n";

std::vector<Refusal> refusals() {
    // Most messages open with the line and its section; the one about a missing reservoir concerns
    // the whole file and carries neither, and a line before any section carries only its line
    // number.
    return {
        {"pump", kBase + "[PUMPS]\nPU R J HEAD C1\n",
         "Line 8 ([PUMPS]): pumps are not part of a network this program solves."},
        {"tank", kBase + "[TANKS]\nT 10 5 0 20 30 0\n",
         "Line 8 ([TANKS]): tanks are not part of a network this program solves."},
        {"valve", kBase + "[VALVES]\nV J R 4 PRV 50 0\n",
         "Line 8 ([VALVES]): valves are not part of a network this program solves."},
        {"pattern", kBase + "[PATTERNS]\n1 1.0 1.2\n",
         "Line 8 ([PATTERNS]): demand patterns are not read; one steady solve."},
        {"status", kBase + "[STATUS]\nP Closed\n",
         "Line 8 ([STATUS]): link statuses are not read; every pipe is open."},
        {"darcy_weisbach", kBase + "[OPTIONS]\nHeadloss D-W\n",
         "Line 8 ([OPTIONS]): the head-loss formula D-W is not read; only H-W "
         "(Hazen-Williams)."},
        {"flow_units", kBase + "[OPTIONS]\nUnits CFS\n",
         "Line 8 ([OPTIONS]): the flow units CFS are not read; GPM (English) or LPM "
         "(International)."},
        {"check_valve_pipe", "[JUNCTIONS]\nJ 0 10\n[RESERVOIRS]\nR 100\n[PIPES]\nP R J 100 4 120 0 CV\n",
         "Line 6 ([PIPES]): pipe P is CV; only open pipes are read."},
        {"minor_loss", "[JUNCTIONS]\nJ 0 10\n[RESERVOIRS]\nR 100\n[PIPES]\nP R J 100 4 120 0.5\n",
         "Line 6 ([PIPES]): pipe P has a minor loss coefficient; minor losses are not read "
         "(give fittings in a network file)."},
        {"two_reservoirs", kBase + "[RESERVOIRS]\nR2 90\n",
         "Line 8 ([RESERVOIRS]): a second reservoir, R2: a network has one source (the first "
         "is on line 4)."},
        {"junction_pattern", "[JUNCTIONS]\nJ 0 10 P1\n",
         "Line 2 ([JUNCTIONS]): junction J has the demand pattern P1; demand patterns are not "
         "read."},
        {"unknown_section", kBase + "[WELLS]\n",
         "Line 7 ([WELLS]): the section [WELLS] is not one of an EPANET input file."},
        {"emitter_on_nothing", kBase + "[EMITTERS]\nX 5\n",
         "Line 8 ([EMITTERS]): an emitter needs a junction; there is no junction X."},
        {"pressure_driven", kBase + "[OPTIONS]\nDemand Model PDA\n",
         "Line 8 ([OPTIONS]): the demand model PDA is not read; demands are met in full "
         "(DDA)."},
        {"emitter_exponent", kBase + "[OPTIONS]\nEmitter Exponent 0.6\n",
         "Line 8 ([OPTIONS]): an emitter exponent other than 0.5 is not read (sprinklers "
         "discharge K √p)."},
        {"unknown_node", "[JUNCTIONS]\nJ 0 10\n[RESERVOIRS]\nR 100\n[PIPES]\nP R K 100 4 120\n",
         "Line 6 ([PIPES]): Pipe P: there is no node K."},
        {"zero_diameter", "[JUNCTIONS]\nJ 0 10\n[RESERVOIRS]\nR 100\n[PIPES]\nP R J 100 0 120\n",
         "Line 6 ([PIPES]): Pipe P: the diameter should be from 0.01 to 200 in."},
        {"no_reservoir", "[JUNCTIONS]\nJ 0 10\n[PIPES]\n",
         "The file has no reservoir: a network needs one source."},
        {"not_a_number", "[JUNCTIONS]\nJ zero 10\n",
         "Line 2 ([JUNCTIONS]): the elevation should be a number, not \"zero\"."},
        {"before_any_section", "J 0 10\n", "Line 1: \"J\" stands before the first section."},
        {"negative_emitter_coefficient", kBase + "[EMITTERS]\nJ -5\n",
         "Line 8 ([EMITTERS]): Node J: the emitter coefficient should be more than 0 and at "
         "most 1,000 gpm/psi^.5."},
        {"reservoir_head_out_of_range", "[JUNCTIONS]\nJ 0 10\n[RESERVOIRS]\nR 40000\n[PIPES]\n"
                                        "P R J 100 4 120\n",
         "Line 4 ([RESERVOIRS]): Node R: the reservoir's head should be from -30,000 to 30,000 "
         "ft."},
        {"invisible_characters_shown", "\x01J 0 10\n",
         "Line 1: \"\\x01J\" stands before the first section."},
        {"millions_of_tokens_on_a_line", "[JUNCTIONS]\n" + [] {
             // A junction line of a million tokens; the expected message is the ordinary one about
             // the junction's form.
             std::string line;
             for (int i = 0; i < 1000000; ++i) {
                 line += "a ";
             }
             return line;
         }() + "\n",
         "Line 2 ([JUNCTIONS]): a junction is ID, elevation and optionally a demand."},
    };
}

class EpanetRefusal : public testing::TestWithParam<Refusal> {};

// Each case must leave no network and give exactly its message.
TEST_P(EpanetRefusal, NamesTheSectionAndLine) {
    const EpanetReading read = readEpanetInput(GetParam().input);
    EXPECT_FALSE(read.file.network);
    EXPECT_EQ(read.file.error, GetParam().message);
}

// Each case's name field becomes its test's suffix, so the names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Inputs, EpanetRefusal, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace floquist::network
