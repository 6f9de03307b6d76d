#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldRule.h"
#include "core/PathDeclaration.h"

#include "core/Units.h"
#include "pump/PumpData.h"

// The pump rating file (*.pmp): 133 lines, one field per line, CR LF line ends.
//   1        unit system, "English" or "International"
//   2 to 4   RatedRPM, SucDia, DisDia (numbers)
//   5 to 7   the three test titles (texts)
//   8 to 49  the first test: Flow1(0..5), SPres1(0..5), DPres1(0..5), RPM(0..5), Flow2(0..5),
//            Pres2(0..5) (numbers), Notes(0..5) (texts)
//   50 to 91 the second test in the same order, 92 to 133 the third.
// A number is the value of its box's text, so the window's display rounding is what is
// stored.

namespace floquist::pump {

inline constexpr int kPumpFileLines = 133;
inline constexpr std::string_view kPumpFileFilter = "Floquist Pump Rating (*.pmp)|*.pmp";

// The file's bytes for `data` (CR LF line ends, in data.encoding), or the message refusing a title
// or note that holds a double quote or a line break.
struct PumpFileContents {
    std::string contents;
    std::optional<std::string> error;
};
PumpFileContents pumpFileContents(const PumpFileData& data);

// Writes the whole file or nothing (an existing file then stays as it was). Returns the error
// message, or nullopt on success.
std::optional<std::string> writePumpFile(const std::filesystem::path& path,
                                         const PumpFileData& data);

struct PumpFileReadResult {
    PumpFileData data;  // in the current unit system, as the window shows it after opening
    UnitSystem fileUnits = UnitSystem::English;  // the system the file was saved in
    std::optional<std::string> error;            // names the file (when read from one) and line
    // Values the window's field checks would refuse, judged as the file states them (in
    // fileUnits, so that 25 mm opening as 0.984 in is not refused for the conversion). The
    // window opens such a file so that the user can mend it; the command line refuses it.
    std::vector<FileFieldProblem> problems;
    bool ok() const { return !error.has_value(); }
};

// Reads and checks the whole file before returning anything, so that a window can leave every
// field as it was when the file is refused. A file saved in the other unit system is
// converted with the calculator files' factors (speeds, titles and notes never are). Values
// take the formats the window shows after opening: speeds "###0", diameters "###0.000", flows
// "###0.0", pressures "###0.00"; the adjusted boxes then follow their display rule.
// `current` is the window's unit system; nullopt keeps the file's own (no conversion).
PumpFileReadResult readPumpFile(const std::filesystem::path& path,
                                std::optional<UnitSystem> current);
// Every value of `data` that the window's field checks would refuse, in the window's order.
std::vector<FileFieldProblem> pumpFileProblems(const PumpFileData& data);

// The same for a file's bytes (the error names the line only).
PumpFileReadResult readPumpFileBytes(std::string_view bytes, std::optional<UnitSystem> current);

}  // namespace floquist::pump
