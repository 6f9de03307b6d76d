#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "network/Network.h"

// `floquist calc FILE.net|FILE.inp [--json] [--solve demand|pressure|supply]`: reads a
// network file or an EPANET input file, solves it in its own mode (or the one given) and
// gives the source result, the most demanding sprinkler, the Newton steps and residuals, and
// every node and pipe, as a table or as JSON; a result that is solved but not sound
// (NetworkResult::unsoundReasons) is printed too, with its reasons on standard error.

namespace floquist::network {

enum class NetworkOutputFormat { Table, Json };

inline constexpr int kNetworkCommandSolved = 0;
inline constexpr int kNetworkCommandFileRefused = 1;  // nothing on standard output
inline constexpr int kNetworkCommandNoSolution = 2;   // nothing on standard output
inline constexpr int kNetworkCommandNotSound = 3;     // printed, the reasons on standard error

struct NetworkCommandOutput {
    int exitStatus = kNetworkCommandSolved;
    std::string output;  // for standard output
    std::string error;   // for standard error, each line ended
};

// True when the path names an EPANET input file (*.inp, in any case).
bool isEpanetInputPath(const std::filesystem::path& path);

NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format);
// The same, writing the solved network's worksheet as spreadsheet text to `csv` (whole or
// not at all; a failed write is a refusal, 1, with its message).
NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format,
                                           const std::optional<std::filesystem::path>& csv);

// What else `calc` does with a network: write its worksheet (--csv), and search for the most
// demanding design area (--search, or the file's `search,yes`), then solve that area.
// The calculation package goes to --report through a writer the window program supplies
// (the printer is Qt's); it is given the solved network and its result and says why it could
// not write, or nothing.
using NetworkReportWriter = std::function<std::optional<std::string>(
    const Network& network, const NetworkResult& result, const std::string& fileName,
    const std::filesystem::path& output)>;

struct NetworkCalcExtras {
    std::optional<std::filesystem::path> csv;
    bool search = false;
    std::optional<std::filesystem::path> report;
    NetworkReportWriter writeReport;
};
NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format,
                                           const NetworkCalcExtras& extras);

// The result as the command prints it (without the file's own reading notes).
std::string networkResultTable(const Network& network, const NetworkResult& result);
std::string networkResultJson(const std::string& file, const Network& network,
                              const NetworkResult& result);

}  // namespace floquist::network
