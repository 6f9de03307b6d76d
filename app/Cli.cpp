/*
 * Runs the program's commands that need no window, and tells the caller when to start the windows
 * instead. runCommandLine looks only at the second argument: help and version print and return,
 * calc goes to runCalc, and anything else returns -1. runCalc reads each option once and works out
 * the calculator from the file's extension or shape with calculatorFileType. It refuses options
 * that do not fit that calculator, hands the file to that calculator's command, and printed writes
 * out the result. The network report writer lives in a function-local static that
 * setNetworkReportWriter fills; until it is filled, a --report also returns -1.
 */
#include "app/Cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/PlainText.h"
#include "core/Product.h"
#include "core/RecordFile.h"
#include "grid/GridCli.h"
#include "grid/GridFile.h"
#include "headcalc/HeadCli.h"
#include "headcalc/HeadFile.h"
#include "network/NetworkCli.h"
#include "pump/PumpCli.h"
#include "pump/PumpFile.h"
#include "tree/TreeCli.h"
#include "tree/TreeFile.h"

namespace floquist {

namespace {

// Exit status for a mistyped command, the 2 the help text lists.
constexpr int kUsageError = 2;

network::NetworkReportWriter& reportWriter() {
    // Default-constructed until setNetworkReportWriter moves a writer in; runCalc tests it before
    // a --report.
    static network::NetworkReportWriter writer;
    return writer;
}

std::string lowerExtension(const std::string& file) {
    // std::filesystem keeps the dot and takes only the last suffix: "a/plan.v2.GRD" gives ".GRD"
    // before lowered, and "Makefile" or ".profile" give an empty text.
    return lowered(std::filesystem::path(file).extension().string());
}

// The number after --iterations: a whole number from 1 to 100.
std::optional<int> iterationCount(const std::string& text) {
    int value = 0;
    // The whole text must be the digits of an int. "12" gives 12, while "12x" stops early, "+5"
    // and "" fail to parse, "0" and "101" fall outside the range, and a number too large for int
    // is out of range; each of these gives nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100) {
        return std::nullopt;
    }
    return value;
}

// The extension of the calculator file type a file has. A name that does not say it ("myplant",
// "rating.txt") is recognised by the file's shape: record lines, as many as one file type has,
// the first naming a unit system. That type's reader then checks every field and names the line
// of a fault. Empty when neither says.
std::string calculatorFileType(const std::string& file) {
    const std::string extension = lowerExtension(file);
    // A known extension decides without reading the file, and .net and .inp are found only this
    // way, since the shapes below hold no network type.
    for (const char* known : {".pmp", ".hbh", ".tre", ".grd", ".net", ".inp"}) {
        if (extension == known) {
            return extension;
        }
    }
    const RecordParseResult parsed = RecordReader::readFile(std::filesystem::path(file));
    // A file that cannot be read or parsed, or that holds no records, has no type.
    if (!parsed.ok() || parsed.fields.empty()) {
        return {};
    }
    const std::string& units = parsed.fields.front().value;
    // The match is exact and case-sensitive, so "english" is not taken.
    if (units != "English" && units != "International") {
        return {};
    }
    const struct {
        int records;
        const char* extension;
    } shapes[] = {{pump::kPumpFileLines, ".pmp"},
                  {head::kHeadFileLines, ".hbh"},
                  {tree::kTreeFileLines, ".tre"},
                  {grid::kGridFileRecords, ".grd"}};
    // The first count that matches wins, in the order pmp, hbh, tre, grd; a record count that fits
    // none gives an empty text.
    for (const auto& shape : shapes) {
        if (parsed.fields.size() == static_cast<std::size_t>(shape.records)) {
            return shape.extension;
        }
    }
    return {};
}

// A calculator command's result: its output on standard output, its messages on standard
// error, and its exit status.
template <class CommandOutput>
int printed(const CommandOutput& result) {
    // Standard output is flushed before any message, so on a shared terminal the results come
    // before the error text.
    std::cout << result.output << std::flush;
    if (!result.error.empty()) {
        // The error is written as the command made it, with no newline added.
        std::cerr << "floquist calc: " << result.error;
    }
    // A failed write to standard output replaces the command's status with 1, even when the
    // calculation itself succeeded.
    if (!std::cout) {
        std::cerr << "floquist calc: the output could not be written (standard output is "
                     "closed or the disk is full)\n";
        return 1;
    }
    return result.exitStatus;
}

// `floquist calc FILE [--json]`: opens a calculator's file, runs its Calc and prints the
// window's contents. A pump rating file (.pmp) is calculated in the unit system it was saved
// in, whatever Default.ini says, so that the output depends on the file alone.
int runCalc(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    std::optional<int> iterations;
    std::optional<network::SolveMode> solve;
    std::optional<std::string> csv;
    std::optional<std::string> report;
    bool json = false;
    bool search = false;
    // Arguments 0 and 1 are the program and "calc". Each valued option takes the next argument as
    // it stands, even one starting with "--", and may appear once. A repeat, an option with no
    // value left, a second file or an unknown --word empties the file and stops the loop, which
    // leads to the usage text. Only --json may repeat.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--solve" && i + 1 < args.size() && !solve) {
            // An unknown mode name ends the command here with status 2, before the file is looked
            // at.
            solve = network::solveModeNamed(args[++i]);
            if (!solve) {
                std::cerr << "floquist calc: --solve takes demand, pressure or supply\n";
                return kUsageError;
            }
        } else if (args[i] == "--search" && !search) {
            search = true;
        } else if (args[i] == "--csv" && i + 1 < args.size() && !csv) {
            csv = args[++i];
        } else if (args[i] == "--report" && i + 1 < args.size() && !report) {
            report = args[++i];
        } else if (args[i] == "--iterations" && i + 1 < args.size() && !iterations) {
            iterations = iterationCount(args[++i]);
            if (!iterations) {
                std::cerr << "floquist calc: --iterations takes a whole number from 1 to 100\n";
                return kUsageError;
            }
        } else if (!file && !args[i].starts_with("--")) {
            file = args[i];
        } else {
            file.reset();
            break;
        }
    }
    // Also reached when no file was given at all, as in a bare "floquist calc".
    if (!file) {
        std::cerr << "Usage: floquist calc FILE.pmp|FILE.hbh|FILE.tre [--json] | floquist calc "
                     "FILE.grd [--json] [--iterations N] | floquist calc FILE.net|FILE.inp "
                     "[--json] [--solve demand|pressure|supply] [--csv OUT.csv] "
                     "[--report OUT.pdf] [--search]\n";
        return kUsageError;
    }
    // An empty extension means neither the name nor the shape was recognised. The option checks
    // below still run first, so "calc notes.txt --iterations 5" reports the grid-only message.
    const std::string extension = calculatorFileType(*file);
    if (iterations && extension != ".grd") {
        std::cerr << "floquist calc: --iterations is for a grid file (*.grd)\n";
        return kUsageError;
    }
    if ((csv || search || report) && extension != ".net" && extension != ".inp") {
        std::cerr << "floquist calc: --csv, --report and --search are for a network file "
                     "(*.net) or an EPANET input file (*.inp)\n";
        return kUsageError;
    }
    // Reached only for a .net or .inp file, as the check above refuses the rest.
    if (report && !reportWriter()) {
        return -1;  // the window program prints the package
    }
    if (solve && extension != ".net" && extension != ".inp") {
        std::cerr << "floquist calc: --solve is for a network file (*.net) or an EPANET input "
                     "file (*.inp)\n";
        return kUsageError;
    }
    // Each calculator's result goes through printed, so its exit status is the command's unless
    // standard output failed.
    if (extension == ".net" || extension == ".inp") {
        return printed(network::runNetworkCalcCommand(
            *file, solve,
            json ? network::NetworkOutputFormat::Json : network::NetworkOutputFormat::Table,
            network::NetworkCalcExtras{
                .csv = csv ? std::optional<std::filesystem::path>(*csv) : std::nullopt,
                .search = search,
                .report = report ? std::optional<std::filesystem::path>(*report) : std::nullopt,
                .writeReport = reportWriter()}));
    }
    if (extension == ".grd") {
        return printed(grid::runGridCalcCommand(
            *file, iterations, json ? grid::GridOutputFormat::Json : grid::GridOutputFormat::Table));
    }
    if (extension == ".hbh") {
        return printed(head::runHeadCalcCommand(
            *file, json ? head::HeadOutputFormat::Json : head::HeadOutputFormat::Table));
    }
    if (extension == ".tre") {
        return printed(tree::runTreeCalcCommand(
            *file, std::nullopt,
            json ? tree::TreeOutputFormat::Json : tree::TreeOutputFormat::Table));
    }
    if (extension == ".pmp") {
        return printed(pump::runPumpCalcCommand(
            *file, std::nullopt,
            json ? pump::PumpOutputFormat::Json : pump::PumpOutputFormat::Table));
    }
    // Reached when calculatorFileType found nothing and no option was refused first.
    std::cerr << "floquist calc: \"" << *file
              << "\" is not a file this command calculates (a pump rating file *.pmp, a worksheet "
                 "file *.hbh, a tree file *.tre, a grid file *.grd, a network file *.net or an "
                 "EPANET input file *.inp)\n";
    return kUsageError;
}

}  // namespace

void setNetworkReportWriter(network::NetworkReportWriter writer) {
    // Replaces any writer set before; it must be set before runCommandLine for a --report to be
    // written here.
    reportWriter() = std::move(writer);
}

std::string helpText() {
    // The calc usage lines mirror the usage text and option checks in runCalc. The calc exit
    // statuses come from the calculator commands, from printed's 1 for a failed write and from
    // runCalc's 2.
    return "Usage:\n"
           "  floquist [FILE...]        start the program and open each FILE in its window: a\n"
           "                            graph file (.grf) on the main window, a pump rating\n"
           "                            file (.pmp) in the Pump Rating window, a worksheet\n"
           "                            (.hbh), tree (.tre) or grid (.grd) file in its\n"
           "                            calculator, a network (.net) or EPANET input file\n"
           "                            (.inp) in the Network Calculator; \"--\" ends the\n"
           "                            options\n"
           "  floquist --version        print the version\n"
           "  floquist --help           print this text\n"
           "  floquist drive SCRIPT     run a script of user steps on the real windows and\n"
           "                            print the final state as JSON\n"
           "  floquist graph FILE.grf [--auto] [--page letter|a4] [-o OUT.pdf|OUT.png]\n"
           "                         [--margins [--json]]\n"
           "                            draw a graph file as Graph (or AutoGraph) does, to a\n"
           "                            landscape PDF page or a PNG picture; --margins prints\n"
           "                            the supply margin at every demand point (as JSON with\n"
           "                            --json)\n"
           "  floquist calc FILE.pmp|FILE.hbh|FILE.tre [--json]\n"
           "  floquist calc FILE.grd [--json] [--iterations N]\n"
           "                            open a pump rating, worksheet, tree or grid file, run\n"
           "                            its calculation and print every field (as JSON with\n"
           "                            --json); a file without its extension is recognised by\n"
           "                            its shape; --iterations sets the grid's passes (1-100)\n"
           "  floquist calc FILE.net|FILE.inp [--json] [--solve demand|pressure|supply]\n"
           "                         [--csv OUT.csv] [--report OUT.pdf] [--search]\n"
           "                            solve a network file or an EPANET input file (in its\n"
           "                            own mode, or the one --solve gives) and print the\n"
           "                            source's flow and pressure, the most demanding\n"
           "                            sprinkler, the Newton steps and residuals, and every\n"
           "                            node and pipe (as JSON with --json); --csv writes\n"
           "                            the worksheet, a row per pipe from the most\n"
           "                            demanding sprinkler to the source, for a spreadsheet;\n"
           "                            --report writes the calculation package (summary,\n"
           "                            graph sheet, worksheet, node table, drawing) as PDF;\n"
           "                            --search (or the file's search,yes) finds the most\n"
           "                            demanding design area of the file's area and\n"
           "                            density and solves it, listing the 10 most demanding\n"
           "                            candidate areas\n"
           "\n"
           "Exit status:\n"
           "  floquist [FILE...]        0 when the program ends; 2 an unknown option (a file\n"
           "                            that cannot be opened is told in the window)\n"
           "  --version, --help         0; 1 the output could not be written\n"
           "  drive                     0 the script ran; 2 a step named an unknown window,\n"
           "                            control, verb or key, asked what a user cannot do, or\n"
           "                            a picture could not be written, or the script could\n"
           "                            not be read\n"
           "  graph                     0 written (or printed); 1 the file was refused, holds\n"
           "                            values the windows refuse, a curve could not be drawn,\n"
           "                            or the output could not be written (no output is\n"
           "                            made); 2 mistyped\n"
           "  calc                      0 calculated; 1 the file was refused, holds values\n"
           "                            the window's field checks refuse (each listed on\n"
           "                            standard error; nothing is calculated), or the\n"
           "                            output could not be written; 2 a calculation showed\n"
           "                            a message, or the command was mistyped; 3 (grid)\n"
           "                            calculated, but the balance check finds the result\n"
           "                            not settled; for a network (.net, .inp): 0 solved\n"
           "                            and sound, 1 the file was refused (its line named,\n"
           "                            nothing printed), 2 no solution (a sprinkler out of\n"
           "                            reach below 400 psi, nodes not connected to the\n"
           "                            source, a number too large to hold, ...), 3 solved,\n"
           "                            but not sound (a sprinkler below its minimum, a\n"
           "                            pressure below a vacuum, a source taking water in;\n"
           "                            printed, the reasons on standard error)\n";
}

int runCommandLine(const std::vector<std::string>& args) {
    // Only args[1] is looked at, so "floquist --help anything" still prints help, and a list
    // holding only the program name returns -1.
    if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
        std::cout << helpText();
        return 0;
    }
    if (args.size() >= 2 && (args[1] == "--version" || args[1] == "-v")) {
        // The flush makes a write failure show in the stream state before it is tested.
        std::cout << kProductName << ' ' << kProductVersion << '\n' << std::flush;
        return std::cout ? 0 : 1;
    }
    if (args.size() >= 2 && args[1] == "calc") {
        return runCalc(args);
    }
    // Every other first argument, including "--", a file name or another command word, asks for
    // the windowed program.
    return -1;
}

}  // namespace floquist
