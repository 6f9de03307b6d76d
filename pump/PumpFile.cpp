/*
 * Reads and writes the pump rating file, and lists the values that the window's field checks would
 * refuse. Writing walks the fields in file order through RecordWriter and stores each number box
 * as the number its text reads as. Reading walks the same order through RecordReader. It converts
 * flows, pressures and diameters from the file's unit system to the window's, and formats them as
 * the window shows them. Each read decodes twice: once in the wanted units for the window, and
 * once unconverted so that pumpFileProblems judges the file's own values. The field order in
 * decode and in pumpFileContents must follow the same 133-line layout.
 */
#include "pump/PumpFile.h"

#include <cmath>
#include <filesystem>

#include "core/NumberFormat.h"
#include "core/CheckedFileRead.h"
#include "core/RecordFile.h"
#include "pump/PumpCalc.h"

namespace floquist::pump {

namespace {


// The numeric columns of a test in file order; the notes follow them.
constexpr std::array<PumpColumn, 6> kNumberColumns = {
    PumpColumn::Flow,  PumpColumn::SuctionPressure, PumpColumn::DischargePressure,
    PumpColumn::Speed, PumpColumn::AdjustedFlow,    PumpColumn::AdjustedPressure,
};

// How a column is converted between the unit systems and shown after opening.
struct ColumnDisplay {
    std::optional<calcfile::Quantity> quantity;  // none: never converted (speeds)
    std::string_view pattern;
};

// Speed falls through to the whole-number pattern with no quantity; Notes never reach here from
// decode, which reads notes as texts.
ColumnDisplay columnDisplay(PumpColumn column) {
    switch (column) {
        case PumpColumn::Flow:
        case PumpColumn::AdjustedFlow:
            return {calcfile::Quantity::Flow, "###0.0"};
        case PumpColumn::SuctionPressure:
        case PumpColumn::DischargePressure:
        case PumpColumn::AdjustedPressure:
            return {calcfile::Quantity::Pressure, "###0.00"};
        case PumpColumn::Speed:
        case PumpColumn::Notes:
            break;
    }
    return {std::nullopt, "###0"};
}

// Reads the numbers of a file saved in `from` units as the window shows them in `to` units.
class OpeningReader {
  public:
    OpeningReader(RecordReader& reader, UnitSystem from, UnitSystem to)
        : reader_(reader), from_(from), to_(to) {}

    // Reads the next number and hands readConverted the quantity, if any, and both systems, then
    // formats the result with the column's pattern, so the window's display rounding is applied on
    // opening.
    std::string text(const ColumnDisplay& display) {
        return formatNumber(readConverted(reader_, display.quantity, from_, to_), display.pattern);
    }

    // Diameters keep three decimals: 6.065 in opens as "6.065", and in an International window the
    // tests expect "154.051".
    std::string diameter() { return text({calcfile::Quantity::Diameter, "###0.000"}); }

    std::string column(PumpColumn column) {
        const std::string written = text(columnDisplay(column));
        // The adjusted boxes go through their display rule after formatting, so a stored adjusted
        // flow opens as the window shows it ("983" in the tests), not as "983.0".
        if (column == PumpColumn::AdjustedFlow) {
            return displayedAdjustedFlow(written);
        }
        if (column == PumpColumn::AdjustedPressure) {
            return displayedAdjustedPressure(written);
        }
        return written;
    }

  private:
    RecordReader& reader_;
    UnitSystem from_;
    UnitSystem to_;
};

PumpFileReadResult decode(RecordReader& reader, std::optional<UnitSystem> wanted) {
    PumpFileReadResult result;
    // Tells the reader the layout's 133 lines before any field is read.
    reader.requireLines(kPumpFileLines);

    // An unreadable unit line leaves fileUnits at its English default.
    if (const std::optional<UnitSystem> units = readUnitSystem(reader)) {
        result.fileUnits = *units;
    }
    const UnitSystem from = result.fileUnits;
    // Without a wanted system, from and current are equal and no value is converted.
    const UnitSystem current = wanted.value_or(from);
    PumpFileData& data = result.data;
    data.units = current;
    // Kept so that a later save writes the file back in the same encoding.
    data.encoding = reader.encoding();

    OpeningReader numbers(reader, from, current);
    // RatedRPM is read like a speed column: whole-number pattern and no quantity.
    data.ratedRpm = numbers.column(PumpColumn::Speed);
    data.suctionDiameter = numbers.diameter();
    data.dischargeDiameter = numbers.diameter();
    // All three titles come before any test's numbers, as in the file layout.
    for (PumpTestFields& test : data.tests) {
        // value_or keeps the loop going with an empty title; afterwards reader.error() tells
        // whether the read is usable.
        test.title = reader.text().value_or("");
    }
    for (PumpTestFields& test : data.tests) {
        for (PumpColumn column : kNumberColumns) {
            // Each column fills its six rows before the next column starts: Flow1(0..5), then
            // SPres1(0..5), and so on.
            for (std::string& text : columnTexts(test, column)) {
                text = numbers.column(column);
            }
        }
        for (std::string& note : test.notes) {
            note = reader.text().value_or("");
        }
    }
    // The fields are filled whatever the error; result.ok() tells the caller whether to use them.
    result.error = reader.error();
    return result;
}

// Reads the fields converted into `current`, and judges them as the file states them.
PumpFileReadResult decodeChecked(const RecordParseResult& parsed,
                                 std::optional<UnitSystem> current) {
    return decodeAndCheck(
        parsed, [&](RecordReader& reader) { return decode(reader, current); },
        [](RecordReader& reader, const PumpFileReadResult&) {
            // The check ignores the first result and decodes again in the file's own units,
            // because converted and rounded values could cross a limit that the stated value does
            // not cross.
            return pumpFileProblems(decode(reader, std::nullopt).data);
        });
}

}  // namespace

std::vector<FileFieldProblem> pumpFileProblems(const PumpFileData& data) {
    std::vector<FileFieldProblem> problems;
    const auto check = [&](const PumpFieldCheck& rule, std::string field,
                           const std::string& value) {
        // The limits follow data.units, which for the unconverted decode are the file's own units.
        const FieldLimits& limits = rule.limits(data.units);
        checkFileField(problems, kPumpErrorTitle,
                       {rule.field, rule.defaultText, limits.low, limits.high, limits.message},
                       std::move(field), value);
    };
    check(pumpFieldCheck(kRatedRpmName), std::string(kRatedRpmName), data.ratedRpm);
    check(pumpFieldCheck(kSuctionDiameterName), std::string(kSuctionDiameterName),
          data.suctionDiameter);
    check(pumpFieldCheck(kDischargeDiameterName), std::string(kDischargeDiameterName),
          data.dischargeDiameter);
    for (std::size_t test = 0; test < kTestCount; ++test) {
        for (PumpColumn column : kNumberColumns) {
            if (column == PumpColumn::AdjustedFlow || column == PumpColumn::AdjustedPressure) {
                continue;  // results, never typed
            }
            const PumpFieldCheck& rule = pumpFieldCheck(column);
            const PointTexts& texts = columnTexts(data.tests[test], column);
            // Only rows firstRow to lastRow of the rule are judged; the field name carries test
            // and row, e.g. "RPM(2)" or "SPres1a(3)".
            for (std::size_t row = rule.firstRow; row <= rule.lastRow; ++row) {
                check(rule, controlName(column, test, row), texts[row]);
            }
        }
    }
    return problems;
}

PumpFileContents pumpFileContents(const PumpFileData& data) {
    RecordWriter writer;
    // Written back in the encoding the fields were opened from.
    writer.setEncoding(data.encoding);
    writer.text(unitSystemName(data.units));
    // Each number box is stored as fieldValue of its text: a text that is not a number is saved as
    // 0, and a box showing "983" is saved as 983.
    writer.number(fieldValue(data.ratedRpm));
    writer.number(fieldValue(data.suctionDiameter));
    writer.number(fieldValue(data.dischargeDiameter));
    for (const PumpTestFields& test : data.tests) {
        // Titles and notes pass a label to the writer; a text it refuses sets writer.error(), and
        // the caller then gets no file.
        writer.text(test.title, "The test title");
    }
    for (const PumpTestFields& test : data.tests) {
        for (PumpColumn column : kNumberColumns) {
            for (const std::string& text : columnTexts(test, column)) {
                writer.number(fieldValue(text));
            }
        }
        for (const std::string& note : test.notes) {
            writer.text(note, "The note");
        }
    }
    return {writer.encodedContents(), writer.error()};
}

std::optional<std::string> writePumpFile(const std::filesystem::path& path,
                                         const PumpFileData& data) {
    const PumpFileContents file = pumpFileContents(data);
    // A refused title or note returns here before the file is touched, so an existing file keeps
    // its earlier bytes.
    if (file.error) {
        return file.error;
    }
    return writeTextFileAtomically(path, file.contents);
}

PumpFileReadResult readPumpFile(const std::filesystem::path& path,
                                std::optional<UnitSystem> current) {
    PumpFileReadResult result = decodeChecked(RecordReader::readFile(path), current);
    nameFileInError(result.error, "Pump rating file", path);
    return result;
}

PumpFileReadResult readPumpFileBytes(std::string_view bytes, std::optional<UnitSystem> current) {
    return decodeChecked(RecordReader::parse(bytes), current);
}

}  // namespace floquist::pump
