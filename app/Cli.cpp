#include "app/Cli.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/Product.h"
#include "core/RecordFile.h"
#include "pump/PumpCli.h"
#include "pump/PumpFile.h"

namespace floquist {

namespace {

constexpr int kUsageError = 2;

std::string lowerExtension(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// A file whose name does not say what it is ("myplant", "rating.txt") is taken for a pump
// rating file when it has that file's shape: record lines, as many as a pump rating file has
// (a graph file has 81), the first naming a unit system. The pump reader then checks every
// field and names the line of a fault.
bool looksLikePumpFile(const std::string& file) {
    const RecordParseResult parsed = RecordReader::readFile(std::filesystem::path(file));
    if (!parsed.ok() || parsed.fields.size() != static_cast<std::size_t>(pump::kPumpFileLines)) {
        return false;
    }
    const std::string& units = parsed.fields.front().value;
    return units == "English" || units == "International";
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
    if (lowerExtension(*file) != ".pmp" && !looksLikePumpFile(*file)) {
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

int runCommandLine(const std::vector<std::string>& args) {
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
