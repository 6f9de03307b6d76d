#include "app/Cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/Product.h"
#include "core/RecordFile.h"
#include "grid/GridCli.h"
#include "grid/GridFile.h"
#include "headcalc/HeadCli.h"
#include "headcalc/HeadFile.h"
#include "pump/PumpCli.h"
#include "pump/PumpFile.h"
#include "tree/TreeCli.h"
#include "tree/TreeFile.h"

namespace floquist {

namespace {

constexpr int kUsageError = 2;

std::string lowerExtension(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The number after --iterations: a whole number from 1 to 100.
std::optional<int> iterationCount(const std::string& text) {
    int value = 0;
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
    for (const char* known : {".pmp", ".hbh", ".tre", ".grd"}) {
        if (extension == known) {
            return extension;
        }
    }
    const RecordParseResult parsed = RecordReader::readFile(std::filesystem::path(file));
    if (!parsed.ok() || parsed.fields.empty()) {
        return {};
    }
    const std::string& units = parsed.fields.front().value;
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
    std::cout << result.output << std::flush;
    if (!result.error.empty()) {
        std::cerr << "floquist calc: " << result.error;
    }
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
    bool json = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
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
    if (!file) {
        std::cerr << "Usage: floquist calc FILE.pmp|FILE.hbh|FILE.tre [--json] | floquist calc "
                     "FILE.grd [--json] [--iterations N]\n";
        return kUsageError;
    }
    const std::string extension = calculatorFileType(*file);
    if (iterations && extension != ".grd") {
        std::cerr << "floquist calc: --iterations is for a grid file (*.grd)\n";
        return kUsageError;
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
    std::cerr << "floquist calc: \"" << *file
              << "\" is not a file this command calculates (a pump rating file *.pmp, a worksheet "
                 "file *.hbh, a tree file *.tre or a grid file *.grd)\n";
    return kUsageError;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args) {
    if (args.size() >= 2 && (args[1] == "--version" || args[1] == "-v")) {
        std::cout << kProductName << ' ' << kProductVersion << '\n' << std::flush;
        return std::cout ? 0 : 1;
    }
    if (args.size() >= 2 && args[1] == "calc") {
        return runCalc(args);
    }
    return -1;
}

}  // namespace floquist
