/*
 * Reads and writes the grid file through one table, kRecords, which gives for records 2 to 51 the
 * field, how its text is stored and how a number converts between unit systems. Writing puts the
 * unit-system line first, then walks the table and turns each field's text into a logical, a 0/1
 * state or a number. Reading walks the table in the same order, converts each number into the
 * window's unit system and formats it as the window shows it. Through decodeAndCheck, a read
 * decodes the file twice: once for display, and once in the file's own units to list the values
 * the field checks would refuse. openedGridFields then copies only the stored fields over the
 * window's record.
 */
#include "grid/GridFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/NumberFormat.h"
#include "core/CheckedFileRead.h"
#include "core/RecordFile.h"
#include "grid/GridFields.h"

namespace floquist::grid {

namespace {


// Logical is an option button stored as a logical record; State is a check box stored as the
// number 0 or 1; Number is a value that is converted and formatted.
enum class RecordKind { Logical, Number, State };
using Quantity = calcfile::Quantity;

// Records 2 to 51: the field, its kind, the quantity that converts it between the unit systems
// (none: a count, an angle or the C factor) and its format after opening in an English and in
// an International window.
struct GridRecord {
    GridField field;
    RecordKind kind;
    // nullopt leaves the value in the units it has, as for counts, Slope and Cfactor.
    std::optional<Quantity> quantity;
    // The pattern a value gets when it opens in an English window.
    std::string_view englishPattern;
    // The pattern a value gets when it opens in an International window.
    std::string_view internationalPattern;
};

// Logical and State records need no quantity or pattern, because their text is always kChecked or
// kUnchecked.
constexpr GridRecord logical(GridField field) {
    return {field, RecordKind::Logical, std::nullopt, "", ""};
}
constexpr GridRecord state(GridField field) {
    return {field, RecordKind::State, std::nullopt, "", ""};
}
constexpr GridRecord number(GridField field, std::optional<Quantity> quantity,
                            std::string_view english, std::string_view international) {
    return {field, RecordKind::Number, quantity, english, international};
}
// Counts are never converted and show as whole numbers in both unit systems.
constexpr GridRecord count(GridField field) {
    return number(field, std::nullopt, "###0", "###0");
}
// Diameters show three decimals in an English window and two in an International one; lengths and
// pressures are the other way round.
constexpr GridRecord diameter(GridField field) {
    return number(field, Quantity::Diameter, "###0.000", "###0.00");
}
constexpr GridRecord length(GridField field) {
    return number(field, Quantity::Length, "###0.00", "###0.000");
}
constexpr GridRecord pressure(GridField field) {
    return number(field, Quantity::Pressure, "###0.00", "###0.000");
}
// Flows show one decimal in both unit systems.
constexpr GridRecord flow(GridField field) {
    return number(field, Quantity::Flow, "###0.0", "###0.0");
}

// Fifty entries, one for each record after the unit system, in file order. decode and
// gridFileContents both walk this table, so an entry's position decides its line; Thresh converts
// as a diameter but shows one decimal.
constexpr std::array<GridRecord, kGridFileRecords - 1> kRecords = {{
    logical(GridField::DenArea),
    logical(GridField::HeadsMEHP),
    number(GridField::Den, Quantity::Density, "###0.00", "###0.0"),
    number(GridField::Area, Quantity::Area, "###0", "###0.0"),
    count(GridField::Heads),
    pressure(GridField::MEHP),
    number(GridField::Kfactor, Quantity::KFactor, "###0.0", "###0"),
    count(GridField::BL),
    count(GridField::HBL),
    length(GridField::HdSp),
    length(GridField::LineSp),
    diameter(GridField::BLDia),
    diameter(GridField::NMDia),
    diameter(GridField::FMDia),
    diameter(GridField::NipDia),
    length(GridField::NipLength),
    count(GridField::Location),
    length(GridField::Elev),
    state(GridField::Outrigger),
    diameter(GridField::FeedDia0),
    diameter(GridField::FeedDia1),
    diameter(GridField::FeedDia2),
    diameter(GridField::FeedDia3),
    diameter(GridField::FeedDia4),
    length(GridField::FeedLength0),
    length(GridField::FeedLength1),
    length(GridField::FeedLength2),
    length(GridField::FeedLength3),
    length(GridField::FeedLength4),
    count(GridField::Cfactor),
    number(GridField::Thresh, Quantity::Diameter, "###0.0", "###0.0"),
    logical(GridField::SquareArea),
    logical(GridField::MediumArea),
    logical(GridField::LongArea),
    count(GridField::FL),
    count(GridField::HL),
    count(GridField::OH),
    count(GridField::Skew),
    flow(GridField::Flow),
    pressure(GridField::Pres),
    flow(GridField::AFlow),
    pressure(GridField::APres),
    pressure(GridField::HPres),
    pressure(GridField::LPres),
    pressure(GridField::GPres),
    pressure(GridField::FeedPres),
    pressure(GridField::EPres),
    logical(GridField::LongestArea),
    number(GridField::Slope, std::nullopt, "###0.0", "###0.0"),
    state(GridField::SlopeDirection),
}};

// A field that reads as 0 after opening shows the plain "0" (feed rows, threshold).
void plainZero(GridFieldTexts& fields, GridField field) {
    // Compares the parsed number, so "0.000" collapses to "0"; a text that does not parse also
    // reads as 0 and becomes "0".
    if (fields.number(field) == 0) {
        fields[field] = "0";
    }
}

// Reads every record in table order. Missing or unreadable values fall back through value_or, and
// any reader error at the end replaces the whole record with the design texts.
GridFileReadResult decode(RecordReader& reader, UnitSystem window) {
    GridFileReadResult result;
    // The 51 lines of the format: the unit system and the fifty table records.
    reader.requireLines(kGridFileRecords);
    // An unknown unit name fails the reader and leaves fileUnits at its default, English.
    if (const std::optional<std::string> unitName = reader.text()) {
        if (const std::optional<UnitSystem> units = unitSystemNamed(*unitName)) {
            result.fileUnits = *units;
        } else {
            reader.fail("the unit system should be \"English\" or \"International\" but is \"" +
                        *unitName + "\".");
        }
    }
    for (const GridRecord& record : kRecords) {
        std::string& text = result.fields[record.field];
        switch (record.kind) {
            case RecordKind::Logical:
                // An unreadable logical falls back to unchecked.
                text = std::string(reader.logical().value_or(false) ? kChecked : kUnchecked);
                break;
            case RecordKind::State: {
                const double value = reader.number().value_or(0.0);
                // Checked only while the reader is still ok; any value other than 1 shows as
                // unchecked.
                if (reader.ok() && value != 0 && value != 1) {
                    reader.fail("a check box state of 0 or 1 was expected.");
                }
                text = std::string(value == 1 ? kChecked : kUnchecked);
                break;
            }
            case RecordKind::Number: {
                // readConverted takes the record's quantity, the file's unit system and the
                // window's unit system.
                const double value =
                    readConverted(reader, record.quantity, result.fileUnits, window);
                // For example, a Den record opened in an English window uses "###0.00", and the
                // same record in an International window uses "###0.0".
                const std::string_view pattern = window == UnitSystem::English
                                                     ? record.englishPattern
                                                     : record.internationalPattern;
                text = formatNumber(value, pattern);
                // Outputs are formatted again by gridOutputText, so they match the window's own
                // output display.
                if (isGridOutput(record.field)) {
                    text = gridOutputText(record.field, text, window);
                }
                break;
            }
        }
    }
    // Runs after every record is read, so feed rows and Thresh that read as zero show "0" and not
    // a formatted zero such as "0.000".
    for (int row = 0; row < kFeedRows; ++row) {
        plainZero(result.fields, feedDia(row));
        plainZero(result.fields, feedLength(row));
    }
    plainZero(result.fields, GridField::Thresh);
    // Error and encoding come from the reader. On error the fields go back to a fresh record, so a
    // caller never gets a half-read set.
    result.error = reader.error();
    result.encoding = reader.encoding();
    if (result.error) {
        result.fields = GridFieldTexts();
    }
    return result;
}

// Reads the fields converted into the window's unit system, and judges them as the file
// states them.
GridFileReadResult decodeChecked(const RecordParseResult& parsed, UnitSystem window) {
    // The first decoder gives the fields in the window's units. The second decodes the same
    // records in the file's own units, so the problems are judged on the values as stored and not
    // on their conversions.
    return decodeAndCheck(
        parsed, [&](RecordReader& reader) { return decode(reader, window); },
        [](RecordReader& reader, const GridFileReadResult& shown) {
            return gridFileProblems(decode(reader, shown.fileUnits).fields, shown.fileUnits);
        });
}

}  // namespace

GridFileContents gridFileContents(UnitSystem units, const GridFieldTexts& fields,
                                  TextEncoding encoding) {
    // The unit-system name is written first, then one record for each kRecords entry.
    RecordWriter writer;
    writer.setEncoding(encoding);
    writer.text(unitSystemName(units));
    for (const GridRecord& record : kRecords) {
        const std::string& text = fields[record.field];
        if (record.kind == RecordKind::Logical) {
            // Any option text other than kChecked is written as false.
            writer.logical(text == kChecked);
            continue;
        }
        if (record.kind == RecordKind::State) {
            writer.number(text == kChecked ? 1 : 0);
            continue;
        }
        // The first text that is not a number stops the save: the result has empty contents and
        // names the field in errorField.
        const std::optional<double> value = parseDisplayedNumber(text);
        if (!value) {
            const std::string name(gridFieldName(record.field));
            return {"",
                    "\"" + text + "\" in " + name +
                        " is not a number, so the file cannot be saved. Enter a number and "
                        "save again.",
                    name};
        }
        writer.number(*value);
    }
    // On success errorField is empty; the writer's own error, if any, is passed on.
    return {writer.encodedContents(), writer.error(), {}};
}

std::optional<std::string> writeGridFile(const std::filesystem::path& path, UnitSystem units,
                                         const GridFieldTexts& fields, TextEncoding encoding) {
    // A refusal returns before anything is written, so an existing file is left untouched.
    const GridFileContents file = gridFileContents(units, fields, encoding);
    if (file.error) {
        return file.error;
    }
    return writeTextFileAtomically(path, file.contents);
}

GridFileReadResult readGridFile(const std::filesystem::path& path, UnitSystem window) {
    // The error is completed with the file's path.
    GridFileReadResult result = decodeChecked(RecordReader::readFile(path), window);
    nameFileInError(result.error, "Grid file", path);
    return result;
}

GridFileReadResult readGridFileBytes(std::string_view bytes, UnitSystem window) {
    return decodeChecked(RecordReader::parse(bytes), window);
}

// Only the fifty stored fields are copied; Iterations, Factor, IITER, FITER, Table and the debug
// options keep the texts in shown.
GridFieldTexts openedGridFields(const GridFieldTexts& shown, const GridFieldTexts& file) {
    GridFieldTexts opened = shown;
    for (const GridRecord& record : kRecords) {
        opened[record.field] = file[record.field];
    }
    return opened;
}

std::vector<FileFieldProblem> gridFileProblems(const GridFieldTexts& fields, UnitSystem units) {
    // The pair Convert, Calc&Area and Calc&Dem derive in the design mode: disabled fields.
    const bool headsMode = fields.checked(GridField::HeadsMEHP);
    // With HeadsMEHP checked, Den and Area are derived and skipped; otherwise Heads and MEHP are.
    // So, with HeadsMEHP checked, an out-of-range Den in the file is not reported.
    const std::array<GridField, 2> derived = headsMode
                                                 ? std::array{GridField::Den, GridField::Area}
                                                 : std::array{GridField::Heads, GridField::MEHP};
    // The 31 design entries followed by Location and Cfactor, in the window's order; the outputs
    // are never judged.
    std::vector<GridField> judged(gridDesignEntries().begin(), gridDesignEntries().end());
    judged.insert(judged.end(), {GridField::Location, GridField::Cfactor});
    std::vector<FileFieldProblem> problems;
    for (const GridField field : judged) {
        if (std::find(derived.begin(), derived.end(), field) != derived.end()) {
            continue;
        }
        const std::string name(gridFieldName(field));
        // Skew has no rule and is passed over; each feed row finds the shared feed rule through
        // its name without the index.
        if (const FieldRule* rule = gridFieldRule(name, units)) {
            checkFileField(problems, kGridErrorTitle, *rule, name, fields[field]);
        }
    }
    return problems;
}

}  // namespace floquist::grid
