/*
 * Runs a saved head-by-head worksheet through CalcGrid and then CalcK, and renders the resulting
 * fields for a command line. calculate refuses the read result when the reader failed or any field
 * check objected. Otherwise it feeds the sheet that CalcGrid leaves into CalcK and joins both
 * message lists in that order. The exit status and the standard error text come from those
 * messages. Standard output is either a JSON object (the command envelope plus every option and
 * field) or a fixed-width table. runHeadCalcCommand and runHeadCalcOnBytes differ only in where
 * the bytes come from and the file name they report.
 */
#include "headcalc/HeadCli.h"

#include <filesystem>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CommandText.h"
#include "core/Units.h"
#include "headcalc/HeadCalc.h"
#include "headcalc/HeadFile.h"

namespace floquist::head {

namespace {

// The option buttons with their state, then every field with its text, in the window's order.
std::vector<std::pair<std::string, bool>> optionStates(const HeadSheet& s) {
    // Option1 and Option2 are the two exponent buttons; both derive from exponent054, so exactly
    // one of them is true.
    return {{"Actual", s.schedule == Schedule::Actual},
            {"Forty", s.schedule == Schedule::Forty},
            {"Ten", s.schedule == Schedule::Ten},
            {"Option1", !s.exponent054},
            {"Option2", s.exponent054}};
}

std::vector<std::pair<std::string, std::string>> fieldTexts(const HeadSheet& s) {
    // The vector lists the six single fields, then P(0) to P(25), then each column's 25 rows one
    // column at a time (K(0..24), then hf(0..24), and so on): 6 + 26 + 175 = 207 entries.
    std::vector<std::pair<std::string, std::string>> fields = {
        {"Logic", s.logic}, {"Cfactor", s.cFactor}, {"Elev", s.elev},
        {"Keq", s.keq},     {"Flow", s.flow},       {"Pres", s.pres},
    };
    for (std::size_t i = 0; i < kPressureRows; ++i) {
        fields.emplace_back(rowName("P", i), s.P[i]);
    }
    for (HeadColumn column : kHeadColumns) {
        for (std::size_t i = 0; i < kHeadRows; ++i) {
            fields.emplace_back(rowName(columnName(column), i), columnTexts(s, column)[i]);
        }
    }
    return fields;
}

// The output of --json: the envelope, then the options and every field's text.
std::string jsonOutput(const std::filesystem::path& path, const HeadSheet& s,
                       const std::vector<HeadMessage>& messages, int exitStatus) {
    // Refusals return before this point, so any status other than kHeadCommandOk is a message
    // status and is reported as "message".
    CommandEnvelope envelope{path.string(),
                             "worksheet",
                             s.units,
                             exitStatus,
                             exitStatus == kHeadCommandOk ? "ok" : "message",
                             {}};
    for (const HeadMessage& message : messages) {
        // Each message carries the worksheet's error title and the control it focuses, for example
        // K(3) for a head at a pressure below 0.
        envelope.messages.push_back({std::string(kHeadErrorTitle), message.text, message.field});
    }
    JsonValue out = envelopeJson(envelope);
    out.set("options", JsonValue::objectOf(optionStates(s)));
    out.set("fields", JsonValue::objectOf(fieldTexts(s)));
    return out.text();
}

std::string tableOutput(const std::filesystem::path& path, const HeadSheet& s) {
    const bool english = s.units == UnitSystem::English;
    const std::string flow = english ? "gpm" : "lpm";
    const std::string pressure = english ? "psi" : "bar";
    const std::string length = english ? "ft." : "m";
    const char* schedule = s.schedule == Schedule::Actual  ? "Actual"
                           : s.schedule == Schedule::Forty ? "40"
                                                           : "10";
    std::ostringstream out;
    out << "Head by Head Worksheet: " << path.string() << " (" << unitSystemName(s.units) << ")\n";
    out << "C factor " << s.cFactor << "   Schedule " << schedule << "   Elevation (" << length
        << ") " << s.elev << "   x = " << (s.exponent054 ? "0.54" : "0.5") << "\n";
    out << "Keq " << s.keq << "   Total Flow (" << flow << ") " << s.flow << "   Total Pres ("
        << pressure << ") " << s.pres << "\n\n";

    // The row number is padded to 3 characters and every other column to 13, matching the padding
    // the heading loop uses.
    constexpr std::size_t kWidth = 13;
    const std::vector<std::string> headings = {"Row",
                                               "Pres (" + pressure + ")",
                                               "K factor",
                                               "Flow (" + flow + ")",
                                               "Total (" + flow + ")",
                                               english ? "Dia (in.)" : "Dia (mm)",
                                               "Length (" + length + ")",
                                               "Loss (" + pressure + ")",
                                               "Elev (" + length + ")"};
    for (const std::string& heading : headings) {
        out << padLeft(heading, heading == "Row" ? 3 : kWidth);
    }
    out << "\n";
    // The table has 26 lines, one per pressure. The last line has only its pressure, because there
    // is no 26th head or pipe, so it ends after the Pres column.
    for (std::size_t i = 0; i < kPressureRows; ++i) {
        // Row numbers are 1-based: P(0) shows as row 1.
        out << padLeft(std::to_string(i + 1), 3) << padLeft(s.P[i], kWidth);
        if (i < kHeadRows) {
            for (HeadColumn column : kHeadColumns) {
                out << padLeft(columnTexts(s, column)[i], kWidth);
            }
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace

namespace {

HeadCommandOutput calculate(const std::filesystem::path& path, const HeadFileReadResult& file,
                            HeadOutputFormat format) {
    if (!file.ok()) {
        return {kHeadCommandFileRefused, "", *file.error + "\n"};
    }
    // Values the worksheet would refuse give results no one can trust: nothing is calculated.
    if (!file.problems.empty()) {
        return {kHeadCommandFileRefused, "",
                "Worksheet file \"" + path.string() +
                    "\" holds values that are refused; nothing was calculated:\n" +
                    listFileProblems(file.problems)};
    }
    // CalcK reads the sheet that CalcGrid produced, so its largest flow and pressure are the
    // values just marched. It runs even when CalcGrid stopped, using the rows CalcGrid kept.
    const HeadResult grid = calcGrid(file.sheet);
    HeadResult k = calcK(grid.sheet);
    std::vector<HeadMessage> messages = grid.messages;
    messages.insert(messages.end(), k.messages.begin(), k.messages.end());

    HeadCommandOutput command;
    // A message from either step makes the status 2, yet output is still produced and shows the
    // sheet as it was left.
    command.exitStatus = messages.empty() ? kHeadCommandOk : kHeadCommandMessage;
    for (const HeadMessage& message : messages) {
        command.error += std::string(kHeadErrorTitle) + ": " + message.text + "\n";
    }
    command.output = format == HeadOutputFormat::Json
                         ? jsonOutput(path, k.sheet, messages, command.exitStatus)
                         : tableOutput(path, k.sheet);
    return command;
}

}  // namespace

HeadCommandOutput runHeadCalcCommand(const std::filesystem::path& path, HeadOutputFormat format) {
    return calculate(path, readHeadFile(path, std::nullopt), format);
}

HeadCommandOutput runHeadCalcOnBytes(std::string_view bytes, HeadOutputFormat format) {
    return calculate("(bytes)", readHeadFileBytes(bytes, std::nullopt), format);
}

}  // namespace floquist::head
