#include "app/Cli.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/Product.h"
#include "pump/PumpCli.h"

namespace floquist {

namespace {

constexpr int kUsageError = 2;

std::string lowerExtension(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// `floquist calc FILE [--json]`: opens a calculator's file, runs its Calc and prints the
// window's contents. A pump rating file (.pmp) is calculated in the unit system it was saved
// in, whatever Default.ini says, so that the output depends on the file alone.
int runCalc(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    bool json = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (!file && !args[i].starts_with("--")) {
            file = args[i];
        } else {
            file.reset();
            break;
        }
    }
    if (!file) {
        std::cerr << "Usage: floquist calc FILE.pmp [--json]\n";
        return kUsageError;
    }
    if (lowerExtension(*file) != ".pmp") {
        std::cerr << "floquist calc: \"" << *file
                  << "\" is not a file this command calculates (a pump rating file *.pmp)\n";
        return kUsageError;
    }
    const pump::PumpCommandOutput result = pump::runPumpCalcCommand(
        *file, std::nullopt, json ? pump::PumpOutputFormat::Json : pump::PumpOutputFormat::Table);
    std::cout << result.output;
    if (!result.error.empty()) {
        std::cerr << "floquist calc: " << result.error;
    }
    return result.exitStatus;
}

}  // namespace

std::string helpText() {
    return "Usage:\n"
           "  floquist [FILE...]        start the program and open each FILE in its window: a\n"
           "                            graph file (.grf) on the main window, a pump rating\n"
           "                            file (.pmp) in the Pump Rating window, a worksheet\n"
           "                            (.hbh), tree (.tre) or grid (.grd) file in its\n"
           "                            calculator; \"--\" ends the options\n"
           "  floquist --version        print the version\n"
           "  floquist --help           print this text\n"
           "  floquist drive SCRIPT     run a script of user steps on the real windows and\n"
           "                            print the final state as JSON\n"
           "  floquist graph FILE.grf [--auto] [-o OUT.pdf|OUT.png] [--margins [--json]]\n"
           "                            draw a graph file as Graph (or AutoGraph) does, to a\n"
           "                            landscape PDF page or a PNG picture; --margins prints\n"
           "                            the supply margin at every demand point (as JSON with\n"
           "                            --json)\n"
           "  floquist calc FILE.pmp [--json]\n"
           "                            correct a pump rating file's tests to rated speed and\n"
           "                            print every field (as JSON with --json)\n"
           "\n"
           "Exit status:\n"
           "  floquist [FILE...]        0 when the program ends; 2 an unknown option (a file\n"
           "                            that cannot be opened is told in the window)\n"
           "  --version, --help         0\n"
           "  drive                     0 the script ran; 2 a step named an unknown window,\n"
           "                            control or verb, or the script could not be read\n"
           "  graph                     0 written (or printed); 1 the file was refused or the\n"
           "                            output could not be written (no output is made);\n"
           "                            2 mistyped\n"
           "  calc                      0 calculated; 1 the file was refused; 2 Calc refused\n"
           "                            a value, or the command was mistyped\n";
}

int runCommandLine(const std::vector<std::string>& args) {
    if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
        std::cout << helpText();
        return 0;
    }
    if (args.size() >= 2 && (args[1] == "--version" || args[1] == "-v")) {
        std::cout << kProductName << ' ' << kProductVersion << '\n';
        return 0;
    }
    if (args.size() >= 2 && args[1] == "calc") {
        return runCalc(args);
    }
    return -1;
}

}  // namespace floquist
