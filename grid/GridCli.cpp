/*
 * Runs the grid calculator without a window, from a grid file or from raw bytes, and renders the
 * result as JSON or as a padded text listing. openWith reads the file in its own unit system,
 * applies an iteration override and fills in the demand area when HL is zero. calculate then runs
 * the demand calculation on those fields unless the area step gave messages, collects the results
 * table and balance check, and ranks the exit status. The public entry points differ only in the
 * reader they pass to openWith.
 */
#include "grid/GridCli.h"

#include <array>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/BalanceCheck.h"
#include "core/CommandText.h"
#include "core/Units.h"
#include "grid/GridArea.h"
#include "grid/GridDemand.h"
#include "grid/GridFields.h"
#include "grid/GridFile.h"
#include "grid/GridReport.h"

namespace floquist::grid {

namespace {

// Gives the JSON name of each demand status; the empty string after the switch is reached only for
// a value outside the five enumerators.
std::string_view statusName(GridDemandStatus status) {
    switch (status) {
        case GridDemandStatus::Completed:
            return "completed";
        case GridDemandStatus::StoppedDataIn:
            return "stopped-data-in";
        case GridDemandStatus::StoppedDataOut:
            return "stopped-data-out";
        case GridDemandStatus::Refused:
            return "refused";
        case GridDemandStatus::Overflow:
            return "overflow";
    }
    return "";
}

// The output of --json: the envelope, then every field's text, the results table and the exact
// balance check (null when no calculation completed). Kept beside the envelope for one version,
// from the version before it: `exitStatus`, `balance_text`, the calculation's own outcome under
// `demand_status` ("completed", "stopped-data-in", "stopped-data-out", "refused", "overflow";
// it was `status`) and the messages as plain strings under `message_texts` (they were
// `messages`).
std::string jsonOutput(const std::filesystem::path& path, UnitSystem units,
                       const GridFieldTexts& fields, GridDemandStatus status, int exitStatus,
                       const std::vector<std::string>& messages,
                       const std::vector<std::vector<std::string>>& table,
                       const std::optional<GridBalanceCheck>& balance) {
    // The envelope status follows the exit status: a calculation message gives "message", an
    // unsettled balance gives "unsettled", and anything else gives "ok"; a refused file never gets
    // here, because calculate returns before rendering.
    CommandEnvelope envelope{path.string(), "grid", units, exitStatus, "ok", {}};
    envelope.status = exitStatus == kGridCommandCalcMessage ? "message"
                      : exitStatus == kGridCommandUnsettled ? "unsettled"
                                                            : "ok";
    // Each message becomes an envelope message under the grid error title, with an empty third
    // part.
    for (const std::string& message : messages) {
        envelope.messages.push_back({kGridErrorTitle, message, ""});
    }
    JsonValue out = envelopeJson(envelope);
    out.set("exitStatus", exitStatus);
    out.set("demand_status", statusName(status));
    out.set("message_texts", JsonValue::strings(messages));
    // The window's controls in the order a reader meets them.
    JsonValue texts = JsonValue::object();
    for (const GridField field : allGridFields()) {
        texts.set(gridFieldName(field), fields[field]);
    }
    out.set("fields", std::move(texts));
    static constexpr std::array<const char*, 6> keys = {"label", "flow",     "velocity",
                                                        "loss",  "pressure", "head_flow"};
    JsonValue rows = JsonValue::Array{};
    // Starts at row 1, so the table's first row is left out of the JSON rows. Cells past the six
    // keys are dropped, and a shorter row gets fewer keys.
    for (std::size_t row = 1; row < table.size(); ++row) {
        JsonValue cells = JsonValue::object();
        for (std::size_t c = 0; c < keys.size() && c < table[row].size(); ++c) {
            cells.set(keys[c], table[row][c]);
        }
        rows.push(std::move(cells));
    }
    out.set("table", std::move(rows));
    out.set("balance_text", balance ? balance->text : "");
    // Null when no calculation produced a balance check, for example when the area step was
    // refused.
    out.set("balance", balance ? balanceJson(*balance) : JsonValue());
    return out.text();
}

std::string tableOutput(const std::filesystem::path& path, UnitSystem units,
                        const GridFieldTexts& fields,
                        const std::vector<std::vector<std::string>>& table,
                        const std::string& balance) {
    std::ostringstream out;
    out << "Grid Calculator: " << path.string() << " (" << unitSystemName(units) << ")\n";
    for (const GridField field : allGridFields()) {
        out << padLeft(gridFieldName(field), 16) << "  " << fields[field] << "\n";
    }
    // Prints the table only when it has more than its first row; a refused or overflowed
    // calculation leaves it empty.
    if (table.size() > 1) {
        out << "\n";
        for (const std::vector<std::string>& row : table) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                // The first column is 8 wide and every other column is 12, so the columns line up
                // under padLeft.
                out << padLeft(row[c], c == 0 ? 8 : 12);
            }
            out << "\n";
        }
    }
    if (!balance.empty()) {
        out << "\n" << balance << "\n";
    }
    return out.str();
}

std::string messagesText(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) {
        // One line per message, prefixed with the error title; no messages gives an empty string.
        text += std::string(kGridErrorTitle) + ": " + message + "\n";
    }
    return text;
}

void apply(GridFieldTexts& fields, const GridFieldChanges& changed, UnitSystem units) {
    for (const auto& [field, text] : changed) {
        // Outputs are rewritten through gridOutputText for the unit system, as the window
        // reformats them; input fields keep the text exactly as given.
        fields[field] = isGridOutput(field) ? gridOutputText(field, text, units) : text;
    }
}

}  // namespace

namespace {

// Opens a grid file as the command does, through `read`, which reads the file for a window in
// the unit system it is given.
template <class ReadFile>
GridCalcStart openWith(const ReadFile& read, const std::string& fileName,
                       std::optional<int> iterations) {
    GridCalcStart start;
    // Reads in English first. If the file says it is in other units, it is read again in those
    // units, so a metric file is read twice and its fields come out as a metric window would hold
    // them.
    GridFileReadResult file = read(UnitSystem::English);
    if (file.ok() && file.fileUnits != UnitSystem::English) {
        file = read(file.fileUnits);
    }
    if (!file.ok()) {
        start.fileError = *file.error;
        return start;
    }
    // Values the window would refuse give results no one can trust: nothing is calculated.
    if (!file.problems.empty()) {
        start.fileError = "Grid file \"" + fileName +
                          "\" holds values that are refused; nothing was calculated:\n" +
                          listFileProblems(file.problems);
        start.fileError->pop_back();  // the command adds the last line end
        return start;
    }
    start.units = file.fileUnits;
    start.fields = file.fields;
    // The override replaces the file's iteration count before anything is calculated.
    if (iterations) {
        start.fields[GridField::Iterations] = std::to_string(*iterations);
    }
    // With HL at zero the demand area is calculated first. Any area message marks the start as
    // refused, so calculate shows those messages and skips the demand run.
    if (start.fields.number(GridField::HL) == 0) {
        const GridCommandResult area = calcArea(start.units, start.fields);
        apply(start.fields, area.changed, start.units);
        start.messages = area.messages;
        start.areaRefused = !area.messages.empty();
    }
    return start;
}

GridCommandOutput calculate(const std::filesystem::path& path, GridCalcStart start,
                            GridOutputFormat format) {
    // A read or refused-values error ends the command with the file-refused status, no output and
    // the error text plus a line end.
    if (start.fileError) {
        return {kGridCommandFileRefused, "", *start.fileError + "\n"};
    }
    const UnitSystem units = start.units;
    GridFieldTexts& fields = start.fields;
    std::vector<std::string> messages = start.messages;
    // Stays Refused when the area step was refused, since the demand calculation is not run then.
    GridDemandStatus status = GridDemandStatus::Refused;
    std::vector<std::vector<std::string>> table;
    std::optional<GridBalanceCheck> balance;
    if (!start.areaRefused) {
        const GridDemandResult demand = runGridDemand(units, fields);
        apply(fields, demand.changed, units);
        messages.insert(messages.end(), demand.messages.begin(), demand.messages.end());
        status = demand.status;
        // Results rows are built only for completed or stopped runs; refused and overflow leave
        // the table empty.
        if (status == GridDemandStatus::Completed || status == GridDemandStatus::StoppedDataIn ||
            status == GridDemandStatus::StoppedDataOut) {
            table = gridResultsCells(units, demand.segments);
        }
        // The balance check is taken whatever the status, so a stopped run can still report one.
        balance = demand.balance;
    }

    GridCommandOutput command;
    // Any message, from the area step or the demand run, outranks an unsettled balance. With no
    // balance check and no messages, the status is ok.
    command.exitStatus = !messages.empty()              ? kGridCommandCalcMessage
                         : balance && !balance->settled ? kGridCommandUnsettled
                                                        : kGridCommandOk;
    command.error = messagesText(messages);
    // This branch is reached only with no messages, so the balance text is the only error
    // reported.
    if (command.exitStatus == kGridCommandUnsettled) {
        command.error = "The balance check finds the result not settled: " + balance->text + "\n";
    }
    const std::string balanceText = balance ? balance->text : std::string();
    command.output =
        format == GridOutputFormat::Json
            ? jsonOutput(path, units, fields, status, command.exitStatus, messages, table, balance)
            : tableOutput(path, units, fields, table, balanceText);
    return command;
}

}  // namespace

// The reader captures `path` by reference, which holds because openWith calls it only before
// returning.
GridCalcStart openGridCalc(const std::filesystem::path& path, std::optional<int> iterations) {
    return openWith([&](UnitSystem window) { return readGridFile(path, window); }, path.string(),
                    iterations);
}

GridCommandOutput runGridCalcCommand(const std::filesystem::path& path,
                                     std::optional<int> iterations, GridOutputFormat format) {
    return calculate(path, openGridCalc(path, iterations), format);
}

// Bytes have no file name, so "(bytes)" stands in both the report heading and any file error.
GridCommandOutput runGridCalcOnBytes(std::string_view bytes, std::optional<int> iterations,
                                     GridOutputFormat format) {
    const std::string name = "(bytes)";
    return calculate(name,
                     openWith([&](UnitSystem window) { return readGridFileBytes(bytes, window); },
                              name, iterations),
                     format);
}

}  // namespace floquist::grid
