#include "headcalc/HeadCalc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace floquist::head {
namespace {

constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kInternational = UnitSystem::International;

// One pipe row as typed: K factor of its head, diameter, length, elevation change.
struct TypedRow {
    const char* K;
    const char* D;
    const char* L;
    const char* E;
};

HeadSheet typedSheet(UnitSystem units, const char* firstPressure,
                     const std::vector<TypedRow>& rows) {
    HeadSheet sheet = designSheet(units);
    sheet.P[0] = firstPressure;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sheet.K[i] = rows[i].K;
        sheet.D[i] = rows[i].D;
        sheet.L[i] = rows[i].L;
        sheet.E[i] = rows[i].E;
    }
    return sheet;
}

std::vector<std::string> firstRows(const RowTexts& texts, std::size_t count) {
    return {texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::vector<std::string> pressures(const HeadSheet& sheet, std::size_t count) {
    return {sheet.P.begin(), sheet.P.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The worked example: four K 5.6 heads at 7 psi on 1.049 in. pipes of 10 ft.
HeadSheet workedExample() {
    return typedSheet(kEnglish, "7",
                      {{"5.6", "1.049", "10", "0"},
                       {"5.6", "1.049", "10", "0"},
                       {"5.6", "1.049", "10", "0"},
                       {"5.6", "1.049", "10", "0"}});
}

TEST(HeadCalcGrid, WorkedExampleMarchesToTheDisplayedDigits) {
    const HeadResult grid = calcGrid(workedExample());
    const HeadSheet& s = grid.sheet;
    EXPECT_TRUE(grid.messages.empty());
    EXPECT_EQ(grid.focus, "K(0)");
    EXPECT_EQ(firstRows(s.hf, 5), (std::vector<std::string>{"14.8", "15.6", "18.2", "23.3", "0"}));
    EXPECT_EQ(firstRows(s.q, 5), (std::vector<std::string>{"14.8", "30.4", "48.6", "71.9", "71.9"}));
    EXPECT_EQ(firstRows(s.F, 5),
              (std::vector<std::string>{"0.75", "2.82", "6.73", "13.88", "0.00"}));
    EXPECT_EQ(pressures(s, 6),
              (std::vector<std::string>{"7", "7.75", "10.57", "17.30", "31.18", "31.18"}));
    EXPECT_EQ(s.P[25], "31.18");

    HeadSheet withElevation = s;
    withElevation.elev = "10";
    const HeadResult k = calcK(withElevation);
    EXPECT_EQ(k.sheet.keq, "12.9");
    EXPECT_EQ(k.sheet.flow, "71.9");
    EXPECT_EQ(k.sheet.pres, "35.51");  // 31.18 + 0.433 × 10
}

}  // namespace
}  // namespace floquist::head
