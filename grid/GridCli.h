#pragma once

#include <filesystem>
#include <optional>
#include <string>

// `floquist calc FILE.grd [--json] [--iterations N]`: opens a grid file as the grid calculator
// window does (in the unit system it was saved in), runs Calc&Area when the file holds no
// demand area (`HL` 0), then Calc&Dem with the window's default debug options (or N
// iterations), and gives every field keyed by control name, the results table as the tables
// window shows it, and the balance check line.

namespace floquist::grid {

enum class GridOutputFormat { Table, Json };

struct GridCommandOutput {
    // 0: calculated; 1: the file was refused (nothing in output); 2: a calculation showed a
    // message (output holds what the window would show afterwards).
    int exitStatus = 0;
    std::string output;  // for standard output, ending with a line end
    std::string error;   // for standard error: the file's error or the messages
};

inline constexpr int kGridCommandOk = 0;
inline constexpr int kGridCommandFileRefused = 1;
inline constexpr int kGridCommandCalcMessage = 2;

// `iterations` replaces the window's default of 15 head-flow passes (1 to 100).
GridCommandOutput runGridCalcCommand(const std::filesystem::path& path,
                                     std::optional<int> iterations, GridOutputFormat format);

}  // namespace floquist::grid
