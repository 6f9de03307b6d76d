/*
 * Writes and reads the graph file as a fixed sequence of records. Both FieldWriter and FieldReader
 * are driven by visitFields, so a field added or moved there changes the writer and the reader
 * together. Writing parses each displayed number back to a value and reports only the first field
 * that does not parse. Reading converts each number from the file's unit system to the current one
 * and formats it for display. readRecords reads the records twice: once into current units, and
 * once in the units the file was saved in.
 */
#include "graph/GraphFile.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "core/NumberFormat.h"
#include "core/RecordFile.h"

namespace floquist::graph {

namespace {

using graphfile::Quantity;

constexpr std::string_view kEnglishWord = "English";
constexpr std::string_view kInternationalWord = "International";

// How a number field is converted and shown.
struct NumberField {
    Quantity quantity;
    GraphFieldFormat format;
    // In English a value that shows as zero is written "0" instead of "0.0" or "0.00".
    bool plainZeroInEnglish = false;
};

// Most fields use these shared kinds; gpm(1) and Elev2 build their own to turn on the plain zero.
constexpr NumberField kFlow{Quantity::Flow, kGraphFlowFormat};
constexpr NumberField kPressure{Quantity::Pressure, kGraphPressureFormat};
constexpr NumberField kElevation{Quantity::Elevation, kGraphElevationFormat};
constexpr NumberField kDensity{Quantity::Density, kGraphDensityFormat};
constexpr NumberField kArea{Quantity::Area, kGraphAreaFormat};

std::string indexed(std::string_view name, std::size_t i) {
    return std::string(name) + "(" + std::to_string(i) + ")";
}

std::string fieldName(std::string_view window, std::string_view control) {
    return "The field " + std::string(control) + " of the " + std::string(window) + " window";
}

// Visits the 81 fields in file order; the writer and the reader share this one list.
template <class Data, class Visitor>
void visitFields(Data& d, Visitor& v) {
    auto& s = d.supply;
    // The unit word must come first: the reader sets fileUnits_ from it, and every later number is
    // converted with that.
    v.units(d.units);
    v.text(s.type, "The supply type");
    for (std::size_t i = 0; i < s.gpm.size(); ++i) {
        v.number(s.gpm[i], i == 1 ? NumberField{Quantity::Flow, kGraphFlowFormat, true} : kFlow,
                 fieldName("Supply", indexed("gpm", i)));
    }
    for (std::size_t i = 0; i < s.psi.size(); ++i) {
        v.number(s.psi[i], kPressure, fieldName("Supply", indexed("psi", i)));
    }
    v.number(s.PFlow, kFlow, fieldName("Supply", "PFlow"));
    v.number(s.PPres, kPressure, fieldName("Supply", "PPres"));
    v.text(s.pumpKind, "The pump kind");
    v.text(s.hoseOption, "The hose option");
    v.number(s.Hose, kFlow, fieldName("Supply", "Hose"));
    v.text(s.lossOption, "The loss option");
    for (std::size_t i = 0; i < s.Loss.size(); ++i) {
        v.number(s.Loss[i], kPressure, fieldName("Supply", indexed("Loss", i)));
    }
    v.number(s.TotalLoss, kPressure, fieldName("Supply", "TotalLoss"));
    v.text(s.elevationOption, "The elevation option");
    v.number(s.Elev, kElevation, fieldName("Supply", "Elev"));

    auto& m = d.demand;
    v.number(m.Den, kDensity, fieldName("Demand", "Den"));
    v.number(m.Area, kArea, fieldName("Demand", "Area"));
    v.number(m.Flow, kFlow, fieldName("Demand", "Flow"));
    v.number(m.Pres, kPressure, fieldName("Demand", "Pres"));
    v.number(m.Elev, kElevation, fieldName("Demand", "Elev"));
    v.number(m.Gpm, kFlow, fieldName("Demand", "Gpm"));
    v.number(m.Psi, kPressure, fieldName("Demand", "Psi"));
    v.number(m.Elev2, NumberField{Quantity::Elevation, kGraphElevationFormat, true},
             fieldName("Demand", "Elev2"));
    // Check boxes are stored as the numbers 1 and 0.
    v.check(m.NA);
    v.check(m.Bal);
    v.check(m.Avg);

    auto& t = d.title;
    v.text(t.Title, "The title");
    v.text(t.Description, "The description");
    v.text(t.Name1, "The name");
    v.text(t.Date1, "The date");

    auto& r = d.mdemand;
    for (std::size_t i = 0; i < r.Description.size(); ++i) {
        v.text(r.Description[i], "The label of multi-demand row " + std::to_string(i + 1));
    }
    for (std::size_t i = 0; i < r.Flow.size(); ++i) {
        v.number(r.Flow[i], kFlow, fieldName("Multi-Demand", indexed("Flow", i)));
    }
    for (std::size_t i = 0; i < r.Pres.size(); ++i) {
        v.number(r.Pres[i], kPressure, fieldName("Multi-Demand", indexed("Pres", i)));
    }
    for (std::size_t i = 0; i < r.Elev.size(); ++i) {
        v.number(r.Elev[i], kElevation, fieldName("Multi-Demand", indexed("Elev", i)));
    }
}

// Writes each field as its line; a number is the value of the field's text.
class FieldWriter {
  public:
    explicit FieldWriter(TextEncoding encoding) { writer_.setEncoding(encoding); }
    void units(UnitSystem units) {
        writer_.text(units == UnitSystem::English ? kEnglishWord : kInternationalWord);
    }
    void text(const std::string& value, const std::string& name) { writer_.text(value, name); }
    // The field kind is not needed here: the number is the value parsed from the shown text, in
    // the units the window uses.
    void number(const std::string& value, const NumberField&, const std::string& name) {
        const std::optional<double> number = parseDisplayedNumber(value);
        if (!number) {
            // Only the first bad field is reported, and none is reported once the record writer
            // has failed. A 0 is still written so later fields keep their places.
            if (!error_ && !writer_.error()) {
                error_ = name + " holds \"" + value + "\", which is not a number.";
            }
            writer_.number(0);
            return;
        }
        writer_.number(*number);
    }
    void check(bool state) { writer_.number(state ? 1 : 0); }

    GraphFileEncoding result() const {
        GraphFileEncoding encoding;
        // The field error takes precedence over the record writer's, and contents are set only
        // when there is no error.
        encoding.error = error_ ? error_ : writer_.error();
        if (!encoding.error) {
            encoding.contents = writer_.encodedContents();
        }
        return encoding;
    }
    const RecordWriter& writer() const { return writer_; }

  private:
    RecordWriter writer_;
    std::optional<std::string> error_;
};

// Reads each field in turn into the record; after the first error the rest are left alone.
class FieldReader {
  public:
    FieldReader(RecordReader reader, UnitSystem current)
        : reader_(std::move(reader)), current_(current) {}

    // When no line can be read, the reader has already failed and nothing changes.
    void units(UnitSystem& units) {
        const std::optional<std::string> word = reader_.text();
        if (!word) {
            return;
        }
        if (*word == kEnglishWord) {
            fileUnits_ = UnitSystem::English;
        } else if (*word == kInternationalWord) {
            fileUnits_ = UnitSystem::International;
        } else {
            reader_.fail(
                "this is not a graph file: its first line names no unit system (\"English\" or "
                "\"International\").");
            return;
        }
        // The line count is checked only once the first line has proved this is a graph file.
        reader_.requireLines(kGraphFileLines);
        // The record gets the current unit system; the file's own system is kept only in
        // fileUnits_ for the conversions.
        units = current_;
    }

    void text(std::string& field, const std::string&) {
        // When the read fails, the field keeps the value it had.
        if (std::optional<std::string> value = reader_.text()) {
            field = std::move(*value);
        }
    }

    void number(std::string& field, const NumberField& kind, const std::string&) {
        const std::optional<double> value = reader_.number();
        if (!value) {
            return;
        }
        const double converted = graphfile::convert(*value, kind.quantity, fileUnits_, current_);
        // A value that converts to infinity or NaN fails the read instead of being displayed.
        if (!std::isfinite(converted)) {
            reader_.fail("the number is too large.");
            return;
        }
        std::string shown = formatNumber(converted, kind.format.of(current_));
        // Testing the displayed text catches small values that round to zero as well as an exact
        // zero.
        if (kind.plainZeroInEnglish && current_ == UnitSystem::English &&
            parseNumber(shown) == 0.0) {
            shown = "0";
        }
        field = std::move(shown);
    }

    void check(bool& state) {
        const std::optional<double> value = reader_.number();
        if (!value) {
            return;
        }
        // Any other value, such as 2 or 0.5, fails the read.
        if (*value != 0.0 && *value != 1.0) {
            reader_.fail("a check box state must be 0 or 1, not " + fieldText(*value) + ".");
            return;
        }
        state = *value == 1.0;
    }

    const RecordReader& reader() const { return reader_; }
    UnitSystem fileUnits() const { return fileUnits_; }

  private:
    RecordReader reader_;
    UnitSystem current_;
    UnitSystem fileUnits_ = UnitSystem::English;
};

}  // namespace

GraphFileEncoding encodeGraphFile(const GraphFileData& data) {
    FieldWriter writer(data.encoding);
    visitFields(data, writer);
    return writer.result();
}

std::optional<std::string> saveGraphFile(const GraphFileData& data,
                                         const std::filesystem::path& path) {
    FieldWriter writer(data.encoding);
    visitFields(data, writer);
    const GraphFileEncoding encoding = writer.result();
    if (!encoding.ok()) {
        // The error names the path; otherwise the result is whatever commitTo returns.
        return *encoding.error + " The file \"" + path.string() + "\" was not written.";
    }
    return writer.writer().commitTo(path);
}

namespace {

GraphFileRead readRecords(RecordParseResult parsed, UnitSystem current) {
    // The copy is kept because the first reader takes `parsed`, and the as-saved pass needs the
    // same records.
    const RecordParseResult copy = parsed;
    FieldReader reader(RecordReader(std::move(parsed)), current);
    GraphFileRead read;
    if (reader.reader().ok()) {
        visitFields(read.data, reader);
    }
    if (reader.reader().ok()) {
        // The second pass uses the file's units as the current system, so asSaved holds the values
        // in the units the file was saved in.
        FieldReader asSaved(RecordReader(copy), reader.fileUnits());
        visitFields(read.asSaved, asSaved);
        read.asSaved.encoding = copy.encoding;
    }
    // When the first pass failed, the record is reset to defaults so no half-read fields remain,
    // and the reader's error is returned.
    if (!reader.reader().ok()) {
        read.data = GraphFileData{};
        read.error = reader.reader().error();
    }
    // The file's units and encoding are reported even when the read failed.
    read.fileUnits = reader.fileUnits();
    read.data.encoding = reader.reader().encoding();
    return read;
}

}  // namespace

GraphFileRead decodeGraphFile(std::string_view bytes, UnitSystem current) {
    return readRecords(RecordReader::parse(bytes), current);
}

GraphFileRead readGraphFile(const std::filesystem::path& path, UnitSystem current) {
    return readRecords(RecordReader::readFile(path), current);
}

}  // namespace floquist::graph
