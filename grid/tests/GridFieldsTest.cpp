/*
 * Tests the text rules of the grid window: the check made when a field is left, the mapping
 * between fields and control names, clearing, output formatting by unit system, and the search for
 * the first unreadable debug field. The leave-check table passes each row through checkGridField
 * and compares the resulting text and the message together. Every test builds its own fields from
 * designGridFields, so the tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "grid/GridFields.h"

namespace floquist::grid {
namespace {

// One row of the leave-check table: the control name, the unit system, the text typed, the text
// the field must hold afterwards and the message expected.
struct LeaveCase {
    const char* field;
    UnitSystem units;
    const char* typed;
    const char* after;
    const char* message;  // "" when none
};

// gtest finds this overload by argument-dependent lookup, so a failing row prints as, for example,
// BL "41" rather than as raw struct bytes.
void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.field << " \"" << c.typed << "\"";
}

class LeaveCheckTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveCheckTest, KeepsResetsOrRefuses) {
    const LeaveCase& c = GetParam();
    const GridFieldCheck check = checkGridField(c.field, c.typed, c.units);
    EXPECT_EQ(check.text, c.after);
    // value_or("") turns an absent message into the empty string, so the rows expecting "" pass
    // only when no message text was produced.
    EXPECT_EQ(check.message.value_or(""), c.message);
}

// Short aliases keep most table rows to one line.
constexpr auto E = UnitSystem::English;
constexpr auto I = UnitSystem::International;

INSTANTIATE_TEST_SUITE_P(
    Fields, LeaveCheckTest,
    ::testing::Values(
        LeaveCase{"BL", E, "2.5", "2", ""},  // halves go to the even neighbour
        LeaveCase{"BL", E, "3.5", "4", ""}, LeaveCase{"HBL", E, "12.6", "13", ""},
        LeaveCase{"BL", E, "41", "0", "# of Branch Lines must be between 2 and 40"},
        LeaveCase{"BL", E, "abc", "0", ""},
        LeaveCase{"BL", E, "40", "40", ""},  // a range end is accepted
        LeaveCase{"Cfactor", E, "30", "120",
                  "C factor must be a positive number between 35 and 200"},
        LeaveCase{"Cfactor", E, "x", "120", ""},
        LeaveCase{"HdSp", I, "8", "0", "Head spacing must be positive and greater than 7.6 m"},
        LeaveCase{"HdSp", E, "8", "8", ""}, LeaveCase{"Den", E, "4.01", "4.01", ""},
        LeaveCase{"Den", E, "4.02", "0",
                  "Density must be a positive number less than 4.0 gpm/sq. ft."},
        LeaveCase{"Den", I, "165", "165", ""},
        LeaveCase{"MEHP", E, "0.5", "0",
                  "Enter Positive value for Design Pressure between 1 and 350 psi"},
        LeaveCase{"MEHP", I, "0.5", "0.5", ""},
        LeaveCase{"Location", E, "0", "1", "Location must be a positive number"},
        LeaveCase{"Location", E, "junk", "1", ""},
        LeaveCase{"Iterations", E, "0", "10",
                  "# of Iterations must be between 1 and 100, Default is 10"},
        LeaveCase{"Iterations", E, "100", "100", ""},
        LeaveCase{"Iterations", E, "1", "1", ""},
        // Passes are counted: below 1 or fractional is refused with the field's message.
        LeaveCase{"Iterations", E, "0.5", "10",
                  "# of Iterations must be between 1 and 100, Default is 10"},
        LeaveCase{"Iterations", E, "2.5", "10",
                  "# of Iterations must be between 1 and 100, Default is 10"},
        LeaveCase{"Iterations", E, "99.999", "10",
                  "# of Iterations must be between 1 and 100, Default is 10"},
        LeaveCase{"Factor", E, "0.5", "0", "Tuning must be between 1 and 100, Default is 20"},
        LeaveCase{"txtFeedDia(3)", E, "37", "0",
                  "Feed Diameter must be greater than zero and less than 36 in."},
        LeaveCase{"txtFeedLength(0)", I, "611", "0",
                  "Feed Length must be greater than zero and less than 610 m"},
        LeaveCase{"Kfactor", I, "431", "0",
                  "Kfactor must be a positive number less than 430 lpm/bar^.5"},
        LeaveCase{"Skew", E, "abc", "abc", ""},  // no check
        LeaveCase{"FITER", E, "", "", ""}),
    // "BL_English_2p5": the field, the unit system and the text typed.
    [](const ::testing::TestParamInfo<LeaveCase>& param) {
        const LeaveCase& c = param.param;
        // An empty typed text would add nothing to the name, so the FITER row is named
        // "FITER_English_empty".
        std::string typed = *c.typed == '\0' ? "empty" : c.typed;
        std::string name = std::string(c.field) + (c.units == E ? "_English_" : "_International_");
        for (const char ch : typed) {
            // Dots become 'p', so "2.5" gives "2p5" and stays distinct from "25".
            name += ch == '.' ? 'p' : ch;
        }
        for (char& ch : name) {
            // gtest allows only letters, digits and '_' in a test name, so anything else becomes
            // '_': "txtFeedDia(3)" with "37" gives "txtFeedDia_3__English_37". Each row must still
            // give a name different from every other row's.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Every field has its own control name, and the name leads back to the field.
TEST(GridFieldTexts, NamesAndFieldsCorrespondOneToOne) {
    // Each field must survive the trip to its control name and back.
    for (const GridField field : allGridFields()) {
        EXPECT_EQ(gridFieldNamed(gridFieldName(field)), field) << gridFieldName(field);
    }
    // Indexed feed fields carry their index in parentheses in the name.
    EXPECT_EQ(gridFieldName(feedDia(3)), "txtFeedDia(3)");
    EXPECT_EQ(gridFieldName(feedLength(0)), "txtFeedLength(0)");
    // A near-miss name and an index past the feed fields both yield no field.
    EXPECT_FALSE(gridFieldNamed("Dens"));
    EXPECT_FALSE(gridFieldNamed("txtFeedDia(5)"));
}

TEST(GridFields, ClearKeepsModeTableAndDebugOptions) {
    GridFieldTexts fields = designGridFields();
    // Choices and inputs are set away from the defaults so that the checks below can tell kept
    // texts from reset ones.
    fields[GridField::DenArea] = "0";
    fields[GridField::HeadsMEHP] = "1";
    fields[GridField::Table] = "1";
    fields[GridField::Iterations] = "30";
    fields[GridField::Den] = "0.2";
    fields[GridField::Flow] = "1000.0";
    fields[GridField::Cfactor] = "100";
    fields[GridField::Outrigger] = "0";
    fields[GridField::LongArea] = "1";
    fields[GridField::SquareArea] = "0";
    // Clearing keeps HeadsMEHP, Table and Iterations, drops numbers such as Den and Flow to "0",
    // returns Cfactor to "120" and Outrigger to "1", and sets SquareArea back over LongArea.
    const GridFieldTexts cleared = clearedGridFields(fields);
    EXPECT_EQ(cleared[GridField::HeadsMEHP], "1");
    EXPECT_EQ(cleared[GridField::Table], "1");
    EXPECT_EQ(cleared[GridField::Iterations], "30");
    EXPECT_EQ(cleared[GridField::Den], "0");
    EXPECT_EQ(cleared[GridField::Flow], "0");
    EXPECT_EQ(cleared[GridField::Cfactor], "120");
    EXPECT_EQ(cleared[GridField::Outrigger], "1");
    EXPECT_EQ(cleared[GridField::SquareArea], "1");
    EXPECT_EQ(cleared[GridField::LongArea], "0");
}

TEST(GridFields, OutputsShowTheirPatternByUnitSystem) {
    // Flow is shown with one decimal, so 1763.46 becomes 1763.5. Pressures get two decimals in
    // English and three in International, and text that is not a number is returned unchanged.
    EXPECT_EQ(gridOutputText(GridField::Flow, "1763.46", E), "1763.5");
    EXPECT_EQ(gridOutputText(GridField::Pres, "85.4249", E), "85.42");
    EXPECT_EQ(gridOutputText(GridField::Pres, "5.88", I), "5.880");
    EXPECT_EQ(gridOutputText(GridField::EPres, "0", E), "0.00");
    EXPECT_EQ(gridOutputText(GridField::Flow, "n/a", E), "n/a");
}

TEST(GridFields, UnreadableDebugFieldIsNamed) {
    GridFieldTexts fields = designGridFields();
    // With the design defaults, none of the three listed fields fails to read.
    EXPECT_FALSE(
        firstUnreadableField(fields, {GridField::Skew, GridField::IITER, GridField::FITER}));
    fields[GridField::IITER] = "three";
    const auto found =
        firstUnreadableField(fields, {GridField::Skew, GridField::IITER, GridField::FITER});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "IITER");
    // The message quotes the offending text, so the user sees exactly what was typed.
    EXPECT_NE(found->message.find("\"three\""), std::string::npos);
}

}  // namespace
}  // namespace floquist::grid
