#pragma once

#include <optional>
#include <string>

#include "core/PathDeclaration.h"
#include "core/Units.h"

// `floquist calc FILE.pmp [--json]`: opens a pump rating file as the pump rating window does,
// runs Calc, and gives the window's contents as a text table or as JSON keyed by the
// window's control names ("RatedRPM", "Flow2(0)", "Pres2a(3)", ...).

namespace floquist::pump {

enum class PumpOutputFormat { Table, Json };

struct PumpCommandOutput {
    // 0: calculated; 1: the file was refused (nothing in output); 2: Calc showed a message
    // (output holds what the window would show afterwards).
    int exitStatus = 0;
    std::string output;  // for standard output, ending with a line end
    std::string error;   // for standard error: the file's error or Calc's messages
};

inline constexpr int kPumpCommandOk = 0;
inline constexpr int kPumpCommandFileRefused = 1;
inline constexpr int kPumpCommandCalcMessage = 2;

// `units` is the system the window works in; nullopt takes the file's own system (no
// conversion).
PumpCommandOutput runPumpCalcCommand(const std::filesystem::path& path,
                                     std::optional<UnitSystem> units, PumpOutputFormat format);

}  // namespace floquist::pump
