/*
 * Runs the tree calculator without its window, on a tree file or on its bytes. The file is read
 * and refused when it is unreadable or holds values the field checks refuse. Otherwise it is
 * copied into one record that Calc&Area (only when HL is 0) and then Calc&Dem write into in turn,
 * so each command sees the writes before it. A small lambda applies each command, keeps its
 * balance check and collects its message. The exit status follows from those, and the record is
 * printed either as a padded table or as a JSON envelope with the options, the fields and the
 * balance check.
 */
#include "tree/TreeCli.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BalanceCheck.h"
#include "core/CommandText.h"
#include "core/Units.h"
#include "tree/TreeArea.h"
#include "tree/TreeData.h"
#include "tree/TreeDemand.h"
#include "tree/TreeFile.h"

namespace floquist::tree {

namespace {

// Every field in the window's order: entries, then outputs.
std::vector<std::pair<std::string, std::string>> fieldTexts(const TreeFields& fields) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const TreeField field : allTreeFields()) {
        out.emplace_back(treeFieldName(field), fields.text(field));
    }
    return out;
}

// Option buttons and the check box with their state.
std::vector<std::pair<std::string, bool>> optionStates(const TreeFields& fields) {
    // The two mode options are complementary: exactly one of them is true.
    std::vector<std::pair<std::string, bool>> out = {
        {std::string(kDensityModeName), !fields.headsMode},
        {std::string(kHeadsModeName), fields.headsMode}};
    // The name at position i stands for the AreaShape whose value is i, so only the current
    // shape's option is true.
    for (std::size_t i = 0; i < kShapeOptionNames.size(); ++i) {
        out.emplace_back(kShapeOptionNames[i], fields.shape == static_cast<AreaShape>(i));
    }
    out.emplace_back(kSlopeDirectionName, fields.slopeAlongBranch);
    return out;
}

// The output of --json: the envelope, then the options, the fields and the exact balance check
// (null when Calc&Dem did not complete). `fileUnits` and `balance_text` are the keys of the
// version before the envelope, kept beside it for one version.
std::string jsonOutput(const std::filesystem::path& path, UnitSystem fileUnits,
                       const TreeFields& fields, const std::vector<TreeMessage>& messages,
                       const std::optional<BalanceCheck>& balance, int exitStatus) {
    CommandEnvelope envelope{path.string(), "tree", fields.units, exitStatus, "ok", {}};
    // A calculation message outranks an unsettled balance. Status 1 never reaches here, because a
    // refused file returns before any output is built.
    envelope.status = exitStatus == kTreeCommandCalcMessage ? "message"
                      : exitStatus == kTreeCommandUnsettled ? "unsettled"
                                                            : "ok";
    for (const TreeMessage& message : messages) {
        envelope.messages.push_back({message.title, message.text, ""});
    }
    JsonValue out = envelopeJson(envelope);
    // Both key spellings carry the same unit system name. Likewise "balance_text" is empty and
    // "balance" is null when the last command left no check.
    out.set("fileUnits", unitSystemName(fileUnits));
    out.set("file_units", unitSystemName(fileUnits));
    out.set("options", JsonValue::objectOf(optionStates(fields)));
    out.set("fields", JsonValue::objectOf(fieldTexts(fields)));
    out.set("balance_text", balance ? balance->text : "");
    out.set("balance", balance ? balanceJson(*balance) : JsonValue());
    return out.text();
}

std::string tableOutput(const std::filesystem::path& path, const TreeFields& fields,
                        const std::optional<BalanceCheck>& balance) {
    std::ostringstream out;
    out << "Tree Calculator: " << path.string() << " (" << unitSystemName(fields.units) << ")\n";
    for (const auto& [name, checked] : optionStates(fields)) {
        // Names shorter than 22 characters are padded so that every value starts in the same
        // column: "Den" gets 19 spaces, and a name of 22 or more characters gets one.
        out << name << std::string(name.size() < 22 ? 22 - name.size() : 1, ' ')
            << (checked ? "selected" : "-") << "\n";
    }
    for (const auto& [name, text] : fieldTexts(fields)) {
        out << name << std::string(name.size() < 22 ? 22 - name.size() : 1, ' ') << text << "\n";
    }
    if (balance) {
        out << "\n" << balance->text << "\n";
    }
    return out.str();
}

}  // namespace

namespace {

TreeCommandOutput calculate(const std::filesystem::path& path, const TreeFileReadResult& file,
                            TreeOutputFormat format) {
    TreeCommandOutput result;
    if (!file.ok()) {
        result.exitStatus = kTreeCommandFileRefused;
        // The reader's error text goes to standard error, and nothing goes to standard output.
        result.error = *file.error + "\n";
        return result;
    }
    // Values the window would refuse give results no one can trust: nothing is calculated.
    if (!file.problems.empty()) {
        result.exitStatus = kTreeCommandFileRefused;
        result.error = "Tree file \"" + path.string() +
                       "\" holds values that are refused; nothing was calculated:\n" +
                       listFileProblems(file.problems);
        return result;
    }
    // A copy, so that Calc&Dem reads what Calc&Area wrote.
    TreeFields fields = file.fields;
    std::vector<TreeMessage> messages;
    std::optional<BalanceCheck> balance;
    // Each run applies the command's writes in order and replaces `balance` with the command's
    // own, even when it has none. It returns whether the command ended without a message.
    const auto run = [&](const TreeCommandResult& command) {
        applyWrites(command, fields);
        balance = command.balance;
        if (command.message) {
            messages.push_back(*command.message);
        }
        return command.ok();
    };
    // A non-zero HL means the file already holds a demand area, so Calc&Dem runs directly.
    // Otherwise Calc&Area runs first, and Calc&Dem follows only when the area ended without a
    // message.
    if (fields.value(TreeField::HL) != 0 || run(calculateArea(fields))) {
        run(calculateDemand(fields));
    }
    for (const TreeMessage& message : messages) {
        result.error += message.title + ": " + message.text + "\n";
    }
    // Any message gives 2 even when a balance exists. With no message, a balance that is present
    // and not settled gives 3, and no balance at all gives 0.
    result.exitStatus = !messages.empty()              ? kTreeCommandCalcMessage
                        : balance && !balance->settled ? kTreeCommandUnsettled
                                                       : kTreeCommandOk;
    if (result.exitStatus == kTreeCommandUnsettled) {
        // No message was collected on this path, so the error text was empty and now only repeats
        // the check.
        result.error = "The balance check finds the result not settled: " + balance->text + "\n";
    }
    result.output =
        format == TreeOutputFormat::Json
            ? jsonOutput(path, file.fileUnits, fields, messages, balance, result.exitStatus)
            : tableOutput(path, fields, balance);
    return result;
}

}  // namespace

TreeCommandOutput runTreeCalcCommand(const std::filesystem::path& path,
                                     std::optional<UnitSystem> units, TreeOutputFormat format) {
    return calculate(path, readTreeFile(path, units), format);
}

TreeCommandOutput runTreeCalcOnBytes(std::string_view bytes, std::optional<UnitSystem> units,
                                     TreeOutputFormat format) {
    // "(bytes)" takes the place of the path in the table heading and in the JSON envelope.
    return calculate("(bytes)", readTreeFileBytes(bytes, units), format);
}

}  // namespace floquist::tree
