/*
 * Builds the window's cleared contents and maps each column to its field and to its control names.
 * designPumpFields fills every test through designPumpTest, which reaches each number column
 * through columnTexts. controlName joins three parts: the stem from columnStem, the test's suffix
 * and the row in brackets. The test order is the same in the title array and the suffix array.
 * fieldValue turns a box's text into the number that the report and the file use.
 */
#include "pump/PumpData.h"

#include "core/NumberFormat.h"

namespace floquist::pump {

namespace {

constexpr std::array<std::string_view, kTestCount> kDesignTitles = {"Baseline Test", "Test1",
                                                                    "Test2"};
// Suffix by test index: test 0 has none, so its boxes are "Flow1(0)"; test 1 gives "Flow1a(0)" and
// test 2 gives "Flow1b(0)".
constexpr std::array<std::string_view, kTestCount> kTestSuffixes = {"", "a", "b"};

std::string_view columnStem(PumpColumn column) {
    switch (column) {
        case PumpColumn::Flow:
            return "Flow1";
        case PumpColumn::SuctionPressure:
            return "SPres1";
        case PumpColumn::DischargePressure:
            return "DPres1";
        case PumpColumn::Speed:
            return "RPM";
        case PumpColumn::AdjustedFlow:
            return "Flow2";
        case PumpColumn::AdjustedPressure:
            return "Pres2";
        case PumpColumn::Notes:
            return "Notes";
    }
    return "";
}

}  // namespace

std::string_view designTestTitle(std::size_t test) {
    // at() throws std::out_of_range for a test index of 3 or more.
    return kDesignTitles.at(test);
}

PumpTestFields designPumpTest(std::size_t test) {
    PumpTestFields fields;
    fields.title = std::string(designTestTitle(test));
    for (PumpColumn column : kPumpColumns) {
        // Notes stay empty; every other column, the result columns included, reads "0".
        if (column != PumpColumn::Notes) {
            columnTexts(fields, column).fill("0");
        }
    }
    return fields;
}

PumpFileData designPumpFields(UnitSystem units) {
    PumpFileData data;
    data.units = units;
    data.ratedRpm = "0";
    data.suctionDiameter = "1";
    data.dischargeDiameter = "1";
    for (std::size_t test = 0; test < kTestCount; ++test) {
        data.tests[test] = designPumpTest(test);
    }
    return data;
}

PointTexts& columnTexts(PumpTestFields& test, PumpColumn column) {
    switch (column) {
        case PumpColumn::Flow:
            return test.flow;
        case PumpColumn::SuctionPressure:
            return test.suctionPressure;
        case PumpColumn::DischargePressure:
            return test.dischargePressure;
        case PumpColumn::Speed:
            return test.speed;
        case PumpColumn::AdjustedFlow:
            return test.adjustedFlow;
        case PumpColumn::AdjustedPressure:
            return test.adjustedPressure;
        case PumpColumn::Notes:
            return test.notes;
    }
    return test.notes;
}

const PointTexts& columnTexts(const PumpTestFields& test, PumpColumn column) {
    // Reuses the one mapping of the non-const overload, which only picks a member, so the two
    // overloads cannot map a column differently.
    return columnTexts(const_cast<PumpTestFields&>(test), column);
}

std::string testTitleName(std::size_t test) {
    // One-based: test 0 is the title box "Test1" and test 2 is "Test3", while designTestTitle
    // names test 1 "Test1".
    return "Test" + std::to_string(test + 1);
}

std::string columnBaseName(PumpColumn column, std::size_t test) {
    // Example: SuctionPressure in test 1 gives "SPres1" plus "a", that is "SPres1a"; controlName
    // then adds "(3)".
    return std::string(columnStem(column)) + std::string(kTestSuffixes.at(test));
}

std::string controlName(PumpColumn column, std::size_t test, std::size_t row) {
    return columnBaseName(column, test) + "(" + std::to_string(row) + ")";
}

double fieldValue(std::string_view text) {
    // A text that parseNumber cannot read gives 0.0 rather than an error, so such a box is saved
    // and reported as zero.
    return parseNumber(text).value_or(0.0);
}

}  // namespace floquist::pump
