/*
 * Maps file names to the kinds of data file the program reads, by extension through the
 * `kFileTypes` table, and opens a named file by driving the same menu actions and button clicks a
 * user would. Before those clicks it leaves the file's absolute path with the platform as the
 * answer to the next open dialog, and afterwards it checks whether that answer is still waiting,
 * which means no dialog asked for it. Each failure on the way ends in one message box titled Open.
 * `filesToOpen` separately splits command-line arguments into the files to open and an error for
 * an unknown option.
 */
#include "app/FileOpening.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <array>

#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/ToolWindow.h"
#include "supplydemand/DemandData.h"
#include "app/MainWindow.h"

namespace floquist {

namespace {

constexpr const char* kOpenTitle = "Open";

// One row per file type: the extension matched by `dataFileTypeOf`, the text listed by
// `knownTypesText`, and for calculator files the Demand window button that leads to the calculator
// (nullptr for graph and pump rating files).
struct FileTypeEntry {
    DataFileType type;
    const char* extension;
    const char* description;
    // For a calculator's file: the Demand window's button that opens the calculator.
    const char* demandButton;
};

// Lookups return the first matching row and the known-types message lists rows in this order. The
// network and EPANET rows share the "Network" button, so both reach the same calculator.
constexpr std::array<FileTypeEntry, 7> kFileTypes = {{
    {DataFileType::Graph, "grf", "graph files (*.grf)", nullptr},
    {DataFileType::PumpRating, "pmp", "pump rating files (*.pmp)", nullptr},
    {DataFileType::Worksheet, "hbh", "head by head worksheet files (*.hbh)", "cmdHead"},
    {DataFileType::Tree, "tre", "tree calculator files (*.tre)", "Tree"},
    {DataFileType::Grid, "grd", "grid calculator files (*.grd)", "Grid"},
    {DataFileType::Network, "net", "network files (*.net)", "Network"},
    {DataFileType::EpanetInput, "inp", "EPANET input files (*.inp)", "Network"},
}};

// A type with no row falls back to the first row, the graph entry.
const FileTypeEntry& entryOf(DataFileType type) {
    for (const FileTypeEntry& entry : kFileTypes) {
        if (entry.type == type) {
            return entry;
        }
    }
    return kFileTypes.front();
}

QAbstractButton* buttonOf(const ToolWindow* window, const QString& name) {
    return window ? qobject_cast<QAbstractButton*>(window->control(name)) : nullptr;
}

// The calculator window that a Demand window button opens ("cmdHead" opens "Head").
QString calculatorWindowOf(const char* demandButton) {
    // Returns an empty text when no opening has this button; the lookup of that window then
    // supplies no Open button.
    for (const data::CalculatorOpening& opening : data::kCalculatorOpenings) {
        if (opening.button == demandButton) {
            return QString::fromUtf8(opening.window.data(),
                                     static_cast<qsizetype>(opening.window.size()));
        }
    }
    return {};
}

// A calculator's Open button: `Open` in the worksheet, `cmdOpen` in the tree and grid windows.
QAbstractButton* calculatorOpenButton(const ToolWindow* calculator) {
    // The tree and grid name (`cmdOpen`) is tried first; a null calculator gives nullptr from both
    // tries.
    if (QAbstractButton* open = buttonOf(calculator, QStringLiteral("cmdOpen"))) {
        return open;
    }
    return buttonOf(calculator, QStringLiteral("Open"));
}

void tell(MainWindow& graph, const QString& text) {
    graph.program().platform().message(&graph, text, QString::fromUtf8(kOpenTitle),
                                       Platform::Buttons::Ok, Platform::Icon::Critical);
}

QString knownTypesText() {
    QStringList names;
    for (const FileTypeEntry& entry : kFileTypes) {
        names << QString::fromUtf8(entry.description);
    }
    return names.join(QStringLiteral(", "));
}

// Runs the window commands that lead to the open dialog; false when a window or control on
// the way is missing. The open dialog, when one of them shows it, takes the waiting answer.
bool runOpenCommands(MainWindow& graph, const FileTypeEntry& entry) {
    Program& program = graph.program();
    switch (entry.type) {
        case DataFileType::Graph:
            graph.action(QStringLiteral("mnuOpen"))->trigger();
            return true;
        case DataFileType::PumpRating: {
            graph.action(QStringLiteral("mnuMPump"))->trigger();
            QAbstractButton* open =
                buttonOf(program.window(WindowId::Pumps), QStringLiteral("Open"));
            if (!open) {
                return false;
            }
            open->click();
            return true;
        }
        case DataFileType::Worksheet:
        case DataFileType::Tree:
        case DataFileType::Grid:
        case DataFileType::Network:
        case DataFileType::EpanetInput: {
            // The calculator's Open button is looked up before the Demand menu is triggered, so a
            // calculator without one is reported before any window is opened. The Demand button
            // must be clicked before the calculator's Open, or the dialog would be asked for by a
            // calculator not yet shown.
            const QString demandButton = QString::fromUtf8(entry.demandButton);
            QAbstractButton* open =
                calculatorOpenButton(program.window(calculatorWindowOf(entry.demandButton)));
            if (!open) {
                return false;
            }
            graph.action(QStringLiteral("mnuDemand"))->trigger();
            QAbstractButton* opener =
                buttonOf(program.window(WindowId::Demand), demandButton);
            if (!opener) {
                return false;
            }
            opener->click();
            open->click();
            return true;
        }
    }
    return false;
}

}  // namespace

// `suffix()` is the text after the last dot, so "plan.v2.GRF" gives "GRF", which matches "grf" in
// any case; a name with no dot gives an empty suffix and no match.
std::optional<DataFileType> dataFileTypeOf(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    for (const FileTypeEntry& entry : kFileTypes) {
        if (extension.compare(QString::fromUtf8(entry.extension), Qt::CaseInsensitive) == 0) {
            return entry.type;
        }
    }
    return std::nullopt;
}

FilesToOpen filesToOpen(const std::vector<std::string>& args) {
    FilesToOpen result;
    bool options = true;
    // Starts at 1 to skip the program's own name. A lone "-" has size 1 and is taken as a file.
    // After the first "--" every argument is a file, including another "--"; for example
    // {"floquist", "--", "-x"} gives the file "-x", while {"floquist", "-x"} stops at once with
    // the error and no files.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            result.error =
                QStringLiteral("unknown option \"%1\"").arg(QString::fromStdString(argument));
            return result;
        } else {
            result.files << QString::fromStdString(argument);
        }
    }
    return result;
}

void openFileInProgram(MainWindow& graph, const QString& path) {
    const std::optional<DataFileType> type = dataFileTypeOf(path);
    if (!type) {
        tell(graph, QStringLiteral("\"%1\" was not opened: Floquist opens %2.")
                        .arg(path, knownTypesText()));
        return;
    }
    const FileTypeEntry& entry = entryOf(*type);
    // A calculator type whose window has no Open button is refused here, before any window is
    // shown or any answer is left waiting.
    if (entry.demandButton &&
        !calculatorOpenButton(graph.program().window(calculatorWindowOf(entry.demandButton)))) {
        tell(graph, QStringLiteral("\"%1\" was not opened: this version of Floquist cannot open "
                                   "%2 yet.")
                        .arg(path, QString::fromUtf8(entry.description)));
        return;
    }
    Platform& platform = graph.program().platform();
    // The path is made absolute so the dialog's answer does not depend on the current directory.
    platform.answerNextOpenDialog(QFileInfo(path).absoluteFilePath());
    const bool reached = runOpenCommands(graph, entry);
    // When a dialog took the answer it is no longer waiting, so a waiting answer means no window
    // asked for a file. It is dropped in either case, so that a later dialog the user opens is not
    // answered with this path.
    const bool unused = platform.hasOpenAnswer();
    platform.dropOpenAnswer();
    if (!reached || unused) {
        // A window on the way was busy (a calculator already open) or missing: say so rather
        // than leave the user wondering why nothing opened.
        tell(graph, QStringLiteral("\"%1\" was not opened: the window that opens it did not "
                                   "ask for a file. Open it from that window.")
                        .arg(path));
    }
}

}  // namespace floquist
