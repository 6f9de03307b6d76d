#include <QApplication>
#include <QLabel>

#include "app/Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (int status = floquist::runCommandLine(args); status >= 0) {
        return status;
    }
    QApplication app(argc, argv);
    QLabel placeholder("Floquist");
    placeholder.show();
    return app.exec();
}
