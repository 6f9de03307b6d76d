/*
 * Reads and writes the network file. Bytes become text (a UTF-8 byte-order mark dropped, invalid
 * UTF-8 read as Windows-1252), then lines, then CSV rows with blank ones dropped. Reader walks the
 * rows in a fixed order: the signature line, the settings, [nodes], then [pipes]. It fills a
 * Network, the file line of every key and item (NetworkLines), and each cell's raw text
 * (NetworkFileCells). A fault in the file's shape stops at once and returns no cells. A value that
 * cannot be read records only the first message and reading goes on, so the window receives every
 * text for mending; checkNetwork's first problem is then mapped back to its line. networkFileText
 * writes the same layout with CRLF line ends and quoted fields, and writeNetworkFile refuses texts
 * holding line breaks before writing.
 */
#include "network/NetworkFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "core/NumberFormat.h"
#include "core/PlainText.h"
#include "core/WholeFile.h"
#include "core/RecordFile.h"
#include "network/NetworkRows.h"

namespace floquist::network {

namespace {

std::string lineText(int line) {
    return "Line " + std::to_string(line) + ": ";
}

struct Row {
    // The 1-based file line, kept because blank lines are dropped and row indices no longer match
    // lines.
    int line = 0;
    std::vector<std::string> fields;  // trailing empty fields removed
};

// The most fields a row of a network file has (the pipes' columns).
constexpr std::size_t kMostFields = std::max(kNodeColumnNames.size(), kPipeColumnNames.size());

// The file's rows, blank ones left out; an error names the line.
std::optional<std::string> splitRows(const std::string& text, std::vector<Row>& rows) {
    int line = 0;
    // The line count advances for every line, including blank ones, so messages name true file
    // lines.
    for (const std::string_view raw : textLines(text)) {
        ++line;
        // A NUL byte refuses the whole file before any CSV parsing.
        if (raw.find('\0') != std::string_view::npos) {
            return lineText(line) + "the file holds binary data; it is not a network file.";
        }
        CsvLine csv = splitCsvLine(raw, kMostFields);
        if (!csv.error.empty()) {
            return lineText(line) + csv.error;
        }
        // A line of only spaces or commas yields no fields, so it is dropped like a blank line.
        if (!csv.fields.empty()) {
            rows.push_back({line, std::move(csv.fields)});
        }
    }
    return std::nullopt;
}

// Reads the rows into a network; the first fault ends the reading.
class Reader {
  public:
    explicit Reader(std::vector<Row> rows) : rows_(std::move(rows)) {}

    // The file's shape is checked first; then value faults; then trailing text; then the network's
    // own checks. Only a file passing all four returns a network.
    NetworkFileReading read() {
        NetworkFileReading out;
        if (rows_.empty()) {
            out.error = "The file is empty.";
            return out;
        }
        // Short-circuits: the first part that fails leaves error_ set and the rest unread.
        if (!signature() || !settings() || !nodes() || !pipes()) {
            out.error = error_;
            return out;
        }
        // From here the file's shape is sound: a refusal keeps its texts for mending.
        cells_.settings.units = network_.units;
        cells_.settings.title = network_.title;
        cells_.settings.solve = network_.solve;
        cells_.settings.headLoss = network_.headLoss;
        if (!valueError_.empty()) {
            out.error = valueError_;
            out.cells = std::move(cells_);
            return out;
        }
        // items() stops at any row starting with "[", so a row left over after [pipes] means a
        // further section or heading.
        if (section_ < rows_.size()) {
            out.error = lineText(rows_[section_].line) + shownText(rows_[section_].fields[0]) +
                        " is not a part of a network file (after [pipes] nothing may follow).";
            return out;
        }
        out.lines = lines_;
        const std::vector<NetworkProblem> problems = checkNetwork(network_, 1);
        if (!problems.empty()) {
            // A problem with no known line (0) gives the message without a line prefix.
            const int line = lines_.lineOf(problems.front());
            out.error = (line > 0 ? lineText(line) : std::string()) + problems.front().message;
            out.cells = std::move(cells_);
            return out;
        }
        out.network = std::move(network_);
        return out;
    }

  private:
    // Returns false so a caller can write "return fail(...)" and end the reading.
    bool fail(int line, const std::string& message) {
        error_ = lineText(line) + message;
        return false;
    }

    // A value that cannot be read: the reading goes on (the first such fault is the file's
    // refusal), so that every text reaches the window for mending.
    bool valueFault(int line, const std::string& message) {
        // Only the first value fault is kept; it returns true so the row readers carry on.
        if (valueError_.empty()) {
            valueError_ = lineText(line) + message;
        }
        return true;
    }

    bool signature() {
        const Row& row = rows_[0];
        if (row.line != 1 || row.fields.size() < 2 || row.fields[0] != kNetworkFileSignature) {
            return fail(row.line, "this is not a Floquist network file (its first line should be "
                                  "\"Floquist network,1\").");
        }
        // The version is compared as text, so "1.0" is refused.
        if (row.fields[1] != "1") {
            return fail(row.line, "network file version " + shownText(row.fields[1]) +
                                      " is not one this program reads (it reads version 1).");
        }
        // Trailing empty fields are already gone, so "Floquist network,1," still passes.
        if (row.fields.size() > 2) {
            return fail(row.line, "the first line has more than \"Floquist network,1\".");
        }
        // The settings start at the second row.
        section_ = 1;
        return true;
    }

    std::optional<double> numberField(const Row& row, std::size_t i, const char* what) {
        // The text is trimmed and must parse as a finite number. On failure the caller receives
        // nullopt, after a value fault, and picks its own default.
        const std::string_view text = trimmedCell(row.fields[i]);
        const std::optional<double> value = parseNumber(text);
        if (!value || !std::isfinite(*value)) {
            valueFault(row.line, std::string(what) + " should be a number, not " +
                                     shownText(text) + ".");
            return std::nullopt;
        }
        return value;
    }

    bool settings() {
        std::map<std::string, int> seen;
        for (; section_ < rows_.size(); ++section_) {
            const Row& row = rows_[section_];
            // Keys are trimmed and lower-cased, so "Units" and " units" are the same key; the
            // first key starting with "[" ends the settings.
            const std::string key = lowerCase(trimmedCell(row.fields[0]));
            if (key.starts_with("[")) {
                break;
            }
            // A repeated key is a shape fault, and it names the line where the key first appeared.
            if (!seen.emplace(key, row.line).second) {
                return fail(row.line, shownText(key) + " is given twice (first on line " +
                                          std::to_string(seen[key]) + ").");
            }
            // Recorded for NetworkLines::lineOf, which maps a setting's problem back to its line.
            lines_.keys.emplace_back(key, row.line);
            if (!setting(row, key)) {
                return false;
            }
        }
        // Read after the loop, because the margin's units depend on a units line that may come
        // later.
        if (seen.count("safety_margin") != 0) {
            safetyMargin(seen["safety_margin"]);
        }
        // Supply mode needs the supply line; the fault names the solve line.
        if (network_.solve == SolveMode::Supply && seen.count("supply") == 0) {
            return fail(seen["solve"],
                        "solve supply needs the supply line (supply,static,residual,flow).");
        }
        return true;
    }

    void safetyMargin(int line) {
        const std::string& text = cells_.settings.safetyMargin;
        const auto margin = readSafetyMargin(text, network_.units);
        if (!margin) {
            const std::string unit = network_.units == UnitSystem::English ? "psi" : "bar";
            valueFault(line, "the safety margin should be a pressure (10" + unit +
                                 "), a per cent (10%) or both (10" + unit + "|10%), not " +
                                 shownText(text) + ".");
        }
        network_.design.safetyMargin = margin.value_or(SafetyMargin{});
    }

    bool setting(const Row& row, const std::string& key) {
        // Trailing empty fields are dropped, so "density," has one field and fails count(1).
        // Example: "supply,100,80" has 3 fields where 4 are wanted, giving "supply takes 3
        // values."
        const auto count = [&](std::size_t wanted) {
            if (row.fields.size() != wanted + 1) {
                return fail(row.line, key + " takes " + std::to_string(wanted) +
                                          (wanted == 1 ? " value." : " values."));
            }
            return true;
        };
        const auto word = [&]() { return lowerCase(trimmedCell(row.fields[1])); };
        if (key == "units") {
            if (!count(1)) {
                return false;
            }
            const std::string value(trimmedCell(row.fields[1]));
            const std::optional<UnitSystem> units = unitSystemNamed(value);
            if (!units) {
                return fail(row.line,
                            "units should be English or International, not " + shownText(value) +
                                ".");
            }
            network_.units = *units;
            return true;
        }
        if (key == "title") {
            // The value is optional: "title" alone gives an empty title. An unquoted comma splits
            // the title into a third field, which is refused.
            if (row.fields.size() > 2) {
                return fail(row.line, "the title takes one value (quote a title with a comma).");
            }
            network_.title = row.fields.size() > 1 ? std::string(trimmedCell(row.fields[1])) : "";
            return true;
        }
        if (std::string* text = projectText(key)) {
            // Project and supply-test texts follow the same rule as the title.
            if (row.fields.size() > 2) {
                return fail(row.line, key + " takes one value (quote a text with a comma).");
            }
            *text = row.fields.size() > 1 ? std::string(trimmedCell(row.fields[1])) : "";
            return true;
        }
        if (key == "supply_elevation") {
            if (!count(1)) {
                return false;
            }
            cells_.settings.supplyElevation = std::string(trimmed(row.fields[1]));
            // An unreadable elevation becomes nullopt after a value fault; the text is kept in the
            // cells for mending.
            network_.supplyTest.elevation =
                numberField(row, 1, "the elevation of the supply test");
            return true;
        }
        if (key == "velocity_pressure") {
            // Any word other than yes or no is a shape fault, not a value fault.
            if (!count(1) || !yesOrNo(row, key, network_.velocityPressure)) {
                return false;
            }
            return true;
        }
        if (key == "solve") {
            if (!count(1)) {
                return false;
            }
            // An unknown mode word is a shape fault, so nothing is shown for mending; the same
            // holds for headloss.
            const std::optional<SolveMode> mode = solveModeNamed(word());
            if (!mode) {
                return fail(row.line, "solve should be demand, pressure or supply, not " +
                                          shownText(row.fields[1]) + ".");
            }
            network_.solve = *mode;
            return true;
        }
        if (key == "headloss") {
            if (!count(1)) {
                return false;
            }
            const std::optional<HeadLossForm> form = headLossFormNamed(word());
            if (!form) {
                return fail(row.line, "headloss should be program or epanet, not " +
                                          shownText(row.fields[1]) + ".");
            }
            network_.headLoss = *form;
            return true;
        }
        if (key == "density" || key == "area" || key == "hose") {
            if (!count(1)) {
                return false;
            }
            const bool hose = key == "hose";
            const std::string what = hose ? "the hose allowance" : "the design " + key;
            const std::optional<double> value = numberField(row, 1, what.c_str());
            // A negative value is a value fault and is stored as 0. Example: "-5" gives "the
            // design area should not be below 0." and an area of 0, while "-5" stays in the cells.
            if (value && *value < 0) {
                valueFault(row.line, what + " should not be below 0.");
            }
            // Picks the field this key sets, so one branch serves all three keys.
            double& setting = hose              ? network_.design.hose
                              : key == "area"   ? network_.design.area
                                                : network_.design.density;
            setting = std::max(0.0, value.value_or(0));
            (hose ? cells_.settings.hose
                  : key == "area" ? cells_.settings.area : cells_.settings.density) =
                std::string(trimmed(row.fields[1]));
            return true;
        }
        if (key == "safety_margin") {
            if (!count(1)) {
                return false;
            }
            // Read once the units are known (safetyMargin), whichever line comes first.
            cells_.settings.safetyMargin = std::string(trimmed(row.fields[1]));
            return true;
        }
        if (key == "branch_direction" || key == "search") {
            if (!count(1)) {
                return false;
            }
            // Each takes one of two words: the first ("y", "yes") sets it.
            const bool direction = key == "branch_direction";
            const char* on = direction ? "y" : "yes";
            const char* off = direction ? "x" : "no";
            // Words are lower-cased first. Example: branch_direction "Y" sets BranchDirection::Y,
            // and search "No" sets false.
            if (word() != on && word() != off) {
                return fail(row.line, key + " should be " + off + " or " + on + ", not " +
                                          shownText(row.fields[1]) + ".");
            }
            if (direction) {
                network_.design.branches = word() == on ? BranchDirection::Y : BranchDirection::X;
                cells_.settings.branches = network_.design.branches;
            } else {
                network_.design.search = word() == on;
                cells_.settings.search = network_.design.search;
            }
            return true;
        }
        if (key == "source_pressure") {
            if (!count(1)) {
                return false;
            }
            cells_.settings.sourcePressure = std::string(trimmed(row.fields[1]));
            const std::optional<double> value = numberField(row, 1, "the source pressure");
            // An unreadable pressure leaves the network's value unchanged; the value fault already
            // keeps the network from being returned.
            if (value) {
                network_.sourcePressure = *value;
            }
            return true;
        }
        if (key == "supply") {
            if (!count(3)) {
                return false;
            }
            cells_.settings.staticPressure = std::string(trimmed(row.fields[1]));
            cells_.settings.residualPressure = std::string(trimmed(row.fields[2]));
            cells_.settings.testFlow = std::string(trimmed(row.fields[3]));
            const auto a = numberField(row, 1, "the static pressure");
            const auto b = numberField(row, 2, "the residual pressure");
            const auto c = numberField(row, 3, "the test flow");
            // Each unreadable number becomes 0; only the first of them is reported.
            network_.supply = {a.value_or(0), b.value_or(0), c.value_or(0)};
            return true;
        }
        // An unknown key is a shape fault, and the message lists every known key.
        return fail(row.line, shownText(row.fields[0]) +
                                  " is not a setting of a network file (units, title, solve, "
                                  "source_pressure, supply, headloss, density, area, "
                                  "hose, safety_margin, branch_direction, search, project, "
                                  "location, owner, "
                                  "contractor, designer, hazard, authority, date, supply_date, "
                                  "supply_location, supply_elevation, velocity_pressure).");
    }

    // The free-text field a key names (the project's, the supply test's date and place);
    // none for any other key.
    std::string* projectText(const std::string& key) {
        // Each kProjectFields entry gives the key, a member pointer into network_.project and a
        // caption; the pointer returned is into network_ itself.
        for (const auto& [name, field, caption] : kProjectFields) {
            if (key == name) {
                return &(network_.project.*field);
            }
        }
        if (key == "supply_date") {
            return &network_.supplyTest.date;
        }
        if (key == "supply_location") {
            return &network_.supplyTest.location;
        }
        return nullptr;
    }

    bool yesOrNo(const Row& row, const std::string& key, bool& value) {
        const std::string word = lowerCase(trimmedCell(row.fields[1]));
        if (word != "yes" && word != "no") {
            return fail(row.line, key + " should be no or yes, not " + shownText(row.fields[1]) +
                                      ".");
        }
        // The word is lower-cased, so "YES" reads as yes.
        value = word == "yes";
        return true;
    }

    // A section's heading line and its column row: the index of each known column.
    template <std::size_t N>
    bool heading(const char* name, const std::array<std::string_view, N>& columns,
                 const std::vector<std::string_view>& required, int& headingLine,
                 std::vector<int>& at) {
        // The heading must be the next row, alone on its row. When the rows have run out, the
        // fault names the line after the last row.
        if (section_ >= rows_.size() || lowerCase(trimmedCell(rows_[section_].fields[0])) != name ||
            rows_[section_].fields.size() != 1) {
            const int line = section_ < rows_.size() ? rows_[section_].line
                                                     : rows_.back().line + 1;
            return fail(line, std::string("the ") + name + " section was expected here.");
        }
        headingLine = rows_[section_].line;
        ++section_;
        // The row after the heading must hold the column names, not another heading.
        if (section_ >= rows_.size() || rows_[section_].fields[0].starts_with("[")) {
            return fail(headingLine + 1, std::string("the column names of ") + name +
                                             " were expected here.");
        }
        const Row& row = rows_[section_++];
        // at maps each known column, in table order, to its position in the file's rows; -1 marks
        // a column the file leaves out. Column order in the file is free.
        at.assign(columns.size(), -1);
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            const std::string column = lowerCase(trimmedCell(row.fields[i]));
            const auto found = std::find(columns.begin(), columns.end(), column);
            // An unknown name is a shape fault, and the message lists the known columns.
            if (found == columns.end()) {
                std::string known;
                for (const std::string_view c : columns) {
                    known += (known.empty() ? "" : ", ") + std::string(c);
                }
                return fail(row.line, shownText(row.fields[i]) + " is not a column of " + name +
                                          " (" + known + ").");
            }
            int& slot = at[found - columns.begin()];
            if (slot >= 0) {
                return fail(row.line, "the column " + column + " is named twice.");
            }
            slot = static_cast<int>(i);
        }
        // Required columns are checked after every name has been read, so they may come in any
        // order.
        for (const std::string_view column : required) {
            const auto index = std::find(columns.begin(), columns.end(), column) - columns.begin();
            if (at[index] < 0) {
                return fail(row.line, std::string(name) + " needs the column " +
                                          std::string(column) + ".");
            }
        }
        // The number of names bounds the width of every item row in this section.
        columns_ = static_cast<int>(row.fields.size());
        return true;
    }

    // The rows of a section, up to the next heading.
    template <typename ReadRow>
    bool items(ReadRow readRow) {
        for (; section_ < rows_.size(); ++section_) {
            const Row& row = rows_[section_];
            if (row.fields[0].starts_with("[")) {
                return true;
            }
            // A row wider than the names is refused. A shorter one is allowed, since trailing
            // empties were dropped and its missing cells read as empty.
            if (static_cast<int>(row.fields.size()) > columns_) {
                return fail(row.line, "the row has " + std::to_string(row.fields.size()) +
                                          " fields; the column names give " +
                                          std::to_string(columns_) + ".");
            }
            if (!readRow(row)) {
                return false;
            }
        }
        return true;
    }

    static std::string_view field(const Row& row, int index) {
        // A column left out (-1) or past the row's end reads as empty text.
        return index >= 0 && index < static_cast<int>(row.fields.size())
                   ? trimmedCell(row.fields[index])
                   : std::string_view();
    }

    // The cells of a row by the table's columns (NodeCol, PipeCol), empty where the file
    // leaves a column out or the row ends early.
    template <std::size_t N>
    static std::array<std::string_view, N> cells(const Row& row, const std::vector<int>& at) {
        // Reorders a row into table column order, whatever order the file uses.
        std::array<std::string_view, N> out{};
        for (std::size_t c = 0; c < N; ++c) {
            out[c] = field(row, at[c]);
        }
        return out;
    }

    bool nodes() {
        std::vector<int> at;
        if (!heading("[nodes]", kNodeColumnNames, {"name", "kind"}, lines_.nodesHeading, at)) {
            return false;
        }
        return items([&](const Row& row) {
            // Checked before adding, so the limit is a shape fault and reading stops there.
            if (network_.nodes.size() >= kMaxNodes) {
                return fail(row.line, "the network has more than " +
                                          formatNumber(kMaxNodes, "#,##0") + " nodes.");
            }
            const auto texts = cells<NodeCol::Count>(row, at);
            // The texts are stored before reading, so even a row with faulty values reaches the
            // window.
            cells_.nodes.emplace_back(texts.begin(), texts.end());
            NodeRowReading read = readNodeRow(texts);
            if (!read.problems.empty()) {
                // Only the row's first problem is reported, as a value fault. The node is still
                // added, so node indices stay in step with lines_.nodes.
                valueFault(row.line, read.problems.front().message);
            }
            network_.nodes.push_back(std::move(read.node));
            lines_.nodes.push_back(row.line);
            return true;
        });
    }

    bool pipes() {
        std::vector<int> at;
        if (!heading("[pipes]", kPipeColumnNames, {"name", "from", "to", "diameter", "length"},
                     lines_.pipesHeading, at)) {
            return false;
        }
        return items([&](const Row& row) {
            if (network_.pipes.size() >= kMaxPipes) {
                return fail(row.line, "the network has more than " +
                                          formatNumber(kMaxPipes, "#,##0") +
                                          " pipes, the most a network may have.");
            }
            const auto texts = cells<PipeCol::Count>(row, at);
            // As for nodes: the texts are kept, the first problem is a value fault, and the pipe
            // is added so indices match lines_.pipes.
            cells_.pipes.emplace_back(texts.begin(), texts.end());
            PipeRowReading read = readPipeRow(texts);
            if (!read.problems.empty()) {
                valueFault(row.line, read.problems.front().message);
            }
            network_.pipes.push_back(std::move(read.pipe));
            lines_.pipes.push_back(row.line);
            return true;
        });
    }

    std::vector<Row> rows_;
    // The index of the next row to read, shared by every phase in turn.
    std::size_t section_ = 0;
    // The number of column names in the current section.
    int columns_ = 0;
    Network network_;
    NetworkLines lines_;
    std::string error_;       // the file's shape is faulty: nothing can be shown
    std::string valueError_;  // the first value that cannot be read
    NetworkFileCells cells_;
};

// The shortest text that reads back as the same number.
std::string numberText(double value) {
    // Zero, including -0.0, which compares equal to it, is written as "0".
    if (value == 0) {
        return "0";
    }
    std::array<char, 32> buffer{};
    // std::to_chars without a precision gives the shortest text that reads back as the same
    // double; a conversion error yields "0".
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : "0";
}

std::string optionalNumberText(const std::optional<double>& value) {
    // No value gives an empty cell.
    return value ? numberText(*value) : std::string();
}

}  // namespace

int NetworkLines::lineOf(const NetworkProblem& problem) const {
    // An index outside the recorded lines gives 0, meaning no line.
    const auto at = [](const std::vector<int>& lines, int index) {
        return index >= 0 && index < static_cast<int>(lines.size()) ? lines[index] : 0;
    };
    switch (problem.item) {
        case NetworkProblem::Item::Node:
            return at(nodes, problem.index);
        case NetworkProblem::Item::Pipe:
            return at(pipes, problem.index);
        case NetworkProblem::Item::Setting:
            break;
    }
    // A setting's problem names its key in column; the key's recorded line is used when the file
    // had that key.
    for (const auto& [key, line] : keys) {
        if (key == problem.column) {
            return line;
        }
    }
    // Problems about the node or pipe list as a whole point to the section's heading line.
    if (problem.column == "nodes") {
        return nodesHeading;
    }
    if (problem.column == "pipes") {
        return pipesHeading;
    }
    return settings;
}

CsvLine splitCsvLine(std::string_view line, std::size_t mostFields) {
    // Fields without quotes are trimmed, while quoted fields keep their spaces. Trailing empty
    // fields are never stored, since empties are added only when text follows. Example: "a,,b"
    // gives "a", "", "b", and "a,," gives just "a". On any error the returned fields are empty.
    CsvLine out;
    std::string current;
    std::size_t i = 0;
    bool quotedField = false;
    // Empty fields are counted, not kept, until a field with text follows them: a row padded
    // with millions of commas costs no memory, and one with text past the most fields is
    // refused as soon as that text is seen.
    std::size_t emptyFields = 0;
    const auto endField = [&]() {
        // An empty quoted field ("") is counted as empty like any other.
        std::string field = quotedField ? current : std::string(trimmedCell(current));
        if (field.empty()) {
            ++emptyFields;
            return true;
        }
        // Counts the fields kept, the pending empties and this one. Example: with mostFields 3,
        // ",,,x" would make x the fourth field and is refused.
        if (out.fields.size() + emptyFields + 1 > mostFields) {
            out.error = "the row has more than " + std::to_string(mostFields) +
                        (mostFields == 1 ? " field." : " fields.");
            return false;
        }
        out.fields.resize(out.fields.size() + emptyFields);
        emptyFields = 0;
        out.fields.push_back(std::move(field));
        return true;
    };
    while (true) {
        // A quote opens a quoted field only when nothing but whitespace precedes it in the field;
        // a quote later in a field is kept as text.
        if (i < line.size() && line[i] == '"' && trimmedCell(current).empty()) {
            current.clear();
            quotedField = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // A doubled quote inside a quoted field stands for one quote.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        current += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                current += line[i++];
            }
            if (!closed) {
                out.error = "a quoted field has no closing double quote.";
                return out;
            }
            // Spaces or tabs may follow the closing quote; anything else but a comma is refused.
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
                ++i;
            }
            if (i < line.size() && line[i] != ',') {
                out.error = "text follows the closing double quote of a field.";
                return out;
            }
        }
        // The end of the line ends the last field.
        if (i >= line.size()) {
            if (!endField()) {
                out.fields.clear();
            }
            return out;
        }
        if (line[i] == ',') {
            if (!endField()) {
                out.fields.clear();
                return out;
            }
            current.clear();
            quotedField = false;
            ++i;
            continue;
        }
        current += line[i++];
    }
}

std::string textOfFile(std::string_view bytes) {
    // The UTF-8 byte-order mark is dropped. The rest is kept as is when it is valid UTF-8, and
    // otherwise converted from Windows-1252.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(bom)) {
        bytes.remove_prefix(bom.size());
    }
    return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

std::vector<std::string_view> textLines(std::string_view text) {
    // Splits on LF, CRLF, runs of CRs followed by LF, and a lone CR. Example: "a\r\r\nb" gives "a"
    // and "b", while "a\r\rb" gives "a", "" and "b". A final line break adds no empty line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = ++i;
            continue;
        }
        if (text[i] != '\r') {
            ++i;
            continue;
        }
        // CRs that an LF follows end the line with it; a CR without one ends a line alone.
        std::size_t j = i;
        while (j < text.size() && text[j] == '\r') {
            ++j;
        }
        lines.push_back(text.substr(start, i - start));
        if (j < text.size() && text[j] == '\n') {
            start = i = j + 1;
        } else {
            start = i = i + 1;
        }
    }
    // A last line without a line break is kept.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

std::string csvField(std::string_view text) {
    // Quotes a text that holds a comma or a quote, or that starts or ends with a space or tab,
    // which the reader would otherwise trim. Line breaks are not quoted; writeNetworkFile refuses
    // them first.
    const bool quote = text.find_first_of(",\"") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                          text.front() == '\t' || text.back() == '\t'));
    if (!quote) {
        return std::string(text);
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        // Quotes are doubled: He said "hi" is written as "He said ""hi""".
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

FileBytes readFileBytes(const std::filesystem::path& path, std::size_t limit) {
    WholeFile file = readWholeFile(path, limit);
    FileBytes out;
    const std::string name = "The file \"" + path.string() + "\"";
    // Each refusal maps to a message naming the file; a missing file and one that cannot be opened
    // share a message.
    switch (file.refusal) {
        case WholeFile::Refusal::Folder:
            out.error = name + " cannot be read (it is a folder).";
            break;
        case WholeFile::Refusal::NotRegular:
            out.error = name + " cannot be read (it is not an ordinary file).";
            break;
        case WholeFile::Refusal::TooLarge:
            // The limit in bytes is shown in MB, dividing by 1024 × 1024.
            out.error = name + " is larger than " +
                        formatNumber(static_cast<double>(limit) / (1024 * 1024), "#,##0") +
                        " MB; it is not a file of this kind.";
            break;
        case WholeFile::Refusal::CannotRead:
            out.error = name + " cannot be read.";
            break;
        case WholeFile::Refusal::Missing:
        case WholeFile::Refusal::CannotOpen:
            out.error = name + " cannot be opened.";
            break;
    }
    // Whenever bytes came back, any message is dropped and the bytes are returned.
    if (file.bytes) {
        out.error.clear();
        out.bytes = std::move(file.bytes);
    }
    return out;
}

NetworkFileReading readNetworkFile(std::string_view bytes) {
    std::vector<Row> rows;
    // A fault while splitting the rows refuses the file with no cells.
    const std::string text = textOfFile(bytes);
    if (const std::optional<std::string> error = splitRows(text, rows)) {
        NetworkFileReading out;
        out.error = *error;
        return out;
    }
    return Reader(std::move(rows)).read();
}

NetworkFileReading openNetworkFile(const std::filesystem::path& path) {
    // The file is refused before parsing when it exceeds kMaxNetworkFileBytes or cannot be read.
    const FileBytes file = readFileBytes(path, kMaxNetworkFileBytes);
    if (!file.bytes) {
        NetworkFileReading out;
        out.error = file.error;
        return out;
    }
    return readNetworkFile(*file.bytes);
}

std::string networkFileText(const Network& n) {
    std::ostringstream out;
    // Fields are joined with commas, and each line ends in CRLF.
    const auto line = [&out](std::initializer_list<std::string> fields) {
        bool first = true;
        for (const std::string& field : fields) {
            out << (first ? "" : ",") << field;
            first = false;
        }
        out << "\r\n";
    };
    // Units, title, solve, source pressure, supply and headloss are always written, whatever their
    // values.
    line({std::string(kNetworkFileSignature), std::to_string(kNetworkFileVersion)});
    line({"units", std::string(unitSystemName(n.units))});
    line({"title", csvField(n.title)});
    line({"solve", std::string(solveModeName(n.solve))});
    line({"source_pressure", numberText(n.sourcePressure)});
    line({"supply", numberText(n.supply.staticPressure), numberText(n.supply.residualPressure),
          numberText(n.supply.flow)});
    line({"headloss", std::string(headLossFormName(n.headLoss))});
    // The design criteria only when given, so that a network without them reads as before.
    if (n.design.density != 0) {
        // Each criterion is written only when nonzero or given, so a file without them has no such
        // lines.
        line({"density", numberText(n.design.density)});
    }
    if (n.design.area != 0) {
        line({"area", numberText(n.design.area)});
    }
    if (n.design.hose != 0) {
        line({"hose", numberText(n.design.hose)});
    }
    if (n.design.safetyMargin.given()) {
        // Quoted, since the margin's text may hold characters that csvField quotes.
        line({"safety_margin", csvField(safetyMarginText(n.design.safetyMargin, n.units))});
    }
    if (n.design.branches != BranchDirection::X) {
        line({"branch_direction", "y"});
    }
    if (n.design.search) {
        line({"search", "yes"});
    }
    // The project's fields and the supply test's, each only when given.
    for (const auto& [name, field, caption] : kProjectFields) {
        // Only texts that are not empty are written; the reader treats a missing key as empty.
        if (!(n.project.*field).empty()) {
            line({std::string(name), csvField(n.project.*field)});
        }
    }
    if (!n.supplyTest.date.empty()) {
        line({"supply_date", csvField(n.supplyTest.date)});
    }
    if (!n.supplyTest.location.empty()) {
        line({"supply_location", csvField(n.supplyTest.location)});
    }
    if (n.supplyTest.elevation) {
        line({"supply_elevation", numberText(*n.supplyTest.elevation)});
    }
    if (n.velocityPressure) {
        line({"velocity_pressure", "yes"});
    }
    line({"[nodes]"});
    // The coverage and open columns only when a node uses them.
    const bool designColumns = std::any_of(n.nodes.begin(), n.nodes.end(), [](const Node& node) {
        return node.coverage != 0 || !node.open;
    });
    // When no node has coverage or is closed, the columns from NodeCol::Coverage on are left out,
    // their names included.
    const std::size_t nodeColumns = designColumns ? NodeCol::Count : NodeCol::Coverage;
    const auto nodeLine = [&](std::array<std::string, NodeCol::Count> fields) {
        for (std::size_t c = 0; c < nodeColumns; ++c) {
            out << (c == 0 ? "" : ",") << fields[c];
        }
        out << "\r\n";
    };
    std::array<std::string, NodeCol::Count> names;
    std::copy(kNodeColumnNames.begin(), kNodeColumnNames.end(), names.begin());
    nodeLine(names);
    for (const Node& node : n.nodes) {
        const bool sprinkler = node.kind == NodeKind::Sprinkler;
        const bool draws = sprinkler || node.kind == NodeKind::Outflow;
        // k and minimum pressure are always written for sprinklers and for other nodes only when
        // nonzero; outflow is written for sprinklers and outflow nodes. Open is written as "no"
        // only for a closed node.
        nodeLine({csvField(node.name), numberText(node.elevation), optionalNumberText(node.x),
                  optionalNumberText(node.y), std::string(nodeKindName(node.kind)),
                  sprinkler || node.k != 0 ? numberText(node.k) : "",
                  sprinkler || node.minPressure != 0 ? numberText(node.minPressure) : "",
                  draws || node.outflow != 0 ? numberText(node.outflow) : "",
                  node.coverage != 0 ? numberText(node.coverage) : "", node.open ? "" : "no"});
    }
    line({"[pipes]"});
    // The pipe column names are written out here, not taken from kPipeColumnNames, and every pipe
    // writes all ten values.
    line({"name", "from", "to", "diameter", "length", "c", "tees", "elbows", "elbows45",
          "check_valves"});
    for (const Pipe& pipe : n.pipes) {
        line({csvField(pipe.name), csvField(pipe.from), csvField(pipe.to),
              numberText(pipe.diameter), numberText(pipe.length), numberText(pipe.c),
              numberText(pipe.tees), numberText(pipe.elbows), numberText(pipe.elbows45),
              numberText(pipe.checkValves)});
    }
    return out.str();
}

std::optional<std::string> writeNetworkFile(const std::filesystem::path& path,
                                            const Network& network) {
    // A line break would split a row when the file is read back, since textLines ends lines at CR
    // and LF even inside quotes.
    const auto breaks = [](const std::string& text) {
        return text.find_first_of("\r\n") != std::string::npos;
    };
    // Every free text is checked before anything is written, so a refusal leaves the file
    // untouched.
    if (breaks(network.title)) {
        return "The title cannot be saved: it holds a line break.";
    }
    for (const auto& [key, field, caption] : kProjectFields) {
        if (breaks(network.project.*field)) {
            return "The " + std::string(key) + " field cannot be saved: it holds a line break.";
        }
    }
    if (breaks(network.supplyTest.date) || breaks(network.supplyTest.location)) {
        return "The supply test's date or location cannot be saved: it holds a line break.";
    }
    for (const Node& node : network.nodes) {
        if (breaks(node.name)) {
            return "The node name \"" + node.name + "\" cannot be saved: it holds a line break.";
        }
    }
    for (const Pipe& pipe : network.pipes) {
        if (breaks(pipe.name) || breaks(pipe.from) || breaks(pipe.to)) {
            return "The pipe \"" + pipe.name + "\" cannot be saved: a name holds a line break.";
        }
    }
    // The result of the atomic write, a message or nothing, is returned as it stands.
    return writeTextFileAtomically(path, networkFileText(network));
}

}  // namespace floquist::network
