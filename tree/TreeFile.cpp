/*
 * Reads and writes the tree file as one fixed sequence of records: the unit name, then logical
 * choices and numbers in an order that decode and treeFileWriter both take from designLines and
 * resultLines, so changing either list changes both reading and writing. While decoding, each
 * stored number goes through Opening, which converts it from the file's unit system to the wanted
 * one and formats it with that system's pattern. readChoice and the shape count require exactly
 * one true flag in each group. decodeChecked decodes twice: once converted for the window, and
 * once in the file's own units to collect treeFileProblems.
 */
#include "tree/TreeFile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "core/CheckedFileRead.h"
#include "core/NumberFormat.h"
#include "core/RecordFile.h"
#include "tree/TreeData.h"

namespace floquist::tree {

namespace {

using enum TreeField;
using Quantity = calcfile::Quantity;

// How a number line is converted and shown.
struct NumberLine {
    // With nullopt the stored number is kept as it is, whatever the two unit systems; counts and
    // the slope use this.
    std::optional<Quantity> quantity;  // nullopt: never converted
    std::string_view englishPattern;
    std::string_view internationalPattern;
    bool zeroReadsZero = false;  // a value of 0 is shown as "0" (empty rows, the threshold)
};

// Each pair picks the decimals for the target unit system; for example, a density shows two
// decimals in English and one in International.
constexpr NumberLine kDensity{Quantity::Density, "###0.00", "###0.0"};
constexpr NumberLine kArea{Quantity::Area, "###0", "###0.0"};
constexpr NumberLine kCount{std::nullopt, "###0", "###0"};
constexpr NumberLine kPressure{Quantity::Pressure, "###0.00", "###0.000"};
constexpr NumberLine kKFactor{Quantity::KFactor, "###0.0", "###0"};
constexpr NumberLine kLength{Quantity::Length, "###0.00", "###0.000"};
constexpr NumberLine kDiameter{Quantity::Diameter, "###0.000", "###0.00"};
constexpr NumberLine kFlow{Quantity::Flow, "###0.0", "###0.0"};
constexpr NumberLine kSlope{std::nullopt, "###0.0", "###0.0"};
constexpr NumberLine kThreshold{Quantity::Diameter, "###0.0", "###0.0", true};

// Works on a copy, so the shared constants keep zeroReadsZero false and only the table rows show a
// zero as "0".
NumberLine rowLine(NumberLine line) {
    line.zeroReadsZero = true;
    return line;
}

struct FieldLine {
    TreeField field;
    NumberLine line;
};

// The number fields of lines 4 to 63.
std::vector<FieldLine> designLines() {
    // The ten single fields come first, in the file's order; the table cells follow them.
    std::vector<FieldLine> lines = {
        {Den, kDensity},      {Area, kArea},   {Heads, kCount},   {MEHP, kPressure},
        {Kfactor, kKFactor},  {HdSp, kLength}, {LineSp, kLength}, {NipDia, kDiameter},
        {NipLength, kLength}, {Elev, kLength},
    };
    // The order of the columns, and of the rows inside each column, sets the order of the file;
    // reordering them shifts every later number.
    const std::array<std::pair<TreeColumn, NumberLine>, 6> columns = {{
        {TreeColumn::LongBranchDia, rowLine(kDiameter)},
        {TreeColumn::ShortBranchDia, rowLine(kDiameter)},
        {TreeColumn::CrossDia, rowLine(kDiameter)},
        {TreeColumn::CrossNo, rowLine(kCount)},
        {TreeColumn::FeedDia, rowLine(kDiameter)},
        {TreeColumn::FeedLength, rowLine(kLength)},
    }};
    for (const auto& [column, line] : columns) {
        // Cells are appended column by column, so every long-branch diameter comes before any
        // short-branch one.
        for (std::size_t i = 0; i < columnRows(column); ++i) {
            lines.push_back({treeCell(column, i), line});
        }
    }
    return lines;
}

// The number fields of lines 67 to 80.
std::vector<FieldLine> resultLines() {
    // HL, FL, OH and Cfactor use kCount: they are never converted and are shown with no decimals.
    return {{HL, kCount},         {FL, kCount},       {OH, kCount},       {Cfactor, kCount},
            {Thresh, kThreshold}, {Flow, kFlow},      {Pres, kPressure},  {AFlow, kFlow},
            {APres, kPressure},   {HPres, kPressure}, {LPres, kPressure}, {CPres, kPressure},
            {FPres, kPressure},   {EPres, kPressure}};
}

class Opening {
  public:
    // Holds the reader by reference, so it must not outlive it; each field call takes the next
    // number from the reader.
    Opening(RecordReader& reader, UnitSystem from, UnitSystem to)
        : reader_(reader), from_(from), to_(to) {}

    void field(TreeFields& fields, const FieldLine& f) {
        const std::optional<double> stored = reader_.number();
        // When no number comes back, the field keeps the default that designTreeFields set before
        // the walk.
        if (!stored) {
            return;
        }
        const double value =
            f.line.quantity ? calcfile::convert(*stored, *f.line.quantity, from_, to_) : *stored;
        // The pattern follows the target system, not the file's.
        const std::string_view pattern =
            to_ == UnitSystem::English ? f.line.englishPattern : f.line.internationalPattern;
        // For example, a threshold of 0 is set to "0", while a nonzero threshold goes through
        // formatNumber with its pattern.
        fields.set(f.field, f.line.zeroReadsZero && value == 0 ? std::string("0")
                                                               : formatNumber(value, pattern));
    }

  private:
    RecordReader& reader_;
    UnitSystem from_;
    UnitSystem to_;
};

// Reads `count` logical lines; exactly one of them must be true.
std::optional<std::size_t> readChoice(RecordReader& reader, int count, std::string_view what) {
    // chosen keeps the index of the last true line, and chosenCount counts every true line.
    std::optional<std::size_t> chosen;
    int chosenCount = 0;
    for (int i = 0; i < count; ++i) {
        // A logical that cannot be read counts as false.
        if (reader.logical().value_or(false)) {
            chosen = static_cast<std::size_t>(i);
            ++chosenCount;
        }
    }
    // Checked only while the reader is still ok, so a failed read is not also blamed on the
    // choice.
    if (reader.ok() && chosenCount != 1) {
        reader.fail(std::string("exactly one ") + std::string(what) + " should be #TRUE#.");
    }
    // With no true line the result is nullopt; with two, it is the later index.
    return chosen;
}

TreeFileReadResult decode(RecordReader& reader, std::optional<UnitSystem> wanted) {
    TreeFileReadResult result;
    reader.requireLines(kTreeFileLines);
    // If the unit line does not read, fileUnits keeps its English default.
    if (const std::optional<UnitSystem> units = readUnitSystem(reader)) {
        result.fileUnits = *units;
    }
    // With nullopt the target is the file's own system.
    const UnitSystem current = wanted.value_or(result.fileUnits);
    TreeFields& fields = result.fields;
    // Defaults are set before any reading, so fields that fail to read keep them.
    fields = designTreeFields(current);
    Opening numbers(reader, result.fileUnits, current);

    const std::optional<std::size_t> mode = readChoice(reader, 2, "design mode of lines 2 and 3");
    // A true second line means heads mode; nullopt or index 0 means density and area.
    fields.headsMode = mode == 1u;
    for (const FieldLine& line : designLines()) {
        numbers.field(fields, line);
    }
    // Three shape flags come before the result block and the fourth comes after it, so the result
    // numbers must be read in between.
    std::array<bool, 4> shapes{};
    for (std::size_t i = 0; i < 3; ++i) {
        shapes[i] = reader.logical().value_or(false);
    }
    for (const FieldLine& line : resultLines()) {
        numbers.field(fields, line);
    }
    shapes[3] = reader.logical().value_or(false);
    // For example, square and longest both true gives a count of 2, and the read fails.
    if (reader.ok() && std::count(shapes.begin(), shapes.end(), true) != 1) {
        reader.fail("exactly one shape factor of lines 64 to 66 and 81 should be #TRUE#.");
    }
    // If several flags are true the last one wins; if none are, shape keeps its default.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i]) {
            // Index i becomes the enumerator with that value, while the writer checks the fourth
            // flag against AreaShape::Longest, so a round trip keeps the shape only when Longest
            // has the value 3.
            fields.shape = static_cast<AreaShape>(i);
        }
    }
    numbers.field(fields, {Slope, kSlope});
    // The direction is read raw, outside Opening, so it is never converted or formatted.
    const std::optional<double> direction = reader.number();
    // A missing direction passes this check; a stored value such as 2 fails it.
    if (direction && *direction != 0 && *direction != 1) {
        reader.fail("the slope direction should be 0 or 1.");
    }
    // False both when the direction is missing and when it is 0.
    fields.slopeAlongBranch = direction == 1.0;
    result.error = reader.error();
    result.encoding = reader.encoding();
    return result;
}

// Reads the fields converted into `current`, and judges them as the file states them.
TreeFileReadResult decodeChecked(const RecordParseResult& parsed,
                                 std::optional<UnitSystem> current) {
    return decodeAndCheck(
        parsed, [&](RecordReader& reader) { return decode(reader, current); },
        [](RecordReader& reader, const TreeFileReadResult&) {
            // The first decode's result is ignored here; decoding again with nullopt judges the
            // values in the file's own units.
            return treeFileProblems(decode(reader, std::nullopt).fields);
        });
}

RecordWriter treeFileWriter(const TreeFields& fields, TextEncoding encoding) {
    RecordWriter writer;
    writer.setEncoding(encoding);
    writer.text(unitSystemName(fields.units));
    // Exactly one of the two flags is true, which is what readChoice requires when the file is
    // read back.
    writer.logical(!fields.headsMode);
    writer.logical(fields.headsMode);
    for (const FieldLine& line : designLines()) {
        // Writes each field's numeric value without conversion, under the unit name of
        // fields.units.
        writer.number(fields.value(line.field));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        writer.logical(fields.shape == static_cast<AreaShape>(i));
    }
    for (const FieldLine& line : resultLines()) {
        writer.number(fields.value(line.field));
    }
    writer.logical(fields.shape == AreaShape::Longest);
    writer.number(fields.value(Slope));
    // The slope direction is stored as 1 or 0, matching the check in decode.
    writer.number(fields.slopeAlongBranch ? 1 : 0);
    return writer;
}

}  // namespace

std::string treeFileContents(const TreeFields& fields, TextEncoding encoding) {
    return treeFileWriter(fields, encoding).encodedContents();
}

std::optional<std::string> writeTreeFile(const std::filesystem::path& path,
                                         const TreeFields& fields, TextEncoding encoding) {
    return treeFileWriter(fields, encoding).commitTo(path);
}

TreeFileReadResult readTreeFile(const std::filesystem::path& path,
                                std::optional<UnitSystem> current) {
    TreeFileReadResult result = decodeChecked(RecordReader::readFile(path), current);
    nameFileInError(result.error, "Tree file", path);
    return result;
}

TreeFileReadResult readTreeFileBytes(std::string_view bytes, std::optional<UnitSystem> current) {
    // Read from bytes, so nameFileInError is not applied.
    return decodeChecked(RecordReader::parse(bytes), current);
}

std::vector<FileFieldProblem> treeFileProblems(const TreeFields& fields) {
    // The pair Convert, Calc&Area and Calc&Dem derive in the design mode: disabled fields.
    const std::array<TreeField, 2> derived =
        fields.headsMode ? std::array{Den, Area} : std::array{Heads, MEHP};
    std::vector<FileFieldProblem> problems;
    // Fields run in treeEntryFields order; a field with no rule for these units is not judged.
    for (const TreeField field : treeEntryFields()) {
        if (std::find(derived.begin(), derived.end(), field) != derived.end()) {
            continue;
        }
        if (const std::optional<TreeFieldRule> rule = treeFieldRule(field, fields.units)) {
            checkFileField(problems, rule->title, rule->rule, std::string(treeFieldName(field)),
                           fields.text(field));
        }
    }
    return problems;
}

}  // namespace floquist::tree
