#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldRule.h"
#include "core/PathDeclaration.h"
#include "core/RecordFile.h"
#include "core/Units.h"
#include "headcalc/HeadCalc.h"

// The worksheet file (*.hbh): 212 lines, one field per line, CR LF line ends.
//   1         unit system, "English" or "International"
//   2 to 4    "Actual", "40", "10" selected (#TRUE# / #FALSE#)
//   5, 6      Cfactor, Elev
//   7, 8      "x = 0.5", "x = 0.54" selected
//   9 to 11   Keq, Flow, Pres
//   12 to 37  P(0) to P(25)
//   38 to 212 for each row 0 to 24: K, hf, q, D, L, F, E
// A number is the value of its box's text, so the display rounding is what is stored.

namespace floquist::head {

inline constexpr int kHeadFileLines = 212;
inline constexpr std::string_view kHeadFileFilter = "Floquist Worksheet (*.hbh)|*.hbh";

// The file's bytes for the sheet in `encoding` (the encoding of the file the sheet was opened
// from, so that a save writes it back the same way; a new file is UTF-8).
std::string headFileContents(const HeadSheet& sheet, TextEncoding encoding = TextEncoding::Utf8);

// Writes the whole file or nothing (an existing file then stays as it was). Returns the error
// message, or nullopt on success.
std::optional<std::string> writeHeadFile(const std::filesystem::path& path, const HeadSheet& sheet,
                                         TextEncoding encoding = TextEncoding::Utf8);

struct HeadFileReadResult {
    HeadSheet sheet;  // in the window's unit system, as the window shows it after opening
    UnitSystem fileUnits = UnitSystem::English;  // the system the file was saved in
    std::optional<std::string> error;            // names the file (when read from one) and line
    TextEncoding encoding = TextEncoding::Utf8;  // the encoding the file was read in
    // Values the worksheet's field checks would refuse, judged as the file states them (in
    // fileUnits). The window opens such a file so that the user can mend it; the command line
    // refuses it.
    std::vector<FileFieldProblem> problems;
    bool ok() const { return !error.has_value(); }
};

// Reads and checks the whole file before returning anything, so that a window can leave every
// field as it was when the file is refused. A file saved in the other unit system is converted
// with the calculator files' factors (C factor and options never are); values take the formats
// the window shows after opening. `current` is the window's unit system (nullopt keeps the
// file's own); `logic` the window's mode, which a file does not hold.
HeadFileReadResult readHeadFile(const std::filesystem::path& path,
                                std::optional<UnitSystem> current,
                                std::string_view logic = kHeadModeHead);
HeadFileReadResult readHeadFileBytes(std::string_view bytes, std::optional<UnitSystem> current,
                                     std::string_view logic = kHeadModeHead);

// Every entered value of `sheet` that the worksheet's field checks would refuse, in the
// window's order: `Cfactor`, `Elev`, `P(0)`, then the K, D, L and E columns, row 0 first.
// Computed values (discharges, flows, losses, the later pressures and the outputs) have no
// check: the calculation writes them afresh.
std::vector<FileFieldProblem> headFileProblems(const HeadSheet& sheet);

}  // namespace floquist::head
