#include "core/RecordFile.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <system_error>

#include "core/NumberFormat.h"

namespace floquist {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTrue = "#TRUE#";
constexpr std::string_view kFalse = "#FALSE#";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Longest piece of a line quoted back in an error message, in bytes.
constexpr std::size_t kQuotedLength = 40;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A piece of file text fit to stand in a message: control characters as '?', long texts cut
// (at a character boundary) and marked with "...".
std::string quoteForMessage(std::string_view text) {
    bool cut = false;
    if (text.size() > kQuotedLength) {
        std::size_t end = kQuotedLength;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text = text.substr(0, end);
        cut = true;
    }
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        quoted.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
    }
    if (cut) {
        quoted += "...";
    }
    quoted.push_back('"');
    return quoted;
}

std::string lineMessage(int line, std::string_view message) {
    return "Line " + std::to_string(line) + ": " + std::string(message);
}

std::string describe(const RecordField& field) {
    switch (field.kind) {
        case RecordField::Kind::Text:
            return "the text " + quoteForMessage(field.value);
        case RecordField::Kind::Logical:
            return field.value;
        case RecordField::Kind::Bare:
            break;
    }
    return field.value.empty() ? "an empty line" : quoteForMessage(field.value);
}

// Classifies one line (without its line end). Returns an error message for a line that is
// no field of this encoding.
std::optional<std::string> readField(std::string_view raw, int line, RecordField& field) {
    const std::string_view trimmed = trimBlanks(raw);
    field.line = line;
    if (!trimmed.empty() && trimmed.front() == '"') {
        const std::size_t close = trimmed.find('"', 1);
        if (close == std::string_view::npos) {
            return lineMessage(line, "the text " + quoteForMessage(trimmed.substr(1)) +
                                         " has no closing double quote.");
        }
        if (close + 1 != trimmed.size()) {
            return lineMessage(line, quoteForMessage(trimmed.substr(close + 1)) +
                                         " follows the closing double quote of a text.");
        }
        field.kind = RecordField::Kind::Text;
        field.value = std::string(trimmed.substr(1, close - 1));
        return std::nullopt;
    }
    if (equalsIgnoringCase(trimmed, kTrue) || equalsIgnoringCase(trimmed, kFalse)) {
        field.kind = RecordField::Kind::Logical;
        field.value = std::string(equalsIgnoringCase(trimmed, kTrue) ? kTrue : kFalse);
        return std::nullopt;
    }
    field.kind = RecordField::Kind::Bare;
    field.value = std::string(trimmed);
    return std::nullopt;
}

std::string fileName(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// A temporary name beside target that no file holds yet.
std::optional<fs::path> temporaryBeside(const fs::path& target) {
    static std::atomic<unsigned long long> counter{0};
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long tag = ticks + 7919ULL * counter.fetch_add(1);
        fs::path candidate = target;
        candidate += ".tmp-" + std::to_string(tag % 100000000ULL);
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> writeAtomically(const fs::path& path, std::string_view contents) {
    const std::string cannotSave = "The file " + fileName(path) + " could not be saved: ";
    if (path.empty() || !path.has_filename()) {
        return "No file name was given.";
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        return cannotSave + "a folder of that name exists.";
    }
    if (fs::exists(status)) {
        // Do not replace a file the user has made read-only; opening to append changes nothing.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe) {
            return cannotSave + "the file is read-only or cannot be changed.";
        }
    }
    const std::optional<fs::path> temporary = temporaryBeside(path);
    if (!temporary) {
        return cannotSave + "no temporary file could be made beside it.";
    }
    const auto failWith = [&](const std::string& reason) -> std::optional<std::string> {
        std::error_code ignored;
        fs::remove(*temporary, ignored);
        return cannotSave + reason;
    };
    std::ofstream out(*temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        return failWith("its folder does not exist or cannot be written.");
    }
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    if (!out) {
        return failWith("writing failed (the disk may be full).");
    }
    out.close();
    if (out.fail()) {
        return failWith("the file could not be closed (the disk may be full).");
    }
    fs::rename(*temporary, path, ec);
    if (ec) {
        return failWith(ec.message() + ".");
    }
    return std::nullopt;
}

}  // namespace

RecordParseResult RecordReader::parse(std::string_view bytes) {
    RecordParseResult result;
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    int line = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        ++line;
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view raw = bytes.substr(start, end - start);
        start = end + 1;
        if (raw.ends_with('\r')) {
            raw.remove_suffix(1);
        }
        if (raw.find('\0') != std::string_view::npos) {
            result.fields.clear();
            result.error = "The file is not a data file of this program (line " +
                           std::to_string(line) + " holds binary data).";
            return result;
        }
        RecordField field;
        if (std::optional<std::string> error = readField(raw, line, field)) {
            result.fields.clear();
            result.error = std::move(error);
            return result;
        }
        result.fields.push_back(std::move(field));
    }
    while (!result.fields.empty() && result.fields.back().kind == RecordField::Kind::Bare &&
           result.fields.back().value.empty()) {
        result.fields.pop_back();
    }
    if (result.fields.empty()) {
        result.error = "The file is empty.";
    }
    return result;
}

RecordParseResult RecordReader::readFile(const fs::path& path) {
    RecordParseResult result;
    try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            result.error = "The file " + fileName(path) + " cannot be opened.";
            return result;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            result.error = "The file " + fileName(path) + " cannot be opened.";
            return result;
        }
        std::string bytes;
        std::array<char, 65536> buffer{};
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
            if (bytes.size() > kMaxFileBytes) {
                result.error = "The file " + fileName(path) +
                               " is too large to be a data file of this program.";
                return result;
            }
        }
        if (in.bad()) {
            result.error = "The file " + fileName(path) + " cannot be read.";
            return result;
        }
        return parse(bytes);
    } catch (const std::exception&) {
        result.fields.clear();
        result.error = "The file " + fileName(path) + " cannot be read.";
        return result;
    }
}

RecordReader::RecordReader(RecordParseResult parsed)
    : fields_(std::move(parsed.fields)), error_(std::move(parsed.error)) {}

int RecordReader::nextLine() const {
    return static_cast<int>(position_) + 1;
}

void RecordReader::setError(std::string message) {
    if (!error_) {
        error_ = std::move(message);
    }
}

void RecordReader::fail(std::string_view message) {
    const int line = position_ > 0 ? fields_[position_ - 1].line : 1;
    setError(lineMessage(line, message));
}

bool RecordReader::requireLines(int count) {
    if (ok() && lineCount() < count) {
        setError("The file ends at line " + std::to_string(lineCount()) + "; " +
                 std::to_string(count) + " lines were expected.");
    }
    return ok();
}

const RecordField* RecordReader::next() {
    if (!ok()) {
        return nullptr;
    }
    if (position_ >= fields_.size()) {
        setError("The file ends at line " + std::to_string(lineCount()) + "; " +
                 std::to_string(position_ + 1) + " lines were expected.");
        return nullptr;
    }
    return &fields_[position_++];
}

std::optional<double> RecordReader::number() {
    const RecordField* field = next();
    if (field == nullptr) {
        return std::nullopt;
    }
    if (field->kind == RecordField::Kind::Bare) {
        if (std::optional<double> value = parseNumber(field->value)) {
            return value;
        }
    }
    setError(lineMessage(field->line, "a number was expected but found " + describe(*field) + "."));
    return std::nullopt;
}

std::optional<std::string> RecordReader::text() {
    const RecordField* field = next();
    if (field == nullptr) {
        return std::nullopt;
    }
    if (field->kind == RecordField::Kind::Logical) {
        setError(
            lineMessage(field->line, "a text was expected but found " + describe(*field) + "."));
        return std::nullopt;
    }
    return field->value;
}

std::optional<bool> RecordReader::logical() {
    const RecordField* field = next();
    if (field == nullptr) {
        return std::nullopt;
    }
    if (field->kind != RecordField::Kind::Logical) {
        setError(lineMessage(field->line,
                             "#TRUE# or #FALSE# was expected but found " + describe(*field) + "."));
        return std::nullopt;
    }
    return field->value == kTrue;
}

bool RecordReader::skip() {
    return next() != nullptr;
}

void RecordWriter::line(std::string_view text) {
    contents_.append(text);
    contents_.append("\r\n");
    ++lines_;
}

void RecordWriter::refuse(std::string message) {
    if (!error_) {
        error_ = std::move(message);
    }
}

void RecordWriter::text(std::string_view value, std::string_view name) {
    const std::string subject =
        (name.empty() ? std::string("The text") : std::string(name)) + " " + quoteForMessage(value);
    if (value.find('"') != std::string_view::npos) {
        refuse(subject + " cannot be saved: a text may not contain a double quote (\").");
    } else if (value.find_first_of("\r\n") != std::string_view::npos) {
        refuse(subject + " cannot be saved: a text may not contain a line break.");
    } else if (value.find('\0') != std::string_view::npos) {
        refuse(subject + " cannot be saved: a text may not contain a null character.");
    }
    line("\"" + std::string(value) + "\"");
}

void RecordWriter::number(double value) {
    if (!std::isfinite(value)) {
        refuse("The number on line " + std::to_string(lines_ + 1) +
               " cannot be saved: it is not a finite value.");
    }
    line(recordNumberText(value));
}

void RecordWriter::logical(bool value) {
    line(value ? kTrue : kFalse);
}

std::optional<std::string> RecordWriter::commitTo(const fs::path& path) const {
    if (error_) {
        return error_;
    }
    return writeTextFileAtomically(path, contents_);
}

std::optional<std::string> writeTextFileAtomically(const fs::path& path,
                                                   std::string_view contents) {
    try {
        return writeAtomically(path, contents);
    } catch (const std::exception& e) {
        return "The file " + fileName(path) + " could not be saved: " + e.what() + ".";
    }
}

}  // namespace floquist
