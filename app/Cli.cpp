#include "app/Cli.h"

#include <iostream>

#include "core/Product.h"

namespace floquist {

int runCommandLine(const std::vector<std::string>& args) {
    if (args.size() >= 2 && (args[1] == "--version" || args[1] == "-v")) {
        std::cout << kProductName << ' ' << kProductVersion << '\n';
        return 0;
    }
    return -1;
}

}  // namespace floquist
