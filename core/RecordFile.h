#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PathDeclaration.h"
#include "core/Units.h"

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
//
// Character encoding: files of this kind often come from Windows machines in the Windows-1252
// code page. Bytes that are not valid UTF-8 are read as Windows-1252 and handed out as UTF-8;
// the reader reports which encoding it found, and a writer given that encoding writes the file
// back in it, so a file keeps its encoding through an open and a save. A new file is UTF-8.

namespace floquist {

enum class TextEncoding {
    Utf8,
    Windows1252,
};

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);
// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, so nothing is lost.
std::string windows1252ToUtf8(std::string_view bytes);
// UTF-8 text as Windows-1252, or nullopt when it holds a character the code page lacks.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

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
    TextEncoding encoding = TextEncoding::Utf8;  // the encoding the bytes were read in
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
    // the last line and empty lines after the last field are accepted. Bytes that are not
    // valid UTF-8 are taken as Windows-1252 and converted; every field's text is UTF-8. Errors:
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
    // The encoding the file was read in; a writer given it writes the file back the same way.
    TextEncoding encoding() const { return encoding_; }

  private:
    const RecordField* next();
    void setError(std::string message);

    std::vector<RecordField> fields_;
    std::size_t position_ = 0;
    std::optional<std::string> error_;
    TextEncoding encoding_ = TextEncoding::Utf8;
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

    // The encoding the file is written in (UTF-8 unless set): pass the encoding a reader
    // reported to write a file back as it was read.
    void setEncoding(TextEncoding encoding) { encoding_ = encoding; }
    TextEncoding encoding() const { return encoding_; }

    // The file's contents as UTF-8 text, every line ended by CR LF.
    const std::string& contents() const { return contents_; }
    // The bytes written to the file: contents() in the writer's encoding. A text holding a
    // character Windows-1252 lacks keeps the whole file in UTF-8, so nothing typed is lost.
    std::string encodedContents() const;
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
    TextEncoding encoding_ = TextEncoding::Utf8;
};

// Writes contents to a temporary file beside path, flushes it to the disk (and then the
// folder's entry for it), then renames it over path, so that path holds either its old
// contents or the new ones whole, also after a power failure. On any failure the temporary
// file is removed, an existing file at path is left untouched, and a message naming the file
// is returned; nullopt on success. The file is written byte for byte (the caller chooses the
// line ends and the encoding).
//   - A file that is replaced keeps its permissions (and, where allowed, its owner); a new
//     file gets the default permissions of a newly created file.
//   - A path that is a symbolic link replaces the link's target; the link stays.
//   - The temporary name is short, so any legal file name can be saved.
std::optional<std::string> writeTextFileAtomically(const std::filesystem::path& path,
                                                   std::string_view contents);

// A calculator file's first record, its unit system; a record that names neither system fails
// the reader ("the unit system should be \"English\" or \"International\".").
std::optional<UnitSystem> readUnitSystem(RecordReader& reader);

// The next number, stored in `from` units, as `to` units give it (as it stands without a
// quantity); a value too large to convert fails the reader and reads as 0.
double readConverted(RecordReader& reader, std::optional<calcfile::Quantity> quantity,
                     UnitSystem from, UnitSystem to);

}  // namespace floquist
