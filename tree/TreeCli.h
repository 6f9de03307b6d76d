#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/PathDeclaration.h"
#include "core/Units.h"

// `floquist calc FILE.tre [--json]`: opens a tree file as the tree calculator does, runs
// Calc&Area when the file holds no demand area (`HL` 0), then Calc&Dem, and prints every
// field keyed by its control name ("Den", "txtCrossDia(0)", "Flow", ...) with the options.

namespace floquist::tree {

enum class TreeOutputFormat { Table, Json };

inline constexpr int kTreeCommandOk = 0;
// The file was refused, or holds values the field checks refuse: nothing on standard output.
inline constexpr int kTreeCommandFileRefused = 1;
inline constexpr int kTreeCommandCalcMessage = 2;  // output holds the fields as then shown
// Calculated, but the exact balance check finds the walk's result not settled (or could not
// find the exact balance): output as for 0, standard error repeats the check.
inline constexpr int kTreeCommandUnsettled = 3;

struct TreeCommandOutput {
    int exitStatus = kTreeCommandOk;
    std::string output;  // for standard output
    std::string error;   // for standard error: the file's error or the commands' messages
};

// `units` is the system the window works in; nullopt takes the file's own (no conversion).
TreeCommandOutput runTreeCalcCommand(const std::filesystem::path& path,
                                     std::optional<UnitSystem> units, TreeOutputFormat format);
// The same for a file's bytes (the output names the file "(bytes)").
TreeCommandOutput runTreeCalcOnBytes(std::string_view bytes, std::optional<UnitSystem> units,
                                     TreeOutputFormat format);

}  // namespace floquist::tree
