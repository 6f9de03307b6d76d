/*
 * Checks the supply, demand and multi-demand sections of a graph file's data without opening any
 * window, and collects every problem into one list. In each section the field texts are first
 * range-checked one by one. The section's whole-window check is then added, but only when the
 * field it blames has not already been reported. The returned list is empty when the file passes
 * all checks.
 */
#include "supplydemand/GraphFileCheck.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/NumberFormat.h"
#include "supplydemand/DemandData.h"
#include "supplydemand/MDemandData.h"
#include "supplydemand/SupplyData.h"

namespace floquist::data {

namespace {

// For example, ("gpm", 3) gives "gpm(3)", the name the problems and checkSupplyClose use for array
// fields.
std::string indexed(std::string_view array, std::size_t row) {
    return std::string(array) + "(" + std::to_string(row) + ")";
}

// Keeps one problem per field. A field that has already failed its range check is not blamed again
// by the window check.
bool names(const std::vector<FileFieldProblem>& problems, std::string_view field) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const FileFieldProblem& p) { return p.field == field; });
}

// ---- Supply ---------------------------------------------------------------------------------

graph::SupplyPlotInput supplyValues(const graph::GraphFileSupply& s) {
    // The type text "Fire" gives FirePump and "Booster" gives BoosterPump; any other text,
    // including an empty one, gives DataPoints.
    graph::SupplyPlotInput input;
    input.type = s.type == "Fire"      ? graph::SupplyType::FirePump
                 : s.type == "Booster" ? graph::SupplyType::BoosterPump
                                       : graph::SupplyType::DataPoints;
    for (std::size_t i = 0; i < kSupplyRows; ++i) {
        input.gpm[i] = fieldValue(s.gpm[i]);
        input.psi[i] = fieldValue(s.psi[i]);
    }
    input.PFlow = fieldValue(s.PFlow);
    input.PPres = fieldValue(s.PPres);
    input.Hose = fieldValue(s.Hose);
    input.TotalLoss = fieldValue(s.TotalLoss);
    input.Elev = fieldValue(s.Elev);
    return input;
}

// Recovers the text of the field named by the close check. Names other than gpm(i), psi(i), PFlow
// and PPres give an empty text.
std::string supplyText(const graph::GraphFileSupply& s, std::string_view field) {
    for (std::size_t i = 0; i < kSupplyRows; ++i) {
        if (field == indexed("gpm", i)) {
            return s.gpm[i];
        }
        if (field == indexed("psi", i)) {
            return s.psi[i];
        }
    }
    return field == "PFlow" ? s.PFlow : field == "PPres" ? s.PPres : std::string();
}

void checkSupply(std::vector<FileFieldProblem>& problems, const graph::GraphFileSupply& s,
                 UnitSystem units) {
    const std::span<const FieldRule> rules = supplyFieldRules(units);
    const auto check = [&](std::string_view rule, std::string field, const std::string& value) {
        checkFileField(problems, kSupplyErrorTitle, *findFieldRule(rules, rule), std::move(field),
                       value);
    };
    // gpm(0) is the static point, fixed at 0 and never typed.
    for (std::size_t i = 1; i < kSupplyRows; ++i) {
        check("gpm", indexed("gpm", i), s.gpm[i]);
    }
    // Unlike gpm, every pressure row is checked, including row 0.
    for (std::size_t i = 0; i < kSupplyRows; ++i) {
        check("psi", indexed("psi", i), s.psi[i]);
    }
    check("PFlow", "PFlow", s.PFlow);
    check("PPres", "PPres", s.PPres);
    check("Hose", "Hose", s.Hose);
    for (std::size_t i = 0; i < kSupplyLosses; ++i) {
        check("Loss", indexed("Loss", i), s.Loss[i]);
    }
    check("TotalLoss", "TotalLoss", s.TotalLoss);
    check("Elev", "Elev", s.Elev);

    // The close check runs on values where non-numeric texts count as 0, so it can blame a field
    // whose own problem has already been listed; names filters that case.
    if (const auto failure = checkSupplyClose(supplyValues(s), units);
        failure && !names(problems, failure->field)) {
        problems.push_back(
            {kSupplyErrorTitle, failure->field, supplyText(s, failure->field), failure->message});
    }
}

// ---- Demand ---------------------------------------------------------------------------------

void checkDemand(std::vector<FileFieldProblem>& problems, const graph::GraphFileDemand& d,
                 UnitSystem units) {
    // Each name is used both for the rule lookup and for finding the text of a field that
    // checkDemandClose refuses.
    const std::array<std::pair<std::string_view, const std::string*>, 8> fields = {{
        {"Den", &d.Den},
        {"Area", &d.Area},
        {"Flow", &d.Flow},
        {"Pres", &d.Pres},
        {"Elev", &d.Elev},
        {"Gpm", &d.Gpm},
        {"Psi", &d.Psi},
        {"Elev2", &d.Elev2},
    }};
    for (const auto& [name, text] : fields) {
        const FieldLimit& limit = findDemandFieldRule(name)->limit(units);
        // The check uses the default Leaving moment. A text that is not a number is listed with
        // the limit's message, just like a value out of range.
        if (checkRangeField(limit, *text) != FieldVerdict::Accepted) {
            problems.push_back(
                {kDemandErrorTitle, std::string(name), *text, std::string(limit.message)});
        }
    }
    // The check boxes come from the file, so Bal decides whether the in-rack pressure is checked.
    const DemandTexts texts{d.Den, d.Area,  d.Flow, d.Pres, d.Elev, d.Gpm,
                            d.Psi, d.Elev2, d.Bal,  d.Avg,  d.NA};
    if (const auto refusal = checkDemandClose(demandValues(texts), units);
        refusal && !names(problems, refusal->field)) {
        // The refused field is always one of the eight names; the empty-text fallback only applies
        // if it is not.
        const auto found = std::find_if(fields.begin(), fields.end(),
                                        [&](const auto& f) { return f.first == refusal->field; });
        problems.push_back({kDemandErrorTitle, std::string(refusal->field),
                            found != fields.end() ? *found->second : std::string(),
                            std::string(refusal->message)});
    }
}

// ---- MDemand --------------------------------------------------------------------------------

void checkMDemand(std::vector<FileFieldProblem>& problems, const graph::GraphFileMDemand& m,
                  UnitSystem units) {
    // The Description column is copied along but never range-checked.
    MDemandTexts rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = {m.Description[i], m.Flow[i], m.Pres[i], m.Elev[i]};
    }
    for (MDemandColumn column : kMDemandColumns) {
        const FieldLimit& limit = columnLimit(column, units);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Each column's limit comes from columnLimit, and the loop walks every row of that
            // column.
            const std::string& text = column == MDemandColumn::Flow   ? rows[i].Flow
                                      : column == MDemandColumn::Pres ? rows[i].Pres
                                                                      : rows[i].Elev;
            if (checkRangeField(limit, text) != FieldVerdict::Accepted) {
                problems.push_back({kMDemandErrorTitle, indexed(columnName(column), i), text,
                                    std::string(limit.message)});
            }
        }
    }
    // Each row is checked alone, placed as row 0 of an otherwise default table, so that every row
    // gets the same elevation-pressure test the window gives its first row. A row whose Pres has
    // already failed its range check is skipped.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        MDemandTexts alone{};
        alone[0] = rows[i];
        const std::string field = indexed("Pres", i);
        if (firstRowBelowElevationPressure(alone, units) && !names(problems, field)) {
            problems.push_back({kMDemandErrorTitle, field, rows[i].Pres,
                                std::string(kMDemandBelowElevationPressure)});
        }
    }
}

}  // namespace

// The sections are checked in this order, so the list holds supply problems first, then demand,
// then multi-demand.
std::vector<FileFieldProblem> graphFileProblems(const graph::GraphFileData& data,
                                                UnitSystem units) {
    std::vector<FileFieldProblem> problems;
    checkSupply(problems, data.supply, units);
    checkDemand(problems, data.demand, units);
    checkMDemand(problems, data.mdemand, units);
    return problems;
}

}  // namespace floquist::data
