/*
 * Converts between the head-by-head worksheet's fields and its record file, using one fixed order
 * for both reading and writing. That order is: the unit system name, the three schedule flags, the
 * C factor, the elevation, the two exponent flags, Keq, flow and total pressure, the 26 pressures,
 * then the 25 rows with their seven column values row by row. Reading converts each number from
 * the file's units into the window's units and formats it as that window shows it; writing stores
 * each field's numeric value. A read is decoded twice: once into the wanted units, and once in the
 * file's own units so the field rules judge the values as saved.
 */
#include "headcalc/HeadFile.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "core/NumberFormat.h"
#include "core/CheckedFileRead.h"
#include "core/RecordFile.h"

namespace floquist::head {

namespace {


using Quantity = calcfile::Quantity;

// How a field is converted between the unit systems and shown after opening.
struct FieldDisplay {
    std::optional<Quantity> quantity;  // none: never converted (the C factor)
    std::string_view english;
    std::string_view international;
    bool zeroKeepsPattern = false;  // 0 shows in the pattern rather than as "0"
};

// The C factor has no quantity, so it is read unchanged in either unit system. Each of the other
// displays pairs an English pattern with an international one.
constexpr FieldDisplay kCFactorDisplay = {std::nullopt, "###0", "###0"};
constexpr FieldDisplay kLengthDisplay = {Quantity::Length, "###0.00", "###0.000"};
constexpr FieldDisplay kKFactorDisplay = {Quantity::KFactor, "###0.0", "###0"};
constexpr FieldDisplay kFlowDisplay = {Quantity::Flow, "###0.0", "###0.0"};
constexpr FieldDisplay kPressureDisplay = {Quantity::Pressure, "###0.00", "###0.000"};
constexpr FieldDisplay kDiameterDisplay = {Quantity::Diameter, "###0.000", "###0.00"};

FieldDisplay columnDisplay(HeadColumn column, UnitSystem units) {
    switch (column) {
        case HeadColumn::K:
            return kKFactorDisplay;
        case HeadColumn::hf: {
            // An English window shows a discharge of 0 as "0.0".
            FieldDisplay display = kFlowDisplay;
            display.zeroKeepsPattern = units == UnitSystem::English;
            return display;
        }
        case HeadColumn::q:
            return kFlowDisplay;
        case HeadColumn::D:
            return kDiameterDisplay;
        case HeadColumn::F:
            return kPressureDisplay;
        // L and E both leave the switch and take the length display.
        case HeadColumn::L:
        case HeadColumn::E:
            break;
    }
    return kLengthDisplay;
}

// Reads the numbers of a file saved in `from` units as a window in `to` units shows them.
class OpeningReader {
  public:
    OpeningReader(RecordReader& reader, UnitSystem from, UnitSystem to)
        : reader_(reader), from_(from), to_(to) {}

    // The number is converted from the file's units to the window's and formatted with the
    // window's pattern. An exact 0 becomes "0" unless the display keeps its pattern, so an English
    // discharge of 0 reads "0.0" while a running flow of 0 reads "0".
    std::string text(const FieldDisplay& display) {
        const double value = readConverted(reader_, display.quantity, from_, to_);
        if (value == 0 && !display.zeroKeepsPattern) {
            return "0";
        }
        return formatNumber(value,
                            to_ == UnitSystem::English ? display.english : display.international);
    }

    // Exactly one option of a group is selected; returns the index of the selected one.
    std::size_t choice(std::size_t count, std::string_view group) {
        // selected starts at count, meaning nothing is selected yet, and the last true flag wins.
        // For example, flags false, true, true give selections 2: the reader is failed and index 2
        // is still returned.
        std::size_t selected = count;
        std::size_t selections = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (reader_.logical().value_or(false)) {
                selected = i;
                ++selections;
            }
        }
        // Once the reader has failed, a bad group adds no further message, so only the first
        // failure is reported.
        if (reader_.ok() && selections != 1) {
            reader_.fail("exactly one of the options " + std::string(group) + " should be #TRUE#.");
        }
        // When no flag is true, index 0 (Actual, or x = 0.5) is returned so the sheet stays usable
        // alongside the error.
        return selected < count ? selected : 0;
    }

  private:
    RecordReader& reader_;
    UnitSystem from_;
    UnitSystem to_;
};

HeadFileReadResult decode(RecordReader& reader, std::optional<UnitSystem> wanted,
                          std::string_view logic) {
    HeadFileReadResult result;
    reader.requireLines(kHeadFileLines);
    if (const std::optional<UnitSystem> units = readUnitSystem(reader)) {
        result.fileUnits = *units;
    }
    // Without a wanted system the window takes the file's own units and no conversion happens. If
    // the unit line cannot be read, fileUnits keeps the value the result started with.
    const UnitSystem current = wanted.value_or(result.fileUnits);
    HeadSheet& s = result.sheet;
    s = designSheet(current, logic);

    OpeningReader numbers(reader, result.fileUnits, current);
    constexpr std::array<Schedule, 3> kSchedules = {Schedule::Actual, Schedule::Forty,
                                                    Schedule::Ten};
    s.schedule = kSchedules[numbers.choice(3, "\"Actual\", \"40\" and \"10\" (lines 2 to 4)")];
    s.cFactor = numbers.text(kCFactorDisplay);
    s.elev = numbers.text(kLengthDisplay);
    s.exponent054 = numbers.choice(2, "\"x = 0.5\" and \"x = 0.54\" (lines 7 and 8)") == 1;
    s.keq = numbers.text(kKFactorDisplay);
    s.flow = numbers.text(kFlowDisplay);
    s.pres = numbers.text(kPressureDisplay);
    for (std::string& pressure : s.P) {
        pressure = numbers.text(kPressureDisplay);
    }
    // Rows are read head by head, each with its seven values in kHeadColumns order, matching
    // headFileContents.
    for (std::size_t row = 0; row < kHeadRows; ++row) {
        for (HeadColumn column : kHeadColumns) {
            columnTexts(s, column)[row] = numbers.text(columnDisplay(column, current));
        }
    }
    // The result carries the reader's error, if any, and the encoding the reader reports, which a
    // save can pass back to headFileContents.
    result.error = reader.error();
    result.encoding = reader.encoding();
    return result;
}

// Reads the fields converted into `current`, and judges them as the file states them.
HeadFileReadResult decodeChecked(const RecordParseResult& parsed,
                                 std::optional<UnitSystem> current, std::string_view logic) {
    return decodeAndCheck(
        parsed, [&](RecordReader& reader) { return decode(reader, current, logic); },
        [&](RecordReader& reader, const HeadFileReadResult&) {
            // This second decode passes no wanted units, so the sheet stays in the file's units
            // and headFieldRule picks the matching range table. For example, a saved 300 psi is
            // judged against 350 psi rather than after conversion to bar.
            return headFileProblems(decode(reader, std::nullopt, logic).sheet);
        });
}

}  // namespace

std::string headFileContents(const HeadSheet& s, TextEncoding encoding) {
    RecordWriter writer;
    writer.setEncoding(encoding);
    writer.text(unitSystemName(s.units));
    writer.logical(s.schedule == Schedule::Actual);
    writer.logical(s.schedule == Schedule::Forty);
    writer.logical(s.schedule == Schedule::Ten);
    // fieldValue turns a text that is not a number into 0, so such a field is saved as 0.
    writer.number(fieldValue(s.cFactor));
    writer.number(fieldValue(s.elev));
    writer.logical(!s.exponent054);
    writer.logical(s.exponent054);
    for (const std::string* text : {&s.keq, &s.flow, &s.pres}) {
        writer.number(fieldValue(*text));
    }
    for (const std::string& pressure : s.P) {
        writer.number(fieldValue(pressure));
    }
    for (std::size_t row = 0; row < kHeadRows; ++row) {
        for (HeadColumn column : kHeadColumns) {
            writer.number(fieldValue(columnTexts(s, column)[row]));
        }
    }
    return writer.encodedContents();
}

std::optional<std::string> writeHeadFile(const std::filesystem::path& path, const HeadSheet& s,
                                         TextEncoding encoding) {
    return writeTextFileAtomically(path, headFileContents(s, encoding));
}

HeadFileReadResult readHeadFile(const std::filesystem::path& path,
                                std::optional<UnitSystem> current, std::string_view logic) {
    HeadFileReadResult result = decodeChecked(RecordReader::readFile(path), current, logic);
    nameFileInError(result.error, "Worksheet file", path);
    return result;
}

HeadFileReadResult readHeadFileBytes(std::string_view bytes, std::optional<UnitSystem> current,
                                     std::string_view logic) {
    return decodeChecked(RecordReader::parse(bytes), current, logic);
}

std::vector<FileFieldProblem> headFileProblems(const HeadSheet& sheet) {
    std::vector<FileFieldProblem> problems;
    const auto check = [&](std::string_view rule, std::string field, const std::string& value) {
        checkFileField(problems, kHeadErrorTitle, headFieldRule(rule, sheet.units),
                       std::move(field), value);
    };
    check("Cfactor", "Cfactor", sheet.cFactor);
    check("Elev", "Elev", sheet.elev);
    check("P", rowName("P", 0), sheet.P[0]);
    // Only entered values are checked: hf, q, F and P(1) onward are computed by the march and have
    // no rule here.
    for (HeadColumn column : {HeadColumn::K, HeadColumn::D, HeadColumn::L, HeadColumn::E}) {
        const std::string_view name = columnName(column);
        for (std::size_t row = 0; row < kHeadRows; ++row) {
            check(name, rowName(name, row), columnTexts(sheet, column)[row]);
        }
    }
    return problems;
}

}  // namespace floquist::head
