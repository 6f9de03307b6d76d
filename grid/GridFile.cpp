#include "grid/GridFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/NumberFormat.h"
#include "core/RecordFile.h"
#include "grid/GridFields.h"

namespace floquist::grid {

namespace {


enum class RecordKind { Logical, Number, State };
using Quantity = calcfile::Quantity;

// Records 2 to 51: the field, its kind, the quantity that converts it between the unit systems
// (none: a count, an angle or the C factor) and its format after opening in an English and in
// an International window.
struct GridRecord {
    std::string_view field;
    RecordKind kind;
    std::optional<Quantity> quantity;
    std::string_view englishPattern;
    std::string_view internationalPattern;
};

constexpr GridRecord logical(std::string_view field) {
    return {field, RecordKind::Logical, std::nullopt, "", ""};
}
constexpr GridRecord state(std::string_view field) {
    return {field, RecordKind::State, std::nullopt, "", ""};
}
constexpr GridRecord number(std::string_view field, std::optional<Quantity> quantity,
                            std::string_view english, std::string_view international) {
    return {field, RecordKind::Number, quantity, english, international};
}
constexpr GridRecord count(std::string_view field) {
    return number(field, std::nullopt, "###0", "###0");
}
constexpr GridRecord diameter(std::string_view field) {
    return number(field, Quantity::Diameter, "###0.000", "###0.00");
}
constexpr GridRecord length(std::string_view field) {
    return number(field, Quantity::Length, "###0.00", "###0.000");
}
constexpr GridRecord pressure(std::string_view field) {
    return number(field, Quantity::Pressure, "###0.00", "###0.000");
}
constexpr GridRecord flow(std::string_view field) {
    return number(field, Quantity::Flow, "###0.0", "###0.0");
}

constexpr std::array<GridRecord, kGridFileRecords - 1> kRecords = {{
    logical("DenArea"),
    logical("HeadsMEHP"),
    number("Den", Quantity::Density, "###0.00", "###0.0"),
    number("Area", Quantity::Area, "###0", "###0.0"),
    count("Heads"),
    pressure("MEHP"),
    number("Kfactor", Quantity::KFactor, "###0.0", "###0"),
    count("BL"),
    count("HBL"),
    length("HdSp"),
    length("LineSp"),
    diameter("BLDia"),
    diameter("NMDia"),
    diameter("FMDia"),
    diameter("NipDia"),
    length("NipLength"),
    count("Location"),
    length("Elev"),
    state("Outrigger"),
    diameter("txtFeedDia(0)"),
    diameter("txtFeedDia(1)"),
    diameter("txtFeedDia(2)"),
    diameter("txtFeedDia(3)"),
    diameter("txtFeedDia(4)"),
    length("txtFeedLength(0)"),
    length("txtFeedLength(1)"),
    length("txtFeedLength(2)"),
    length("txtFeedLength(3)"),
    length("txtFeedLength(4)"),
    count("Cfactor"),
    number("Thresh", Quantity::Diameter, "###0.0", "###0.0"),
    logical("SquareArea"),
    logical("MediumArea"),
    logical("LongArea"),
    count("FL"),
    count("HL"),
    count("OH"),
    count("Skew"),
    flow("Flow"),
    pressure("Pres"),
    flow("AFlow"),
    pressure("APres"),
    pressure("HPres"),
    pressure("LPres"),
    pressure("GPres"),
    pressure("FeedPres"),
    pressure("EPres"),
    logical("LongestArea"),
    number("Slope", std::nullopt, "###0.0", "###0.0"),
    state("SlopeDirection"),
}};

// A field that reads as 0 after opening shows the plain "0" (feed rows, threshold).
void plainZero(GridFieldTexts& fields, const std::string& name) {
    if (parseNumber(fields[name]).value_or(0.0) == 0) {
        fields[name] = "0";
    }
}

GridFileReadResult decode(RecordReader& reader, UnitSystem window) {
    GridFileReadResult result;
    reader.requireLines(kGridFileRecords);
    if (const std::optional<std::string> unitName = reader.text()) {
        if (const std::optional<UnitSystem> units = unitSystemNamed(*unitName)) {
            result.fileUnits = *units;
        } else {
            reader.fail("the unit system should be \"English\" or \"International\" but is \"" +
                        *unitName + "\".");
        }
    }
    for (const GridRecord& record : kRecords) {
        const std::string name(record.field);
        switch (record.kind) {
            case RecordKind::Logical:
                result.fields[name] =
                    std::string(reader.logical().value_or(false) ? kChecked : kUnchecked);
                break;
            case RecordKind::State: {
                const double value = reader.number().value_or(0.0);
                if (reader.ok() && value != 0 && value != 1) {
                    reader.fail("a check box state of 0 or 1 was expected.");
                }
                result.fields[name] = std::string(value == 1 ? kChecked : kUnchecked);
                break;
            }
            case RecordKind::Number: {
                const double value =
                    readConverted(reader, record.quantity, result.fileUnits, window);
                const std::string_view pattern = window == UnitSystem::English
                                                     ? record.englishPattern
                                                     : record.internationalPattern;
                result.fields[name] = formatNumber(value, pattern);
                if (isGridOutput(name)) {
                    result.fields[name] = gridOutputText(name, result.fields[name], window);
                }
                break;
            }
        }
    }
    for (int row = 0; row < kFeedRows; ++row) {
        plainZero(result.fields, feedDiaName(row));
        plainZero(result.fields, feedLengthName(row));
    }
    plainZero(result.fields, "Thresh");
    result.error = reader.error();
    result.encoding = reader.encoding();
    if (result.error) {
        result.fields.clear();
    }
    return result;
}

// Reads the fields converted into the window's unit system, and judges them as the file
// states them.
GridFileReadResult decodeAndCheck(const RecordParseResult& parsed, UnitSystem window) {
    RecordReader reader(parsed);
    GridFileReadResult result = decode(reader, window);
    if (result.ok()) {
        RecordReader again(parsed);
        result.problems = gridFileProblems(decode(again, result.fileUnits).fields, result.fileUnits);
    }
    return result;
}

}  // namespace

GridFileContents gridFileContents(UnitSystem units, const GridFieldTexts& fields,
                                  TextEncoding encoding) {
    RecordWriter writer;
    writer.setEncoding(encoding);
    writer.text(unitSystemName(units));
    for (const GridRecord& record : kRecords) {
        const std::string text = textOf(fields, record.field);
        if (record.kind == RecordKind::Logical) {
            writer.logical(text == kChecked);
            continue;
        }
        if (record.kind == RecordKind::State) {
            writer.number(text == kChecked ? 1 : 0);
            continue;
        }
        const std::optional<double> value = parseDisplayedNumber(text);
        if (!value) {
            return {"",
                    "\"" + text + "\" in " + std::string(record.field) +
                        " is not a number, so the file cannot be saved. Enter a number and "
                        "save again.",
                    std::string(record.field)};
        }
        writer.number(*value);
    }
    return {writer.encodedContents(), writer.error(), {}};
}

std::optional<std::string> writeGridFile(const std::filesystem::path& path, UnitSystem units,
                                         const GridFieldTexts& fields, TextEncoding encoding) {
    const GridFileContents file = gridFileContents(units, fields, encoding);
    if (file.error) {
        return file.error;
    }
    return writeTextFileAtomically(path, file.contents);
}

GridFileReadResult readGridFile(const std::filesystem::path& path, UnitSystem window) {
    GridFileReadResult result = decodeAndCheck(RecordReader::readFile(path), window);
    const std::string quotedPath = "\"" + path.string() + "\"";
    if (result.error && result.error->find(quotedPath) == std::string::npos) {
        result.error = "Grid file " + quotedPath + ": " + *result.error;
    }
    return result;
}

GridFileReadResult readGridFileBytes(std::string_view bytes, UnitSystem window) {
    return decodeAndCheck(RecordReader::parse(bytes), window);
}

std::vector<FileFieldProblem> gridFileProblems(const GridFieldTexts& fields, UnitSystem units) {
    // The pair Convert, Calc&Area and Calc&Dem derive in the design mode: disabled fields.
    const bool headsMode = isChecked(fields, "HeadsMEHP");
    const std::array<std::string_view, 2> derived =
        headsMode ? std::array<std::string_view, 2>{"Den", "Area"}
                  : std::array<std::string_view, 2>{"Heads", "MEHP"};
    std::vector<std::string> names = gridDesignEntryNames();
    names.insert(names.end(), {"Location", "Cfactor"});
    std::vector<FileFieldProblem> problems;
    for (const std::string& name : names) {
        if (std::find(derived.begin(), derived.end(), name) != derived.end()) {
            continue;
        }
        if (const FieldRule* rule = gridFieldRule(name, units)) {
            checkFileField(problems, kGridErrorTitle, *rule, name, textOf(fields, name));
        }
    }
    return problems;
}

}  // namespace floquist::grid
