#include "headcalc/HeadCalc.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayRules.h"
#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "core/PipeTable.h"

namespace floquist::head {

namespace {

// The row values have limits an engineer would accept for one branch line: a remote head at
// no more than the highest design pressure of the tree and grid calculators, a pipe (with
// its fittings) no longer than their longest feed-main section, and an elevation change per
// pipe no larger than the worksheet's whole elevation.
constexpr std::array<FieldRule, 7> kEnglishRules = {{
    {"P", "0", 0, 350, "Pressure must be a number from 0 to 350 psi"},
    {"K", "0", 0, 125, "Kfactor must be a positive number less than 125"},
    {"D", "0", 0, 18, "Diameter must be between 0 and 18 in."},
    {"L", "0", 0, 2000, "Length must be a number from 0 to 2000 ft."},
    {"E", "0", -1500, 1500, "Elevation must be a number from -1500 to 1500 ft."},
    {"Cfactor", "120", 35, 200, "C factor must be a positive number between 35 and 200"},
    {"Elev", "0", -1500, 1500, "Elevation must be a number from -1500 to 1500 ft."},
}};

constexpr std::array<FieldRule, 7> kInternationalRules = {{
    {"P", "0", 0, 24.1, "Pressure must be a number from 0 to 24.1 bar"},
    {"K", "0", 0, 1802, "Kfactor must be a positive number less than 1802"},
    {"D", "0", 0, 460, "Diameter must be between 0 and 460 mm"},
    {"L", "0", 0, 610, "Length must be a number from 0 to 610 m"},
    {"E", "0", -460, 460, "Elevation must be a number from -460 to 460 m"},
    {"Cfactor", "120", 35, 200, "C factor must be a positive number between 35 and 200"},
    {"Elev", "0", -460, 460, "Elevation must be a number from -460 to 460 m"},
}};

// CalcGrid's own schedule table: lower < d ≤ upper; an empty text leaves the diameter as it is.
struct WorksheetBand {
    double lower;
    double upper;
    std::string_view forty;
    std::string_view ten;
};

constexpr std::array<WorksheetBand, 13> kCalcGridBandsEnglish = {{
    {0.625, 0.9, "0.824", "0.884"},
    {0.9, 1.125, "1.049", "1.097"},
    {1.125, 1.45, "1.38", "1.442"},
    {1.45, 1.75, "1.61", "1.682"},
    {1.75, 2.25, "2.067", "2.157"},
    {2.25, 2.75, "2.469", "2.635"},
    {2.75, 3.3, "3.068", "3.26"},
    {3.3, 3.8, "3.548", "3.76"},
    {3.8, 4.5, "4.026", "4.26"},
    {4.5, 5.5, "5.047", "5.295"},
    {5.5, 7, "6.065", "6.357"},
    {7, 9, "", "8.249"},
    {9, 11, "", "10.37"},
}};

constexpr std::array<WorksheetBand, 9> kCalcGridBandsInternational = {{
    {18, 23, "21.7", "22.05"},
    {23, 30, "27.35", "27.7"},
    {30, 38, "36.05", "36.4"},
    {38, 45, "41.95", "42.3"},
    {45, 58, "53.05", "53.5"},
    {58, 73, "68.75", "69.2"},
    {73, 85, "80.75", "81.1"},
    {95, 110, "105.05", "105.45"},
    {140, 160, "155.2", ""},
}};

std::string headLabel(std::size_t row) {
    return std::to_string(row + 1);
}

// The steps of the march on one sheet, collecting their messages.
class March {
  public:
    explicit March(const HeadSheet& sheet)
        : result_{sheet, {}, std::nullopt, false},
          s_(result_.sheet),
          e_(calculatorWaterColumnPressure(sheet.units)),
          pressureFormat_(pressurePattern(sheet.units)) {}
    // s_ refers into result_: a copy or a move would refer into the sheet it came from.
    March(const March&) = delete;
    March& operator=(const March&) = delete;

    HeadResult take() { return std::move(result_); }
    HeadSheet& sheet() { return s_; }
    bool stopped() const { return result_.stopped; }
    void focus(std::string field) { result_.focus = std::move(field); }

    // One box under its rule: a text that is not a number silently becomes the default, a
    // number out of range is refused with a message. Returns false when refused.
    bool check(std::string& text, const FieldRule& rule, const std::string& name) {
        const FieldCheck checked = checkField(rule, text);
        text = checked.text;
        if (checked.verdict == FieldVerdict::Refused) {
            refuse(name, std::string(rule.message));
            return false;
        }
        return true;
    }

    void checkColumn(HeadColumn column) {
        const FieldRule& rule = headFieldRule(columnName(column), s_.units);
        RowTexts& texts = columnTexts(s_, column);
        for (std::size_t i = 0; i < kHeadRows; ++i) {
            const std::string name = rowName(columnName(column), i);
            if (check(texts[i], rule, name)) {
                continue;
            }
            if (column == HeadColumn::K && s_.units == UnitSystem::International) {
                s_.hf[i] = "0";
                s_.q[i] = "0";
            } else if (column == HeadColumn::D) {
                s_.L[i] = "0";
                s_.F[i] = "0";
            } else if (column == HeadColumn::L) {
                s_.F[i] = "0";
            }
        }
    }

    // Discharge and running flow of every row from the pressures as they stand. A pressure
    // below 0 there may be one not yet brought up to date (a leave step works on one column):
    // the step ends at that head without a message; the march of CalcGrid tells the user.
    void flowStep() {
        double running = 0;
        for (std::size_t i = 0; i < kHeadRows && !stopped(); ++i) {
            if (!rowFlow(i, running, PressureBelowZero::EndsQuietly)) {
                return;
            }
        }
    }

    // What a head at a pressure below 0 does to the step that meets it.
    enum class PressureBelowZero { EndsQuietly, Stops };

    // Discharge and running flow of row i from its pressure; `running` is the flow of the rows
    // before and becomes this row's. False when the row could not be calculated.
    bool rowFlow(std::size_t i, double& running, PressureBelowZero belowZero) {
        const double k = fieldValue(s_.K[i]);
        if (!(k > 0)) {
            s_.K[i] = parseNumber(s_.K[i]) ? s_.K[i] : "0";
            s_.hf[i] = "0";
            s_.q[i] = fieldText(running);
            return true;
        }
        const double pressure = fieldValue(s_.P[i]);
        if (pressure < 0) {
            if (belowZero == PressureBelowZero::Stops) {
                stop("K(" + std::to_string(i) + ")",
                     "The pressure at head " + headLabel(i) +
                         " is below 0: a head cannot discharge at a negative pressure. The "
                         "flows from this head on were not calculated.");
            }
            return false;
        }
        if (!write(s_.hf[i], HeadDischarge(k, pressure), kFlowPattern, "hf", i)) {
            return false;
        }
        if (!write(s_.q[i], running + fieldValue(s_.hf[i]), kFlowPattern, "q", i)) {
            return false;
        }
        running = fieldValue(s_.q[i]);
        return true;
    }

    // CalcGrid's march from the first head: each row's discharge, running flow, loss and the
    // next pressure, from values already brought up to date, so that a pressure below 0 is
    // one the line truly has.
    void march() {
        clearElevationsAsNeeded();
        double running = 0;
        for (std::size_t i = 0; i < kHeadRows; ++i) {
            if (!rowFlow(i, running, PressureBelowZero::Stops) || !rowLoss(i) ||
                !nextPressure(i)) {
                return;
            }
        }
    }

    // The friction loss of row i from its running flow (0 without a diameter or a length).
    bool rowLoss(std::size_t i) {
        const double d = fieldValue(s_.D[i]);
        const double length = fieldValue(s_.L[i]);
        const double loss =
            d > 0 && length > 0
                ? PipeFrictionLoss(length, fieldValue(s_.q[i]), fieldValue(s_.cFactor), d, s_.units)
                : 0.0;
        return write(s_.F[i], loss, pressureFormat_, "F", i);
    }

    bool piped(std::size_t i) const { return fieldValue(s_.D[i]) > 0 && fieldValue(s_.L[i]) > 0; }

    void lossStep() {
        for (std::size_t i = 0; i < kHeadRows && rowLoss(i); ++i) {
        }
    }

    void pipedLossStep() {
        for (std::size_t i = 0; i < kHeadRows; ++i) {
            if (piped(i) && !rowLoss(i)) {
                return;
            }
        }
    }

    // P(i+1) = P(i) + F(i) + e × E(i) from the displayed texts.
    bool nextPressure(std::size_t i) {
        const double next =
            fieldValue(s_.P[i]) + fieldValue(s_.F[i]) + ElevationPressure(fieldValue(s_.E[i]), e_);
        return write(s_.P[i + 1], next, pressureFormat_, "P", i + 1);
    }

    void pressureStep() {
        clearElevationsAsNeeded();
        for (std::size_t i = 0; i < kHeadRows && nextPressure(i); ++i) {
        }
    }

    // A non-numeric elevation change becomes "0"; in a calculator's K factor mode every one.
    // A calculator's line is level; on the worksheet each elevation is checked as a box is
    // (a text that is not a number becomes "0", one out of range is refused).
    void clearElevationsAsNeeded() {
        if (s_.calculatorMode()) {
            s_.E.fill("0");
        } else {
            checkColumn(HeadColumn::E);
        }
    }

  private:
    void refuse(std::string field, std::string text) {
        result_.messages.push_back({field, std::move(text)});
        result_.focus = std::move(field);
    }

    void stop(std::string field, std::string text) {
        refuse(std::move(field), std::move(text));
        result_.stopped = true;
    }

    // Writes a computed value in its display format; a value that is not a finite number stops
    // the step with a message instead of showing a wrong figure.
    bool write(std::string& text, double value, std::string_view pattern, std::string_view column,
               std::size_t row) {
        if (!std::isfinite(value)) {
            stop(focusFor(row),
                 "The value of " + rowName(column, row) +
                     " cannot be calculated: the numbers of the line are out of range. The "
                     "rows from there on were not calculated.");
            return false;
        }
        text = formatNumber(value, pattern);
        return true;
    }

    std::string focusFor(std::size_t row) const {
        return rowName("K", std::min(row, kHeadRows - 1));
    }

    HeadResult result_;
    HeadSheet& s_;
    double e_;
    std::string_view pressureFormat_;
};

template <class Step>
HeadResult run(const HeadSheet& sheet, Step step) {
    March march(sheet);
    step(march);
    return march.take();
}

}  // namespace

// ---- The sheet -----------------------------------------------------------------------------

HeadSheet designSheet(UnitSystem units, std::string_view logic) {
    HeadSheet sheet;
    sheet.units = units;
    sheet.logic = std::string(logic);
    sheet.P.fill("0");
    for (HeadColumn column : kHeadColumns) {
        columnTexts(sheet, column).fill("0");
    }
    return sheet;
}

RowTexts& columnTexts(HeadSheet& sheet, HeadColumn column) {
    return const_cast<RowTexts&>(columnTexts(static_cast<const HeadSheet&>(sheet), column));
}

const RowTexts& columnTexts(const HeadSheet& sheet, HeadColumn column) {
    switch (column) {
        case HeadColumn::K:
            return sheet.K;
        case HeadColumn::hf:
            return sheet.hf;
        case HeadColumn::q:
            return sheet.q;
        case HeadColumn::D:
            return sheet.D;
        case HeadColumn::L:
            return sheet.L;
        case HeadColumn::F:
            return sheet.F;
        case HeadColumn::E:
            break;
    }
    return sheet.E;
}

std::string_view columnName(HeadColumn column) {
    switch (column) {
        case HeadColumn::K:
            return "K";
        case HeadColumn::hf:
            return "hf";
        case HeadColumn::q:
            return "q";
        case HeadColumn::D:
            return "D";
        case HeadColumn::L:
            return "L";
        case HeadColumn::F:
            return "F";
        case HeadColumn::E:
            break;
    }
    return "E";
}

std::string rowName(std::string_view column, std::size_t row) {
    return std::string(column) + "(" + std::to_string(row) + ")";
}

double fieldValue(std::string_view text) {
    return parseNumber(text).value_or(0.0);
}

std::string_view keqPattern(UnitSystem units) {
    return units == UnitSystem::English ? "###0.0" : "###0";
}

const FieldRule& headFieldRule(std::string_view name, UnitSystem units) {
    const std::span<const FieldRule> rules = units == UnitSystem::English
                                                 ? std::span<const FieldRule>(kEnglishRules)
                                                 : std::span<const FieldRule>(kInternationalRules);
    const FieldRule* rule = findFieldRule(rules, name);
    return rule ? *rule : rules.front();
}

// ---- Commands -----------------------------------------------------------------------------

HeadResult leaveSingleField(const HeadSheet& sheet, std::string_view name) {
    return run(sheet, [name](March& march) {
        HeadSheet& s = march.sheet();
        if (name == "Cfactor") {
            march.check(s.cFactor, headFieldRule("Cfactor", s.units), "Cfactor");
        } else if (name == "Elev") {
            march.check(s.elev, headFieldRule("Elev", s.units), "Elev");
        } else {
            march.check(s.P[0], headFieldRule("P", s.units), "P(0)");
        }
    });
}

HeadResult leaveKFactor(const HeadSheet& sheet) {
    return run(sheet, [](March& march) {
        march.checkColumn(HeadColumn::K);
        march.flowStep();
    });
}

HeadResult leaveLength(const HeadSheet& sheet) {
    return run(sheet, [](March& march) {
        march.checkColumn(HeadColumn::L);
        march.lossStep();
    });
}

HeadResult leaveElevation(const HeadSheet& sheet) {
    return run(sheet, [](March& march) { march.pressureStep(); });
}

HeadResult leaveDiameter(const HeadSheet& sheet) {
    return run(sheet, [](March& march) {
        march.checkColumn(HeadColumn::D);
        HeadSheet& s = march.sheet();
        if (s.schedule == Schedule::Actual) {
            return;
        }
        const PipeConversion conversion =
            s.schedule == Schedule::Forty ? PipeConversion::Schedule40 : PipeConversion::Schedule10;
        for (std::string& d : s.D) {
            if (fieldValue(d) > 0) {
                d = convertPipeSize(d, conversion, pipeSizeBands(s.units), 0.0);
            }
        }
    });
}

HeadResult leaveFirstFit(const HeadSheet& sheet) {
    return run(sheet, [](March& march) { march.pipedLossStep(); });
}

std::optional<std::string_view> calcGridDiameter(double d, Schedule schedule, UnitSystem units) {
    if (schedule == Schedule::Actual) {
        return std::nullopt;
    }
    const std::span<const WorksheetBand> bands =
        units == UnitSystem::English ? std::span<const WorksheetBand>(kCalcGridBandsEnglish)
                                     : std::span<const WorksheetBand>(kCalcGridBandsInternational);
    for (const WorksheetBand& band : bands) {
        if (d > band.lower && d <= band.upper) {
            const std::string_view text = schedule == Schedule::Forty ? band.forty : band.ten;
            return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
        }
    }
    return std::nullopt;
}

HeadResult calcGrid(const HeadSheet& sheet) {
    return run(sheet, [](March& march) {
        HeadSheet& s = march.sheet();
        for (std::string& d : s.D) {
            const double value = fieldValue(d);
            if (value > 0) {
                if (const auto rewritten = calcGridDiameter(value, s.schedule, s.units)) {
                    d = std::string(*rewritten);
                }
            }
        }
        // The rows as the sweep of flow, loss and pressure steps leaves them once every row
        // is up to date, marched row by row.
        march.checkColumn(HeadColumn::K);
        march.checkColumn(HeadColumn::L);
        march.march();
        if (!march.stopped()) {
            march.focus(rowName("K", 0));
        }
    });
}

HeadResult calcK(const HeadSheet& sheet) {
    return run(sheet, [](March& march) {
        HeadSheet& s = march.sheet();
        double flow = 0;
        for (const std::string& q : s.q) {
            flow = std::max(flow, fieldValue(q));
        }
        double pressure = 0;
        for (const std::string& p : s.P) {
            pressure = std::max(pressure, fieldValue(p));
        }
        if (!(flow > 0) || !(pressure > 0)) {
            return;
        }
        const double x = s.exponent054 ? kExponentAlternative : kExponentSquareRoot;
        const double total =
            ElevationPressure(fieldValue(s.elev), calculatorWaterColumnPressure(s.units)) +
            pressure;
        s.keq = formatNumber(EquivalentKFactor(flow, pressure, x), keqPattern(s.units));
        s.flow = formatNumber(flow, kFlowPattern);
        s.pres = formatNumber(total, pressurePattern(s.units));
    });
}

}  // namespace floquist::head
