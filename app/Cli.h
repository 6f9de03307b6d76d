#pragma once

#include <string>
#include <vector>

#include "network/NetworkCli.h"

namespace floquist {

// Commands that run without the windows being shown: `floquist --version`, ...
// Returns the exit status, or -1 when the arguments ask for the ordinary windowed program.
int runCommandLine(const std::vector<std::string>& args);

// The writer of a network's calculation package (`calc FILE.net --report OUT.pdf`): the window
// program sets it before it runs the command line. Without one (the command users type, which
// links no Qt), a --report hands the command to the window program.
void setNetworkReportWriter(network::NetworkReportWriter writer);

// What `floquist --help` prints: every command with its options and exit statuses.
std::string helpText();

}  // namespace floquist
