#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Driver.h"
#include "app/MainWindow.h"
#include "app/Windows.h"
#include "supplydemand/DemandData.h"
#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "ui/ToolWindow.h"

// Tool windows are made the first time they are needed. A program that made them all at
// start-up must end every script in the same state, down to every control of every window.

namespace floquist {
namespace {

enum class Making { AllAtStart, WhenNeeded };

// Runs a script on a fresh program in its own folder (holding `defaultIni` as Default.ini when
// given) and returns the state `floquist drive` prints, and the windows made before the state
// was taken.
struct ScriptRun {
    QJsonObject state;
    QStringList madeBeforeState;
};

ScriptRun runScript(Making making, const char* defaultIni, const char* stepsJson) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    if (defaultIni != nullptr) {
        QFile ini(QStringLiteral("Default.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(defaultIni);
    }
    ScriptRun run;
    {
        ScriptedPlatform platform;
        Program program(platform);
        MainWindow graph(program);
        createToolWindows(program, &graph);
        if (making == Making::AllAtStart) {
            program.windows();
        }
        graph.setWorkAreaOverride(QSize(1920, 1040));
        graph.show();
        graph.startUp();
        Driver driver(program, graph, platform);
        const QJsonArray steps = QJsonDocument::fromJson(stepsJson).array();
        for (int i = 0; i < steps.size(); ++i) {
            const QString error = driver.runStep(steps[i].toObject(), i);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
        for (const ToolWindow* w : program.madeWindows()) {
            run.madeBeforeState << w->objectName();
        }
        run.state = driver.state();
    }
    // A hidden window's place on the screen is not seen, and every opening places the window
    // anew: only a shown window's place is compared.
    QJsonObject windows = run.state.value("windows").toObject();
    for (const QString& name : windows.keys()) {
        QJsonObject window = windows.value(name).toObject();
        if (!window.value("visible").toBool()) {
            window.remove("geometry");
            windows.insert(name, window);
        }
    }
    run.state.insert("windows", windows);
    QDir::setCurrent(previous);
    return run;
}

// The first place where two JSON values differ, as a path ("windows.Supply.controls.psi(0)").
std::string firstDifference(const QJsonValue& a, const QJsonValue& b, const std::string& path) {
    if (a == b) {
        return {};
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject oa = a.toObject(), ob = b.toObject();
        QStringList keys = oa.keys() + ob.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            const std::string inner = firstDifference(oa.value(key), ob.value(key),
                                                      path + "." + key.toStdString());
            if (!inner.empty()) {
                return inner;
            }
        }
    }
    if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        for (qsizetype i = 0; i < a.toArray().size(); ++i) {
            const std::string inner =
                firstDifference(a.toArray()[i], b.toArray()[i], path + "[" + std::to_string(i) + "]");
            if (!inner.empty()) {
                return inner;
            }
        }
    }
    return path + ": " + QJsonDocument(QJsonArray{a}).toJson(QJsonDocument::Compact).toStdString() +
           " against " +
           QJsonDocument(QJsonArray{b}).toJson(QJsonDocument::Compact).toStdString();
}

struct Script {
    const char* name;
    const char* defaultIni;  // nullptr: no Default.ini
    const char* steps;
};

const Script kScripts[] = {
    {"start_without_default_ini", nullptr, "[]"},
    {"start_in_english", "English\r\n", "[]"},
    {"start_in_international", "International\r\n", "[]"},
    {"graph_of_untouched_windows", nullptr, R"js([{"menu": "mnuGraphDemandSupply"}])js"},
    {"graph_of_untouched_windows_in_international", "International\r\n",
     R"js([{"menu": "mnuAuto"}])js"},
    {"unit_switches_then_every_data_window", nullptr,
     R"js([{"menu": "mnuUK"}, {"menu": "mnuUS"}, {"menu": "mnuUK"}, {"menu": "mnuSupply"},
         {"menu": "mnuDemand"}, {"menu": "mnuMDemand"}, {"menu": "mnuMPump"}])js"},
    {"utilities_in_international", "International\r\n",
     R"js([{"menu": "mnuFriction"}, {"menu": "mnuDischarge"}, {"menu": "mnuGradient"}])js"},
    {"supply_graph_and_clear", nullptr,
     R"js([{"menu": "mnuSupply"}, {"set": "Supply.psi(0)", "text": "85"},
         {"set": "Supply.gpm(1)", "text": "1000"}, {"set": "Supply.psi(1)", "text": "60"},
         {"menu": "mnuGraphDemandSupply"}, {"menu": "mnuClear"}, {"menu": "mnuDemand"}])js"},
    {"calculators_closed_by_a_unit_switch", nullptr,
     R"js([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}, {"set": "TreeCalc.Den", "text": "0.2"},
         {"menu": "mnuUK"}, {"menu": "mnuDemand"}, {"click": "Demand.Grid"},
         {"click": "GridCalc.Exit"}, {"click": "Demand.cmdHead"}])js"},
    {"calculator_closed_by_clear", "International\r\n",
     R"js([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}, {"menu": "mnuClear"},
         {"menu": "mnuDemand"}])js"},
};

class WindowMakingTest : public ::testing::TestWithParam<Script> {};

TEST_P(WindowMakingTest, EndsAsWhenEveryWindowWasMadeAtStart) {
    const Script& script = GetParam();
    const ScriptRun allAtStart = runScript(Making::AllAtStart, script.defaultIni, script.steps);
    const ScriptRun whenNeeded = runScript(Making::WhenNeeded, script.defaultIni, script.steps);
    EXPECT_EQ(firstDifference(allAtStart.state, whenNeeded.state, "state"), "");
    // Every window is listed, with its controls.
    const QJsonObject windows = whenNeeded.state.value("windows").toObject();
    for (const char* name : {"Supply", "Demand", "MDemand", "MPump", "Friction", "Discharge",
                             "Gradient", "Head", "TreeCalc", "GridCalc", "CTable", "Gridlay",
                             "Network", "Titleblock"}) {
        EXPECT_FALSE(windows.value(name).toObject().value("controls").toObject().isEmpty())
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, WindowMakingTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& script) {
                             return std::string(script.param.name);
                         });

// Start-up makes no tool window, in either unit system; a menu item makes the one it shows.
TEST(WindowMaking, StartUpMakesNoToolWindow) {
    for (const char* ini : {static_cast<const char*>(nullptr), "International\r\n"}) {
        EXPECT_EQ(runScript(Making::WhenNeeded, ini, "[]").madeBeforeState, QStringList());
    }
    EXPECT_EQ(runScript(Making::WhenNeeded, nullptr, R"js([{"menu": "mnuFriction"}])js")
                  .madeBeforeState,
              QStringList{QStringLiteral("Friction")});
}

// A window reached by id or by a name the data tables hold is a window of the program: a
// renamed window fails here rather than turning a hand-off into a silent no-op.
TEST(WindowMaking, EveryWindowIdAndNamedCalculatorIsAWindow) {
    ScriptedPlatform platform;
    Program program(platform);
    MainWindow graph(program);
    createToolWindows(program, &graph);
    for (WindowId id : kAllWindows) {
        const ToolWindow* w = program.window(id);
        ASSERT_NE(w, nullptr) << windowName(id).toStdString();
        EXPECT_EQ(w->objectName(), windowName(id));
    }
    EXPECT_EQ(program.windows().size(), qsizetype(std::size(kAllWindows)));
    std::vector<std::string_view> named{data::kGridCalculatorWindow,
                                        data::kTreeCalculatorWindow};
    for (const data::CalculatorOpening& opening : data::kCalculatorOpenings) {
        named.push_back(opening.window);
    }
    for (std::string_view name : named) {
        EXPECT_NE(program.window(QString::fromUtf8(name.data(), qsizetype(name.size()))), nullptr)
            << name;
    }
}

}  // namespace
}  // namespace floquist
