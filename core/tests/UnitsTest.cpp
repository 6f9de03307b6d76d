/*
 * Pins every unit table to exact values: the graph-file and calculator-file conversion factors,
 * the direction of each conversion, per-system constants, scale limits, unit names, and the
 * parsing of unit-system names. Each test walks a small table of expected rows. EXPECT_EQ on
 * doubles compares exact values, so changing any literal, even in its last digit, fails a test.
 * This is the intent: a file written with one factor must be read back with the same one.
 */
#include "core/Units.h"

#include <gtest/gtest.h>

#include <vector>

namespace floquist {
namespace {

// Short aliases so the conversion calls below fit on a line.
constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kInternational = UnitSystem::International;

// The file factors, as the files of each kind must be read: the graph file's flow factor
// differs from the calculator files' in the seventh decimal.
TEST(UnitsTest, GraphFileFactors) {
    // Each row pairs a quantity with the literal its factor must equal exactly; SCOPED_TRACE names
    // the factor of a failing row in the report.
    struct Row {
        graphfile::Quantity quantity;
        double factor;
    };
    const std::vector<Row> rows = {
        {graphfile::Quantity::Flow, 3.7854118},   {graphfile::Quantity::Pressure, 0.0689475729},
        {graphfile::Quantity::Elevation, 0.3048}, {graphfile::Quantity::Density, 40.74583351},
        {graphfile::Quantity::Area, 0.092903},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        EXPECT_EQ(graphfile::factor(row.quantity), row.factor);
    }
}

// The calculator files have two factors the graph file lacks, KFactor and Diameter, and a flow
// factor of 3.785412 against the graph file's 3.7854118.
TEST(UnitsTest, CalculatorFileFactors) {
    struct Row {
        calcfile::Quantity quantity;
        double factor;
    };
    const std::vector<Row> rows = {
        {calcfile::Quantity::Flow, 3.785412}, {calcfile::Quantity::Pressure, 0.0689475729},
        {calcfile::Quantity::Length, 0.3048}, {calcfile::Quantity::Density, 40.74583351},
        {calcfile::Quantity::Area, 0.092903}, {calcfile::Quantity::KFactor, 14.41629442},
        {calcfile::Quantity::Diameter, 25.4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        EXPECT_EQ(calcfile::factor(row.quantity), row.factor);
    }
}

// English to International multiplies by the literal, the way back by its exact reciprocal
// (not a division, which can differ in the last bit), and a file of the same system is
// read unchanged.
TEST(UnitsTest, ConversionDirections) {
    // The values include zero, a negative and 0.1, which has no exact binary form, so the
    // comparison reaches cases where multiplying by a reciprocal and dividing round differently.
    const std::vector<double> values = {0.0, 1.0, 12.5, 1000.0, 3785.0, -2.75, 0.1};
    for (double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(graphfile::convert(value, graphfile::Quantity::Flow, kEnglish, kInternational),
                  value * 3.7854118);
        EXPECT_EQ(graphfile::convert(value, graphfile::Quantity::Flow, kInternational, kEnglish),
                  value * (1.0 / 3.7854118));
        EXPECT_EQ(calcfile::convert(value, calcfile::Quantity::Flow, kEnglish, kInternational),
                  value * 3.785412);
        EXPECT_EQ(calcfile::convert(value, calcfile::Quantity::KFactor, kInternational, kEnglish),
                  value * (1.0 / 14.41629442));
        EXPECT_EQ(calcfile::convert(value, calcfile::Quantity::Diameter, kInternational, kEnglish),
                  value * (1.0 / 25.4));
        // Converting within one system returns the value unchanged, whatever the quantity.
        EXPECT_EQ(graphfile::convert(value, graphfile::Quantity::Area, kEnglish, kEnglish), value);
        EXPECT_EQ(
            calcfile::convert(value, calcfile::Quantity::Pressure, kInternational, kInternational),
            value);
    }
}

TEST(UnitsTest, ConstantsOfEachSystem) {
    // The two readers agree on the English water-column pressure but not on the International one
    // (0.0979 against 0.097947), so each reader must call its own function.
    EXPECT_EQ(graphWaterColumnPressure(kEnglish), 0.433);
    EXPECT_EQ(graphWaterColumnPressure(kInternational), 0.0979);
    EXPECT_EQ(calculatorWaterColumnPressure(kEnglish), 0.433);
    EXPECT_EQ(calculatorWaterColumnPressure(kInternational), 0.097947);

    EXPECT_EQ(supplyLossReferenceFlow(kEnglish), 1000.0);
    // 3785.0 is compared as written; it is not 1000 times the calculator flow factor (3785.412).
    EXPECT_EQ(supplyLossReferenceFlow(kInternational), 3785.0);

    // The array comparison also fixes the order of the two presets.
    EXPECT_EQ(hosePresets(kEnglish), (std::array<double, 2>{250.0, 500.0}));
    EXPECT_EQ(hosePresets(kInternational), (std::array<double, 2>{950.0, 1900.0}));
}

TEST(UnitsTest, ScaleLimitsSmallestFirst) {
    // Copies the span into a vector because std::span has no equality operator; EXPECT_EQ can then
    // compare and print both sides.
    const auto asVector = [](std::span<const double> limits) {
        return std::vector<double>(limits.begin(), limits.end());
    };
    // English has six flow limits and International five, so a caller must take the length from
    // the span rather than assume one.
    EXPECT_EQ(asVector(flowScaleLimits(kEnglish)),
              (std::vector<double>{1000, 1500, 2000, 3000, 5000, 10000}));
    EXPECT_EQ(asVector(pressureScaleLimits(kEnglish)),
              (std::vector<double>{100, 150, 200, 300, 400}));
    EXPECT_EQ(asVector(flowScaleLimits(kInternational)),
              (std::vector<double>{5000, 10000, 20000, 30000, 40000}));
    EXPECT_EQ(asVector(pressureScaleLimits(kInternational)),
              (std::vector<double>{5, 10, 15, 20, 30}));
}

TEST(UnitsTest, UnitNames) {
    struct Row {
        UnitQuantity quantity;
        std::string_view english;
        std::string_view international;
    };
    // The names are compared by content. DesignDensity and Area share their area part, "sq. ft."
    // or "sq. m".
    const std::vector<Row> rows = {
        {UnitQuantity::Flow, "gpm", "lpm"},
        {UnitQuantity::Pressure, "psi", "bar"},
        {UnitQuantity::Length, "ft", "m"},
        {UnitQuantity::Diameter, "in", "mm"},
        {UnitQuantity::DesignDensity, "gpm/sq. ft.", "mm/sq. m"},
        {UnitQuantity::Area, "sq. ft.", "sq. m"},
        {UnitQuantity::KFactor, "gpm/psi^.5", "lpm/bar^.5"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(unitName(row.quantity, kEnglish), row.english);
        EXPECT_EQ(unitName(row.quantity, kInternational), row.international);
    }
}

TEST(UnitsTest, UnitSystemNames) {
    EXPECT_EQ(unitSystemName(kEnglish), "English");
    EXPECT_EQ(unitSystemName(kInternational), "International");
    // Name and lookup are inverses for both systems.
    EXPECT_EQ(unitSystemNamed("English"), kEnglish);
    EXPECT_EQ(unitSystemNamed("International"), kInternational);
    // Only the exact names: a file's first line is not trimmed or folded.
    for (const char* other : {"", "english", " English", "Metric", "\"English\""}) {
        // Each rejected text is printed when it fails. The quoted form is refused as well.
        EXPECT_EQ(unitSystemNamed(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace floquist
