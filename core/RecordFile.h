#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record encoding of the data files (graph, pump, worksheet, tree and grid files): one
// field per line, each line ended by CR LF.
//   text     in double quotes, written as is (commas stay inside the quotes): "Main St, 4"
//   logical  #TRUE# or #FALSE#
//   number   unquoted plain decimal with a period, no thousands separator, no zero before
//            the period: 12.5, .75, -.5, 0, 1.5E-07 (recordNumberText)
// There is no escape for a double quote inside a text, so the writer refuses such a text
// (and a text holding a line break, which would shift every later line): the file is then
// not written and commitTo returns a message that names the text.
//
// Reading is in two stages so that a window can take a whole file into a record before it
// changes a single field: RecordReader::parse splits the bytes into typed lines (or names
// the line that is not a field of this encoding), and the reader's cursor then hands out the
// fields in order. Errors are values: no function here throws.

namespace floquist {

// One line of a data file as the reader found it.
struct RecordField {
    enum class Kind {
        Text,     // "…": value holds the text between the quotes
        Logical,  // #TRUE# / #FALSE#: value holds "#TRUE#" or "#FALSE#"
        Bare,     // anything else, unquoted: value holds the line without surrounding blanks
    };
    int line = 0;  // 1-based line number in the file
    Kind kind = Kind::Bare;
    std::string value;
};

struct RecordParseResult {
    std::vector<RecordField> fields;
    std::optional<std::string> error;  // set when the bytes are not a data file of this kind
    bool ok() const { return !error.has_value(); }
};

// Reads the fields of a data file in order. Every read after the first error returns
// nullopt and keeps that first error, so a caller may read all its fields and check ok()
// once before using any of them.
class RecordReader {
  public:
    // The largest file a reader accepts; data files are a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    // Splits bytes into fields. Lines end with CR LF or a plain LF; a missing line end after
    // the last line and empty lines after the last field are accepted. Text is kept byte for
    // byte (the caller decides its character encoding). Errors:
    //   "The file is empty."
    //   "The file is not a data file of this program (line 3 holds binary data)."  (a NUL byte)
    //   "Line 7: the text \"Main St\" has no closing double quote."
    //   "Line 7: \"x\" follows the closing double quote of a text."
    static RecordParseResult parse(std::string_view bytes);
    // Reads the whole file, then parses it. Adds: "The file \"…\" cannot be opened.",
    // "The file \"…\" cannot be read." and a file larger than kMaxFileBytes.
    static RecordParseResult readFile(const std::filesystem::path& path);

    explicit RecordReader(RecordParseResult parsed);
    static RecordReader fromBytes(std::string_view bytes) { return RecordReader(parse(bytes)); }
    static RecordReader fromFile(const std::filesystem::path& path) {
        return RecordReader(readFile(path));
    }

    // Fails unless the file has at least `count` lines:
    // "The file ends at line 80; 81 lines were expected." Lines after the last one a caller
    // reads are ignored.
    bool requireLines(int count);

    // The next field as a number: a bare line that parseNumber accepts (".75", "0.75",
    // "1.5E-07"). Otherwise "Line 12: a number was expected but found \"abc\"."
    std::optional<double> number();
    // The next field as a text: a quoted text, or a bare line taken as it stands (without
    // surrounding blanks); a logical value is not a text.
    std::optional<std::string> text();
    // The next field as a logical value: #TRUE# or #FALSE# (either case).
    std::optional<bool> logical();
    // Passes over the next field whatever it holds.
    bool skip();

    // Records a caller's own finding about the field just read, e.g. a unit system that is
    // neither "English" nor "International": "Line 1: <message>". Keeps an earlier error.
    void fail(std::string_view message);

    bool ok() const { return !error_.has_value(); }
    const std::optional<std::string>& error() const { return error_; }
    // Line number of the next field to read (1-based).
    int nextLine() const;
    int lineCount() const { return static_cast<int>(fields_.size()); }

  private:
    const RecordField* next();
    void setError(std::string message);

    std::vector<RecordField> fields_;
    std::size_t position_ = 0;
    std::optional<std::string> error_;
};

// Collects the fields of a data file and writes the whole file at once.
class RecordWriter {
  public:
    // A text field. `name` (say "The title") names it in the message should the text be
    // refused: "The title \"Bob's \"best\" pump\" cannot be saved: a text may not contain a
    // double quote (\")." Without a name the message begins "The text".
    void text(std::string_view value, std::string_view name = {});
    void number(double value);  // recordNumberText; a non-finite value is refused
    void logical(bool value);   // #TRUE# / #FALSE#

    // The file's contents as written, every line ended by CR LF.
    const std::string& contents() const { return contents_; }
    // The first refusal, if any.
    const std::optional<std::string>& error() const { return error_; }

    // Writes the file (writeTextFileAtomically); returns an error message, or nullopt on
    // success. A refused field writes nothing and returns its message.
    std::optional<std::string> commitTo(const std::filesystem::path& path) const;

  private:
    void line(std::string_view text);
    void refuse(std::string message);

    std::string contents_;
    int lines_ = 0;
    std::optional<std::string> error_;
};

// Writes contents to a temporary file beside path, flushes and closes it, then renames it
// over path, so that path holds either its old contents or the new ones whole. On any
// failure the temporary file is removed, an existing file at path is left untouched, and a
// message naming the file is returned; nullopt on success. The file is written byte for byte
// (the caller chooses the line ends). The new file gets the default permissions of a newly
// created file.
std::optional<std::string> writeTextFileAtomically(const std::filesystem::path& path,
                                                   std::string_view contents);

}  // namespace floquist
