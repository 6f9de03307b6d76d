#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "network/Network.h"

namespace floquist {

// Writes a solved network's calculation package as a PDF file, whole or not at all (printed
// to a file of its own, then put in place in one step); why not, when it could not.
std::optional<std::string> writeNetworkPackagePdf(const network::Network& network,
                                                  const network::NetworkResult& result,
                                                  const std::string& fileName,
                                                  const std::filesystem::path& output);

}  // namespace floquist
