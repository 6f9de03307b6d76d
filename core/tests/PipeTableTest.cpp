/*
 * Tests the pipe size tables, which hold 13 bands of trade sizes for each unit system and for the
 * English grid feed main. Each band carries a nominal diameter and Schedule 40 and Schedule 10
 * inside diameters as texts. findPipeBand maps a diameter to its band. convertPipeSizes rewrites a
 * list of field texts to a chosen convention and leaves any field it cannot read or place as it
 * is. The sequence test feeds each step's output into the next step, so conversions must compose:
 * moving to another convention and back must restore the nominal text.
 */
#include "core/PipeTable.h"

#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace floquist {
namespace {

using Fields = std::vector<std::string>;
// Short names keep each button step of the sequence tables on one line.
constexpr PipeConversion kNominal = PipeConversion::Nominal;
constexpr PipeConversion kForty = PipeConversion::Schedule40;
constexpr PipeConversion kTen = PipeConversion::Schedule10;

// The nominal size and both inside diameters of a trade size lie in its own band, so a field
// can be switched between conventions and stay on its trade size; the one exception is the
// 3-1/2 in. Schedule 10 diameter in millimetres (95.5 mm), which lies in the 4 in. band.
TEST(PipeTableTest, ReplacementsLieInTheirOwnBand) {
    // Each table is checked under a name that also tells the loop which table holds the 95.5 mm
    // exception.
    const std::vector<std::pair<std::string, std::span<const PipeSizeBand>>> tables = {
        {"English", pipeSizeBands(UnitSystem::English)},
        {"International", pipeSizeBands(UnitSystem::International)},
        {"grid feed main English", gridFeedMainBands(UnitSystem::English)},
    };
    for (const auto& [name, bands] : tables) {
        ASSERT_EQ(bands.size(), 13u);
        for (const PipeSizeBand& band : bands) {
            for (PipeConversion conversion : {kNominal, kForty, kTen}) {
                // replacement(conversion) is the text a field receives when that convention's
                // button is pressed.
                const std::string text(band.replacement(conversion));
                SCOPED_TRACE(name + " " + std::string(band.tradeSize) + " " + text);
                const std::optional<double> value = parseNumber(text);
                ASSERT_TRUE(value.has_value());
                // Written as the field's plain shortest text: "0.75", "1", "52.5".
                EXPECT_EQ(fieldText(*value), text);
                const std::optional<PipeSizeBand> found = findPipeBand(*value, bands);
                ASSERT_TRUE(found.has_value());
                if (name == "International" && text == "95.5") {
                    EXPECT_EQ(found->tradeSize, "4");
                } else {
                    EXPECT_EQ(found->tradeSize, band.tradeSize);
                }
            }
        }
    }
}

// A window's diameter fields pressed through a sequence of buttons.
struct Sequence {
    std::string name;
    std::span<const PipeSizeBand> bands;
    // Only Schedule 10 uses the threshold: it rewrites fields at or above it, and a threshold of 0
    // makes it rewrite every field that lies in a band.
    double threshold;
    Fields fields;
    std::vector<std::pair<PipeConversion, Fields>> steps;  // button, fields afterwards
};

TEST(PipeTableTest, ButtonSequences) {
    const auto english = pipeSizeBands(UnitSystem::English);
    const auto international = pipeSizeBands(UnitSystem::International);
    const auto feedMain = gridFeedMainBands(UnitSystem::English);
    // Some cases show the band limits. 0.9 lies in the 3/4 in. band, so Nominal writes "0.75".
    // 0.625 lies below the first band and 12 above the last, so both stay. With threshold 2.5,
    // Schedule 10 leaves "2" but rewrites "2.5" to "2.635". In the grid feed main table, 0.7 and
    // 2.3 fall in gaps and stay, while 7.5 lies in the 8 in. band.
    const std::vector<Sequence> sequences = {
        {"1 in. through every convention and back",
         english,
         0,
         {"1"},
         {{kNominal, {"1"}}, {kForty, {"1.049"}}, {kTen, {"1.097"}}, {kNominal, {"1"}}}},
        {"band limits: 0.625 is below the first band, 0.9 is 3/4 in., 12 above the last",
         english,
         0,
         {"0.625", "0.9", "12", "11"},
         {{kNominal, {"0.625", "0.75", "12", "10"}},
          {kForty, {"0.625", "0.824", "12", "10.02"}},
          {kTen, {"0.625", "0.884", "12", "10.37"}}}},
        {"3-1/2 in. Schedule 10 in mm falls in the 4 in. band",
         international,
         0,
         {"95.5"},
         {{kNominal, {"100"}}, {kForty, {"102.26"}}, {kTen, {"108.2"}}}},
        {"Schedule 10 rewrites from the threshold up; Nominal and 40 ignore it",
         english,
         2.5,
         {"2", "2.5", "10"},
         {{kTen, {"2", "2.635", "10.37"}},
          {kNominal, {"2", "2.5", "10"}},
          {kForty, {"2.067", "2.469", "10.02"}}}},
        {"threshold 0 rewrites every in-band field",
         english,
         0,
         {"0.75", "6"},
         {{kTen, {"0.884", "6.375"}}}},
        {"zeros, empty fields and texts that are not numbers stay as they are",
         english,
         0,
         {"0", "", "abc", "2x", "-2"},
         {{kNominal, {"0", "", "abc", "2x", "-2"}}, {kTen, {"0", "", "abc", "2x", "-2"}}}},
        {"a field is read as a number: blanks, sign and leading period",
         international,
         0,
         {" 50 ", "+26.64", ".5E2"},
         {{kForty, {"52.5", "26.64", "52.5"}}}},
        {"grid feed main: closed bands with gaps between them",
         feedMain,
         0,
         {"0.75", "0.7", "2.3", "2.45", "1.1", "7", "7.5"},
         {{kTen, {"0.884", "0.7", "2.3", "2.635", "1.097", "7", "8.249"}},
          {kNominal, {"0.75", "0.7", "2.3", "2.5", "1", "7", "8"}}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        Fields fields = sequence.fields;
        for (const auto& [conversion, expected] : sequence.steps) {
            // Each step converts the previous step's result, not the starting fields.
            fields = convertPipeSizes(fields, conversion, sequence.bands, sequence.threshold);
            EXPECT_EQ(fields, expected);
        }
    }
}

// The overloads that take a UnitSystem pick the table themselves. 18 mm lies below the first
// International band and 270.01 mm above the last, so neither finds a band.
TEST(PipeTableTest, FindBandByUnitSystem) {
    EXPECT_EQ(findPipeBand(2.067, UnitSystem::English)->tradeSize, "2");
    EXPECT_EQ(findPipeBand(52.5, UnitSystem::International)->tradeSize, "2");
    EXPECT_FALSE(findPipeBand(18, UnitSystem::International).has_value());
    EXPECT_FALSE(findPipeBand(270.01, UnitSystem::International).has_value());
    EXPECT_EQ(convertPipeSizes({"2"}, kForty, UnitSystem::English, 0), Fields{"2.067"});
    EXPECT_EQ(convertPipeSizes({"50"}, kForty, UnitSystem::International, 0), Fields{"52.5"});
}

}  // namespace
}  // namespace floquist
