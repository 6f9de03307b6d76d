#include "pump/PumpCli.h"

#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/CommandText.h"
#include "core/Units.h"
#include "pump/PumpCalc.h"
#include "pump/PumpData.h"
#include "pump/PumpFile.h"

namespace floquist::pump {

namespace {

std::string_view statusName(PumpCalcStatus status) {
    switch (status) {
        case PumpCalcStatus::Ok:
            return "ok";
        case PumpCalcStatus::RatedSpeedRefused:
            return "rated-speed-refused";
        case PumpCalcStatus::DiameterRefused:
            return "diameter-refused";
        case PumpCalcStatus::PointOutOfRange:
            return "point-out-of-range";
    }
    return "";
}

// Every control of the window with its text, in the window's order.
std::vector<std::pair<std::string, std::string>> controlTexts(const PumpFileData& fields) {
    std::vector<std::pair<std::string, std::string>> controls = {
        {std::string(kRatedRpmName), fields.ratedRpm},
        {std::string(kSuctionDiameterName), fields.suctionDiameter},
        {std::string(kDischargeDiameterName), fields.dischargeDiameter},
    };
    for (std::size_t test = 0; test < kTestCount; ++test) {
        controls.emplace_back(testTitleName(test), fields.tests[test].title);
    }
    for (std::size_t test = 0; test < kTestCount; ++test) {
        for (PumpColumn column : kPumpColumns) {
            const PointTexts& texts = columnTexts(fields.tests[test], column);
            for (std::size_t row = 0; row < kPointCount; ++row) {
                controls.emplace_back(controlName(column, test, row), texts[row]);
            }
        }
    }
    return controls;
}

std::string jsonOutput(const std::filesystem::path& path, UnitSystem fileUnits,
                       const PumpFileData& fields, const PumpCalcResult& result) {
    std::ostringstream out;
    out << "{\n";
    out << "  \"file\": " << jsonString(path.string()) << ",\n";
    out << "  \"units\": " << jsonString(unitSystemName(fields.units)) << ",\n";
    out << "  \"fileUnits\": " << jsonString(unitSystemName(fileUnits)) << ",\n";
    out << "  \"status\": " << jsonString(statusName(result.status)) << ",\n";
    out << "  \"messages\": [";
    for (std::size_t i = 0; i < result.messages.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n") << "    {\"field\": " << jsonString(result.messages[i].field)
            << ", \"text\": " << jsonString(result.messages[i].text) << "}";
    }
    out << (result.messages.empty() ? "],\n" : "\n  ],\n");
    out << "  \"fields\": {";
    const auto controls = controlTexts(fields);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n") << "    " << jsonString(controls[i].first) << ": "
            << jsonString(controls[i].second);
    }
    out << "\n  }\n}\n";
    return out.str();
}

std::string tableOutput(const std::filesystem::path& path, const PumpFileData& fields) {
    const bool english = fields.units == UnitSystem::English;
    const std::string flowUnit = english ? "gpm" : "lpm";
    const std::string pressureUnit = english ? "psi" : "bar";
    const std::string diameterUnit = english ? "in." : "mm";

    std::ostringstream out;
    out << "Pump Rating: " << path.string() << " (" << unitSystemName(fields.units) << ")\n";
    out << "Rated Rpms " << fields.ratedRpm << "   Suction Dia (" << diameterUnit << ") "
        << fields.suctionDiameter << "   Discharge Dia (" << diameterUnit << ") "
        << fields.dischargeDiameter << "\n";

    const std::vector<std::string> headings = {
        "Row",
        "Flow (" + flowUnit + ")",
        "Suc (" + pressureUnit + ")",
        "Dis (" + pressureUnit + ")",
        "Rpms",
        "Adj Flow (" + flowUnit + ")",
        "Adj Pres (" + pressureUnit + ")",
    };
    constexpr std::size_t kWidth = 16;
    for (const PumpTestFields& test : fields.tests) {
        out << "\n" << test.title << "\n";
        for (const std::string& heading : headings) {
            out << padLeft(heading, heading == "Row" ? 3 : kWidth);
        }
        out << "  Notes\n";
        for (std::size_t row = 0; row < kPointCount; ++row) {
            out << padLeft(std::to_string(row), 3);
            for (PumpColumn column : kPumpColumns) {
                if (column != PumpColumn::Notes) {
                    out << padLeft(columnTexts(test, column)[row], kWidth);
                }
            }
            if (!test.notes[row].empty()) {
                out << "  " << test.notes[row];
            }
            out << "\n";
        }
    }
    return out.str();
}

std::string messagesText(const PumpCalcResult& result) {
    std::string text;
    for (const PumpCalcMessage& message : result.messages) {
        text += std::string(kPumpErrorTitle) + ": " + message.text + "\n";
    }
    return text;
}

}  // namespace

PumpCommandOutput runPumpCalcCommand(const std::filesystem::path& path,
                                     std::optional<UnitSystem> units, PumpOutputFormat format) {
    PumpFileReadResult file = readPumpFile(path, units);
    if (!file.ok()) {
        return {kPumpCommandFileRefused, "", *file.error + "\n"};
    }
    // Values the window would refuse give results no one can trust: nothing is calculated.
    if (!file.problems.empty()) {
        return {kPumpCommandFileRefused, "",
                "Pump rating file \"" + path.string() +
                    "\" holds values that are refused; nothing was calculated:\n" +
                    listFileProblems(file.problems)};
    }

    const PumpCalcResult result = calculatePumps(pumpInput(file.data));
    applyPumpResult(result, file.data);

    PumpCommandOutput command;
    command.exitStatus = result.messages.empty() ? kPumpCommandOk : kPumpCommandCalcMessage;
    command.error = messagesText(result);
    command.output = format == PumpOutputFormat::Json
                         ? jsonOutput(path, file.fileUnits, file.data, result)
                         : tableOutput(path, file.data);
    return command;
}

}  // namespace floquist::pump
