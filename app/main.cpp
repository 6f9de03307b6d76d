#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Cli.h"

// `floquist`, the command users type. The commands that calculate and print (calc, --version,
// --help) run here, in a program that links no Qt library: loading and starting the window
// libraries cost a calculation of a small network several times its own work. Everything else
// (the windows, `floquist graph`, `floquist drive`) is handed to the window program with the
// same arguments, which takes this process's place.

namespace {

// Where the window program is: beside this program in the build tree, in its own folder
// (FLOQUIST_WINDOWS_FROM_BIN, relative to this program's folder) once installed.
std::filesystem::path windowProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
    const std::filesystem::path beside = folder / FLOQUIST_WINDOWS_NAME;
    if (std::filesystem::is_regular_file(beside, error)) {
        return beside;
    }
    return (folder / FLOQUIST_WINDOWS_FROM_BIN / FLOQUIST_WINDOWS_NAME).lexically_normal();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (const int status = floquist::runCommandLine(args); status >= 0) {
        return status;
    }
    const std::filesystem::path program = windowProgram();
    execv(program.c_str(), argv);
    const int error = errno;
    std::cerr << "floquist: the window program " << program << " could not be started: "
              << std::strerror(error) << '\n';
    return 1;
}
