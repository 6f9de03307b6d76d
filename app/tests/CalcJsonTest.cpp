// `floquist calc --json` gives one envelope for every kind of file, read here by Qt's own JSON
// parser: valid JSON, the envelope's members first and in order, the status word that goes with
// the exit status, the messages as objects, and the keys of the version before the envelope.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "grid/GridCli.h"
#include "headcalc/HeadCli.h"
#include "pump/PumpCli.h"
#include "pump/PumpFile.h"
#include "tree/TreeCli.h"
#include "network/NetworkCli.h"

namespace floquist {
namespace {

// The exit status and the JSON text one calc command produced, so that every kind is checked
// through the same two values.
struct Output {
    int exitStatus = 0;
    std::string json;
};

// One example file for each kind of calculation, with the kind word, exit status and status word
// its envelope must report, and a run that calls that kind's calc command in JSON form.
struct KindCase {
    const char* file;
    const char* kind;
    int exitStatus;
    const char* status;
    std::vector<const char*> oldKeys;  // kept beside the envelope for one version
    std::function<Output(const std::filesystem::path&)> run;
};

template <typename Command>
Output outputOf(const Command& command) {
    // Works for any command result that has an exitStatus and an output member, so each kind's own
    // result type reduces to the same Output.
    return {command.exitStatus, command.output};
}

// Each file path starts with "/" because it is appended to the source directory as plain text. The
// pump, tree, grid and network commands take an extra second argument, passed here as nullopt; the
// worksheet command has none.
std::vector<KindCase> cases() {
    using std::nullopt;
    return {
        {"/pump/tests/data/example.pmp",
         "pump",
         0,
         "ok",
         {"fileUnits", "file_units", "pump_status"},
         [](const auto& p) {
             return outputOf(pump::runPumpCalcCommand(p, nullopt, pump::PumpOutputFormat::Json));
         }},
        {"/headcalc/tests/data/example.hbh",
         "worksheet",
         0,
         "ok",
         {},
         [](const auto& p) {
             return outputOf(head::runHeadCalcCommand(p, head::HeadOutputFormat::Json));
         }},
        {"/tree/tests/data/example.tre",
         "tree",
         0,
         "ok",
         {"fileUnits", "balance_text"},
         [](const auto& p) {
             return outputOf(tree::runTreeCalcCommand(p, nullopt, tree::TreeOutputFormat::Json));
         }},
        {"/grid/tests/data/narrow-lines.grd",
         "grid",
         3,
         "unsettled",
         {"exitStatus", "demand_status", "message_texts", "balance_text"},
         [](const auto& p) {
             // The grid's narrow-lines file is expected to finish unsettled with exit status 3,
             // and its older keys include exitStatus alongside the envelope's exit_status.
             return outputOf(grid::runGridCalcCommand(p, nullopt, grid::GridOutputFormat::Json));
         }},
        {"/network/tests/data/tree8.net",
         "network",
         0,
         "ok",
         {},
         [](const auto& p) {
             return outputOf(
                 network::runNetworkCalcCommand(p, nullopt, network::NetworkOutputFormat::Json));
         }},
    };
}

TEST(CalcJson, EveryKindStartsWithTheSameEnvelope) {
    const char* const envelope[] = {"file", "kind", "units", "exit_status", "status", "messages"};
    for (const KindCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        // The command receives the path exactly as built here, and the envelope's "file" member
        // must repeat it unchanged.
        const std::filesystem::path path = std::string(FLOQUIST_SOURCE_DIR) + c.file;
        const Output out = c.run(path);
        EXPECT_EQ(out.exitStatus, c.exitStatus);
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(out.json), &error);
        // An ASSERT returns from the whole test, so output that fails to parse also stops the
        // checks on the kinds after it; the raw text is printed to show why.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << out.json;
        ASSERT_TRUE(document.isObject());
        const QJsonObject object = document.object();

        // The envelope's members lead, in their order.
        std::size_t at = 0;
        for (const char* key : envelope) {
            // Order can only be seen in the text, not in the parsed object, so each key is looked
            // up as a line indented by two spaces; keys of nested objects sit deeper and do not
            // match.
            const std::size_t found = out.json.find("\n  \"" + std::string(key) + "\": ");
            EXPECT_NE(found, std::string::npos) << key;
            // Each envelope key must come at or after the one before it; at starts at 0, so the
            // first key may be anywhere.
            EXPECT_GE(found, at) << key << " out of order";
            at = found;
        }
        EXPECT_EQ(object["file"].toString().toStdString(), path.string());
        EXPECT_EQ(object["kind"].toString().toStdString(), c.kind);
        EXPECT_TRUE(object["units"].toString() == "English" ||
                    object["units"].toString() == "International");
        // The default of -1 makes a missing or non-integer member fail, since no case expects -1.
        EXPECT_EQ(object["exit_status"].toInt(-1), c.exitStatus);
        EXPECT_EQ(object["status"].toString().toStdString(), c.status);
        ASSERT_TRUE(object["messages"].isArray());
        // The older keys only have to be present somewhere; their position and values are not
        // checked.
        for (const char* key : c.oldKeys) {
            EXPECT_TRUE(object.contains(key)) << key;
        }
    }
}

// A calculation message is an object with the message box's title, its text and the control it
// is about; the status says "message" and the exit status 2.
TEST(CalcJson, MessagesAreObjectsWithTitleTextAndField) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "floquist-calc-json";
    std::filesystem::create_directories(dir);
    pump::PumpFileReadResult file =
        pump::readPumpFile(FLOQUIST_SOURCE_DIR "/pump/tests/data/example.pmp", std::nullopt);
    ASSERT_TRUE(file.ok());
    // A rated speed of 0 is written into a copy of the example in the temporary folder, so the
    // calculation must refuse it with a message instead of producing results.
    file.data.ratedRpm = "0";
    const std::filesystem::path path = dir / "rpm.pmp";
    // An empty result from the write is taken as success.
    ASSERT_FALSE(pump::writePumpFile(path, file.data).has_value());

    const pump::PumpCommandOutput out =
        pump::runPumpCalcCommand(path, std::nullopt, pump::PumpOutputFormat::Json);
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(out.output)).object();
    EXPECT_EQ(object["exit_status"].toInt(), 2);
    EXPECT_EQ(object["status"].toString(), "message");
    EXPECT_EQ(object["pump_status"].toString(), "rated-speed-refused");
    const QJsonArray messages = object["messages"].toArray();
    // Exactly one message is expected, and it must be an object with a title, a text and a
    // non-empty field.
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject message = messages[0].toObject();
    EXPECT_EQ(message["title"].toString(), "Pump Rating Error");
    EXPECT_TRUE(message["text"].toString().startsWith("Rated RPM"));
    EXPECT_FALSE(message["field"].toString().isEmpty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace floquist
