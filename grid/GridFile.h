#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldRule.h"
#include "core/PathDeclaration.h"
#include "core/RecordFile.h"
#include "core/Units.h"
#include "grid/GridFieldTexts.h"

// The grid file (*.grd): 51 records, one per line, CR LF line ends.
//   1        unit system, "English" or "International"
//   2, 3     DenArea, HeadsMEHP selected (#TRUE# / #FALSE#)
//   4 to 19  Den, Area, Heads, MEHP, Kfactor, BL, HBL, HdSp, LineSp, BLDia, NMDia, FMDia,
//            NipDia, NipLength, Location, Elev (numbers)
//   20       Outrigger (0 or 1)
//   21 to 30 txtFeedDia(0..4), txtFeedLength(0..4)
//   31, 32   Cfactor, Thresh
//   33 to 35 SquareArea, MediumArea, LongArea selected
//   36 to 48 FL, HL, OH, Skew, Flow, Pres, AFlow, APres, HPres, LPres, GPres, FeedPres, EPres
//   49       LongestArea selected
//   50, 51   Slope, SlopeDirection (0 or 1)
// A number is the value of its field's text, so the window's display rounding is what is
// stored. The debug options, `Table` and the per-segment results are not stored.

namespace floquist::grid {

inline constexpr int kGridFileRecords = 51;

struct GridFileContents {
    std::string contents;
    std::optional<std::string> error;  // a field whose text is not a number
    std::string errorField;            // that field's control name
};
// The file's contents for the window's fields in its unit system, or the refusal of a field
// whose text is not a number (only `Skew`, which has no check, can hold one).
// The contents are the file's bytes in `encoding`: the encoding of the file the fields were
// opened from, so that a save writes it back the same way; a new file is UTF-8.
GridFileContents gridFileContents(UnitSystem units, const GridFieldTexts& fields,
                                  TextEncoding encoding = TextEncoding::Utf8);

// Writes the whole file or nothing (an existing file then stays as it was). Returns the error
// message, or nullopt on success.
std::optional<std::string> writeGridFile(const std::filesystem::path& path, UnitSystem units,
                                         const GridFieldTexts& fields,
                                         TextEncoding encoding = TextEncoding::Utf8);

struct GridFileReadResult {
    // The stored fields as the window shows them after opening: the design-mode, shape and
    // check-box states as "1"/"0", every number converted to the window's unit system and
    // formatted as the window's opening formats it.
    GridFieldTexts fields;
    UnitSystem fileUnits = UnitSystem::English;
    std::optional<std::string> error;  // names the file (when read from one) and the line
    TextEncoding encoding = TextEncoding::Utf8;  // the encoding the file was read in
    // Values the window's field checks would refuse, judged as the file states them (in
    // fileUnits). The window opens such a file so that the user can mend it; the command line
    // refuses it.
    std::vector<FileFieldProblem> problems;
    bool ok() const { return !error.has_value(); }
};

// Reads and checks the whole file before returning anything, so that a window can leave every
// field as it was when the file is refused. A file of the other unit system is converted with
// the calculator files' factors; a first record that is neither "English" nor "International"
// refuses the file.
GridFileReadResult readGridFile(const std::filesystem::path& path, UnitSystem window);
// The same for a file's bytes (the error names the line only).
GridFileReadResult readGridFileBytes(std::string_view bytes, UnitSystem window);

// The window's fields after opening a file: the fields the file stores from `file`, the others
// (the passes, tuning and debug options) as `shown`.
GridFieldTexts openedGridFields(const GridFieldTexts& shown, const GridFieldTexts& file);

// Every value of `fields` (in `units`) that the window's field checks would refuse, in the
// window's order. Only the fields the user can type in the design mode are judged: the other
// design pair (`Heads` and `MEHP`, or `Den` and `Area`) and the outputs are written by the
// calculations, and `Skew` has no check.
std::vector<FileFieldProblem> gridFileProblems(const GridFieldTexts& fields, UnitSystem units);

}  // namespace floquist::grid
