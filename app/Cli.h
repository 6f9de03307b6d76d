#pragma once

#include <string>
#include <vector>

namespace floquist {

// Commands that run without the windows being shown: `floquist --version`, ...
// Returns the exit status, or -1 when the arguments ask for the ordinary windowed program.
int runCommandLine(const std::vector<std::string>& args);

// What `floquist --help` prints: every command with its options and exit statuses.
std::string helpText();

}  // namespace floquist
