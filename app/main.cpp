#include <QApplication>
#include <iostream>

#include "app/Cli.h"
#include "app/Driver.h"
#include "app/GraphExport.h"
#include "app/MainWindow.h"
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
    out << "Usage:\n"
           "  floquist                  start the program\n"
           "  floquist --version        print the version\n"
           "  floquist --help           print this usage\n"
           "  floquist drive SCRIPT     run a script of user steps and print the final state\n"
           "  floquist graph FILE.grf [--auto] [--page letter|a4] -o OUT.pdf|OUT.png\n"
           "                            draw a graph file as Graph (or AutoGraph) does, to a\n"
           "                            landscape PDF page or a PNG picture\n"
           "  floquist calc FILE.pmp [--json]\n"
           "                            correct a pump rating file's tests to rated speed and\n"
           "                            print the adjusted points (a file without the .pmp\n"
           "                            extension is recognised by its contents)\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        usage(std::cout);
        return 0;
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
        return floquist::runGraphExport(args, std::cerr);
    }
    if (args.size() >= 2) {
        std::cerr << "floquist: unknown command \"" << args[1] << "\"\n";
        usage(std::cerr);
        return 2;
    }

    QApplication app(argc, argv);
    floquist::QtPlatform platform;
    floquist::Program program(platform);
    floquist::MainWindow graph(program);
    floquist::createToolWindows(program, &graph);
    graph.show();
    graph.startUp();
    return app.exec();
}
