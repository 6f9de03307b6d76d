#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldRule.h"
#include "core/PathDeclaration.h"
#include "core/RecordFile.h"
#include "tree/TreeFieldTexts.h"

// The tree file (*.tre): the whole window, results included, in 83 lines, one field per line,
// CR LF line ends.
//   1        unit system, "English" or "International"
//   2, 3     DenArea, HeadsMEHP selected (#TRUE# / #FALSE#)
//   4 to 13  Den, Area, Heads, MEHP, Kfactor, HdSp, LineSp, NipDia, NipLength, Elev
//   14 to 63 txtLongBranchDia(0..9), txtShortBranchDia(0..9), txtCrossDia(0..9),
//            txtCrossNo(0..9), txtFeedDia(0..4), txtFeedLength(0..4)
//   64 to 66 SquareArea, MediumArea, LongArea selected
//   67 to 71 HL, FL, OH, Cfactor, Thresh
//   72 to 80 Flow, Pres, AFlow, APres, HPres, LPres, CPres, FPres, EPres
//   81       LongestArea selected
//   82, 83   Slope, SlopeDirection (0 or 1)
// A number is the value of its field's text.

namespace floquist::tree {

inline constexpr int kTreeFileLines = 83;
inline constexpr std::string_view kTreeFileFilter = "Floquist TreeCalc (*.tre)|*.tre";

// The file's bytes for the fields (CR LF line ends) in `encoding` (the encoding of the file the
// fields were opened from, so that a save writes it back the same way; a new file is UTF-8).
std::string treeFileContents(const TreeFields& fields, TextEncoding encoding = TextEncoding::Utf8);

// Writes the whole file or nothing (an existing file then stays as it was). Returns the error
// message, or nullopt on success.
std::optional<std::string> writeTreeFile(const std::filesystem::path& path,
                                         const TreeFields& fields,
                                         TextEncoding encoding = TextEncoding::Utf8);

struct TreeFileReadResult {
    TreeFields fields;  // in the window's unit system, as the window shows them after opening
    UnitSystem fileUnits = UnitSystem::English;
    std::optional<std::string> error;  // names the file (when read from one) and the line
    TextEncoding encoding = TextEncoding::Utf8;  // the encoding the file was read in
    // Values the window's field checks would refuse, judged as the file states them (in
    // fileUnits). The window opens such a file so that the user can mend it; the command line
    // refuses it.
    std::vector<FileFieldProblem> problems;
    bool ok() const { return !error.has_value(); }
};

// Reads and checks the whole file before returning anything, so that the window changes no
// field when the file is refused. A file saved in the other unit system is converted with the
// calculator files' factors; values take the window's formats. `current` is the window's unit
// system; nullopt keeps the file's own (no conversion).
TreeFileReadResult readTreeFile(const std::filesystem::path& path,
                                std::optional<UnitSystem> current);
TreeFileReadResult readTreeFileBytes(std::string_view bytes, std::optional<UnitSystem> current);

// Every value of `fields` that the window's field checks would refuse, in the window's order,
// each under the title its check shows. Only the fields the user can type in the design mode
// are judged: the other design pair (`Heads` and `MEHP`, or `Den` and `Area`) and the outputs
// are written by the calculations.
std::vector<FileFieldProblem> treeFileProblems(const TreeFields& fields);

}  // namespace floquist::tree
