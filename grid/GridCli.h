#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PathDeclaration.h"
#include "core/Units.h"
#include "grid/GridFields.h"

// `floquist calc FILE.grd [--json] [--iterations N]`: opens a grid file as the grid calculator
// window does (in the unit system it was saved in), runs Calc&Area when the file holds no
// demand area (`HL` 0), then Calc&Dem with the window's default debug options (or N
// iterations), and gives every field keyed by control name, the results table as the tables
// window shows it, and the balance check line.

namespace floquist::grid {

enum class GridOutputFormat { Table, Json };

struct GridCommandOutput {
    // 0: calculated and settled; 1: the file was refused, or holds values the field checks
    // refuse (nothing in output); 2: a calculation showed a message (output holds what the
    // window would show afterwards); 3: calculated, but the balance check finds the result not
    // settled (output holds the result, standard error the balance line).
    int exitStatus = 0;
    std::string output;  // for standard output, ending with a line end
    std::string error;   // for standard error: the file's error or the messages
};

inline constexpr int kGridCommandOk = 0;
inline constexpr int kGridCommandFileRefused = 1;
inline constexpr int kGridCommandCalcMessage = 2;
inline constexpr int kGridCommandUnsettled = 3;

// A grid file opened for Calc&Dem as the command opens it: the window's fields after Open, in
// the unit system the file was saved in, with `iterations` (when given) in place of the
// window's default, and Calc&Area already run when the file holds no demand area.
struct GridCalcStart {
    std::optional<std::string> fileError;  // the file was refused: nothing else is set
    UnitSystem units = UnitSystem::English;
    GridFieldTexts fields;
    std::vector<std::string> messages;  // Calc&Area's, if it ran and showed any
    bool areaRefused = false;           // Calc&Area showed a message: no Calc&Dem follows
};
GridCalcStart openGridCalc(const std::filesystem::path& path, std::optional<int> iterations);

// `iterations` replaces the window's default of 15 head-flow passes (1 to 100).
GridCommandOutput runGridCalcCommand(const std::filesystem::path& path,
                                     std::optional<int> iterations, GridOutputFormat format);
// The same for a file's bytes (the output names the file "(bytes)").
GridCommandOutput runGridCalcOnBytes(std::string_view bytes, std::optional<int> iterations,
                                     GridOutputFormat format);

}  // namespace floquist::grid
