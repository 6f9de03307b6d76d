#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <iostream>

#include "app/Cli.h"
#include "app/Driver.h"
#include "app/FileOpening.h"
#include "app/GraphExport.h"
#include "app/InstalledData.h"
#include "app/MainWindow.h"
#include "app/PackagePdf.h"
#include "ui/Program.h"
#include "ui/QtPlatform.h"
#include "app/Windows.h"

namespace {

// Scripted runs print their state on standard output; the offscreen platform's notes about
// window operations it cannot perform are dropped.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support")) ||
        text.startsWith(QLatin1String("QStandardPaths:"))) {
        return;
    }
    std::cerr << qFormatLogMessage(type, context, text).toStdString() << '\n';
}

void usage(std::ostream& out) {
    out << floquist::helpText();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        usage(std::cout);
        return 0;
    }
    if (args.size() >= 2 && args[1] == "calc" &&
        std::find(args.begin(), args.end(), "--report") != args.end()) {
        // The calculation package is printed by Qt's printer, without a screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietOffscreenNotes);
        QApplication app(argc, argv);
        floquist::setNetworkReportWriter(floquist::writeNetworkPackagePdf);
        return floquist::runCommandLine(args);
    }
    if (int status = floquist::runCommandLine(args); status >= 0) {
        return status;
    }
    if (args.size() >= 2 && args[1] == "drive") {
        if (args.size() != 3) {
            usage(std::cerr);
            return 2;
        }
        // Scripted runs use the real windows without showing them on a screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietOffscreenNotes);
        QApplication app(argc, argv);
        return floquist::Driver::runScriptFile(QString::fromStdString(args[2]), std::cout,
                                               std::cerr);
    }
    if (args.size() >= 2 && args[1] == "graph") {
        // The graph is drawn by the real windows without showing them on a screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietOffscreenNotes);
        QApplication app(argc, argv);
        return floquist::runGraphExport(args, std::cout, std::cerr);
    }
    const floquist::FilesToOpen toOpen = floquist::filesToOpen(args);
    if (!toOpen.error.isEmpty()) {
        std::cerr << "floquist: " << toOpen.error.toStdString() << '\n';
        usage(std::cerr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("floquist"));
    QApplication::setWindowIcon(floquist::programIcon());
    floquist::QtPlatform platform;
    floquist::Program program(platform);
    floquist::MainWindow graph(program);
    floquist::createToolWindows(program, &graph);
    graph.show();
    graph.startUp();
    // Files named on the command line (or passed by the file manager) open once the event
    // loop runs, each through its window's own Open.
    QTimer::singleShot(0, &graph, [&graph, files = toOpen.files] {
        for (const QString& file : files) {
            floquist::openFileInProgram(graph, file);
        }
    });
    return app.exec();
}
