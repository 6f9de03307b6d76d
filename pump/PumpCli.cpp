/*
 * Runs Calc on a pump rating file from the command line. runPumpCalcCommand reads the file, stops
 * with an error when the file cannot be read or holds refused values, and otherwise calculates and
 * writes the results into the fields. It then returns JSON or a text table as output, Calc's
 * messages as error text, and an exit status that tells whether any message was raised.
 */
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

// Gives the pump_status names written by jsonOutput; the empty string covers a value outside the
// four enumerators.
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
    // The order is the three single fields, then the three test titles, then each test's columns
    // in kPumpColumns order with rows 0 to the last.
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

// The output of --json: the envelope, then every control's text. `fileUnits` and the calculation's
// own outcome under `pump_status` ("ok", "rated-speed-refused", "diameter-refused",
// "point-out-of-range"; the version before the envelope gave it as `status`) are kept beside it
// for one version.
std::string jsonOutput(const std::filesystem::path& path, UnitSystem fileUnits,
                       const PumpFileData& fields, const PumpCalcResult& result, int exitStatus) {
    // The envelope status reads "ok" only when the exit status is kPumpCommandOk, and "message"
    // otherwise.
    CommandEnvelope envelope{path.string(),
                             "pump",
                             fields.units,
                             exitStatus,
                             exitStatus == kPumpCommandOk ? "ok" : "message",
                             {}};
    // Each Calc message keeps the field it names, so a reader can find the box that was focused or
    // reset.
    for (const PumpCalcMessage& message : result.messages) {
        envelope.messages.push_back({std::string(kPumpErrorTitle), message.text, message.field});
    }
    JsonValue out = envelopeJson(envelope);
    // Both spellings of the file's unit system are written side by side.
    out.set("fileUnits", unitSystemName(fileUnits));
    out.set("file_units", unitSystemName(fileUnits));
    out.set("pump_status", statusName(result.status));
    out.set("fields", JsonValue::objectOf(controlTexts(fields)));
    return out.text();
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
    // Row numbers take 3 characters and every other column 16; padLeft right-aligns each text.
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
                // Notes are left out of the padded columns and are printed at the end of the row
                // after two spaces, only when not empty.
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

// One line per message, each prefixed with the window's error title; empty when Calc raised no
// message.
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
    // An unreadable file gives no output at all, only the read error followed by a newline.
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

    // applyPumpResult runs before the output is built, so both formats show the adjusted boxes and
    // any field reset to "0", as the window would after Calc.
    const PumpCalcResult result = calculatePumps(pumpInput(file.data));
    applyPumpResult(result, file.data);

    PumpCommandOutput command;
    // Any message, including a refused point, gives kPumpCommandCalcMessage. Output is still
    // produced, and the messages also go to the error text whichever format is chosen.
    command.exitStatus = result.messages.empty() ? kPumpCommandOk : kPumpCommandCalcMessage;
    command.error = messagesText(result);
    command.output = format == PumpOutputFormat::Json
                         ? jsonOutput(path, file.fileUnits, file.data, result, command.exitStatus)
                         : tableOutput(path, file.data);
    return command;
}

}  // namespace floquist::pump
