/*
 * Reads and writes the program's data files, one field per line, and saves any text file by
 * replacing it atomically. RecordReader::parse turns the file bytes into fields after dropping a
 * byte order mark and reading bytes that are not valid UTF-8 as Windows-1252. The reader then
 * hands the fields out in order through number, text, logical and skip, and keeps only the first
 * error; after that every read returns nothing. RecordWriter collects CR LF lines and refusals.
 * commitTo saves them in the writer's encoding through writeTextFileAtomically, which writes a
 * temporary file beside the target and renames it over the target.
 */
#include "core/RecordFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/NumberFormat.h"
#include "core/PlainText.h"
#include "core/WholeFile.h"

namespace floquist {

namespace fs = std::filesystem;

namespace {

// These are the stored spellings of the two logical values. readField accepts them in any letter
// case and stores these exact texts.
constexpr std::string_view kTrue = "#TRUE#";
constexpr std::string_view kFalse = "#FALSE#";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Longest piece of a line quoted back in an error message, in bytes.
constexpr std::size_t kQuotedLength = 40;
// How many symbolic links a save follows before it calls the path a loop.
constexpr int kMaxLinkHops = 40;
// How many names a save tries for its temporary file before it gives up.
constexpr int kTemporaryAttempts = 100;

// Code points of the Windows-1252 bytes 0x80 to 0x9F; the five undefined bytes map to the C1
// control of the same number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Callers pass only bytes below 0x100 or code points from kWindows1252High, all below 0x10000, so
// three bytes at most are needed. For example, 0xE9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes the UTF-8 sequence at text[i]: its code point and length, or length 0 when the
// bytes there are not one.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above are refused outright. The minimum check below
    // refuses the longer overlong forms, so each code point has one accepted spelling.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text is not one.
    if (i + length > text.size()) {
        return {0, 0};
    }
    // Each continuation byte must be 10xxxxxx and adds six bits: 0xC3 0xA9 gives (0x03 << 6) |
    // 0x29 = 0xE9.
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) {
            return {0, 0};
        }
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Surrogate halves and values above 0x10FFFF are not characters. For example, 0xED 0xA0 0x80
    // decodes to 0xD800 and is refused.
    if (code < minimum || code > 0x10FFFF || surrogate) {
        return {0, 0};
    }
    return {code, length};
}

// ASCII letters compare without case; every other byte must match exactly.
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
        // The text has more than 40 bytes, so text[40] exists. The cut moves back over
        // continuation bytes, so the character that straddles byte 40 is dropped whole rather than
        // split.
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
        // Control bytes, DEL included, become '?' so that a message stays on one line.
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

// Names a field for a message. Quoted texts get the words "the text", logical values appear as
// their spelling, and a bare empty line is called one.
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
    // Only spaces and tabs are trimmed. A blank line becomes an empty Bare field, and blanks
    // inside the quotes of a text are kept.
    const std::string_view text = trimmed(raw);
    field.line = line;
    if (!text.empty() && text.front() == '"') {
        // The first double quote after the opening one closes the text, which is why a saved text
        // may not contain one. Anything after it, once trailing blanks are gone, makes the line an
        // error.
        const std::size_t close = text.find('"', 1);
        if (close == std::string_view::npos) {
            return lineMessage(line, "the text " + quoteForMessage(text.substr(1)) +
                                         " has no closing double quote.");
        }
        if (close + 1 != text.size()) {
            return lineMessage(line, quoteForMessage(text.substr(close + 1)) +
                                         " follows the closing double quote of a text.");
        }
        field.kind = RecordField::Kind::Text;
        field.value = std::string(text.substr(1, close - 1));
        return std::nullopt;
    }
    if (equalsIgnoringCase(text, kTrue) || equalsIgnoringCase(text, kFalse)) {
        field.kind = RecordField::Kind::Logical;
        // The canonical spelling is stored, so logical() can compare with kTrue exactly.
        field.value = std::string(equalsIgnoringCase(text, kTrue) ? kTrue : kFalse);
        return std::nullopt;
    }
    // Numbers and unquoted words alike stay Bare; whether a field is a number is decided only when
    // it is read.
    field.kind = RecordField::Kind::Bare;
    field.value = std::string(text);
    return std::nullopt;
}

std::string fileName(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// The file a save replaces: path itself, or the file its symbolic links lead to (which need
// not exist yet). nullopt for links that cannot be read or that run in a loop.
std::optional<fs::path> followLinks(fs::path path) {
    // A path whose status cannot be read, such as one that does not exist yet, counts as no link
    // and is returned as it stands. A relative link target is taken from the link's own folder: a
    // link dir/a to b leads to dir/b.
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) {
            return path;
        }
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

// Creates a new temporary file in `folder` for a save, with `mode` less the process's umask,
// which the kernel applies: the umask itself is never changed, since other threads share it.
// Returns the descriptor (its name in `name`), or -1 with errno set.
int createTemporary(const fs::path& folder, mode_t mode, std::string& name) {
    // The seed mixes the process id, a counter shared by all threads and the clock, so that two
    // saves at once are unlikely to try the same names.
    static std::atomic<unsigned> serial{0};
    std::minstd_rand random(static_cast<unsigned>(::getpid()) * 7919U + serial++ +
                            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        std::string suffix(6, 'x');
        for (char& c : suffix) {
            c = kLetters[random() % kLetters.size()];
        }
        // A short name, so that any legal name of the file itself can be saved.
        name = (folder / (".floquist-" + suffix)).string();
        // With O_EXCL, open fails with EEXIST rather than opening a file that already has this
        // name. Only that error leads to another name; any other failure returns at once with
        // errno set. After 100 taken names the result is -1.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        // A short write continues with the rest and an interrupted one is retried. A write of zero
        // bytes counts as a failure, so the loop cannot spin.
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a rename in folder last through a power failure. A file system that cannot flush a
// folder (some network mounts) has already done what it can, so a failure here is not one of
// the save.
void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The target ends up holding either its old or its new bytes, never a mix. The text goes to a
// temporary file in the same folder, is flushed and is then renamed over the target. Returns
// nullopt on success, or the message of the first failure; every failure after the temporary file
// exists removes it.
std::optional<std::string> writeAtomically(const fs::path& requested, std::string_view contents) {
    const std::string cannotSave = "The file " + fileName(requested) + " could not be saved: ";
    if (requested.empty() || !requested.has_filename()) {
        return "No file name was given.";
    }
    // Links are followed so that the link stays and the file it leads to is replaced.
    const std::optional<fs::path> resolved = followLinks(requested);
    if (!resolved) {
        return cannotSave + "its symbolic link cannot be followed (a loop, or unreadable).";
    }
    const fs::path& path = *resolved;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return cannotSave + "a folder of that name exists.";
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return cannotSave + "it is not an ordinary file.";
    }
    if (exists) {
        // Do not replace a file the user has made read-only; opening to append changes nothing.
        const int probe = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (probe < 0) {
            return cannotSave + "the file is read-only or cannot be changed.";
        }
        ::close(probe);
    }
    // The temporary file is made beside the target, so the final rename stays within one file
    // system.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string temporary;
    // A replacement starts with the old file's permission bits; a new file gets 0666 less the
    // umask.
    int fd = createTemporary(folder, exists ? (existing.st_mode & 0777) : 0666, temporary);
    if (fd < 0) {
        return cannotSave + "its folder does not exist or cannot be written.";
    }
    // Closes the descriptor if it is still open and removes the temporary file, leaving the target
    // as it was.
    const auto failWith = [&](const std::string& reason) -> std::optional<std::string> {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return cannotSave + reason;
    };
    if (!writeAll(fd, contents)) {
        return failWith("writing failed (the disk may be full).");
    }
    if (exists) {
        // Keep the replaced file's owner where allowed (it takes effect only for the
        // superuser or the owner itself), then its permissions.
        static_cast<void>(::fchown(fd, existing.st_uid, existing.st_gid));
    }
    // The mask 07777 carries over the set-ID and sticky bits of the replaced file along with its
    // permission bits.
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        return failWith("its permissions could not be set.");
    }
    // fsync before the rename makes the new contents reach the disk before the name points to
    // them.
    if (::fsync(fd) != 0) {
        return failWith("writing failed (the disk may be full).");
    }
    const int closed = ::close(fd);
    // fd becomes -1 at once, so failWith does not close it a second time.
    fd = -1;
    if (closed != 0) {
        return failWith("the file could not be closed (the disk may be full).");
    }
    // rename replaces the target in one step; its failure text is taken from errno.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return failWith(std::error_code(errno, std::generic_category()).message() + ".");
    }
    flushFolder(folder);
    return std::nullopt;
}

}  // namespace

// An empty text is valid. Checking stops at the first byte that starts no valid sequence.
bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = decodeUtf8(bytes, i).second;
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// Bytes 0x80 to 0x9F take their code points from kWindows1252High, and every other byte is the
// code point of the same number. So 0xE9 becomes U+00E9 in two bytes and 0x80 becomes U+20AC in
// three, hence the extra quarter reserved.
std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte <= 0x9F) {
            appendUtf8(out, kWindows1252High[byte - 0x80]);
        } else {
            appendUtf8(out, byte);
        }
    }
    return out;
}

// Does the reverse of windows1252ToUtf8. Code points below 0x80 and from 0xA0 to 0xFF give their
// own byte; the rest are looked up in kWindows1252High, whose index gives the byte (U+20AC is at
// index 0, so 0x80). Invalid UTF-8, or any character with no byte, gives nullopt.
std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = decodeUtf8(text, i);
        if (length == 0) {
            return std::nullopt;
        }
        i += length;
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out.push_back(static_cast<char>(code));
            continue;
        }
        const auto* found = std::find(kWindows1252High.begin(), kWindows1252High.end(), code);
        if (found == kWindows1252High.end()) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(0x80 + (found - kWindows1252High.begin())));
    }
    return out;
}

RecordParseResult RecordReader::parse(std::string_view original) {
    RecordParseResult result;
    std::string_view bytes = original;
    // The byte order mark is dropped so that it does not become part of the first field.
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::string converted;
    // Bytes that are not valid UTF-8 are taken as Windows-1252 and converted, and the result
    // records that encoding.
    if (!isValidUtf8(bytes)) {
        converted = windows1252ToUtf8(bytes);
        bytes = converted;
        result.encoding = TextEncoding::Windows1252;
    }
    int line = 0;
    // Every line becomes one field, blank ones included, so field k always comes from line k+1.
    for (const std::string_view raw : splitLines(bytes)) {
        ++line;
        // A null byte rejects the whole file. On every error the fields are cleared, so a failed
        // result carries no partial data.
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
    // Blank lines at the end are dropped, so trailing empty lines change nothing. A file of only
    // blank lines is then empty.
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
    const WholeFile file = readWholeFile(path, kMaxFileBytes);
    if (file.bytes) {
        return parse(*file.bytes);
    }
    RecordParseResult result;
    switch (file.refusal) {
        case WholeFile::Refusal::TooLarge:
            result.error =
                "The file " + fileName(path) + " is too large to be a data file of this program.";
            break;
        case WholeFile::Refusal::CannotRead:
            result.error = "The file " + fileName(path) + " cannot be read.";
            break;
        // Any other refusal is reported as a file that cannot be opened.
        default:
            result.error = "The file " + fileName(path) + " cannot be opened.";
            break;
    }
    return result;
}

// error_ is taken over from the parse result, so the reader starts failed when parsing failed.
RecordReader::RecordReader(RecordParseResult parsed)
    : fields_(std::move(parsed.fields)),
      error_(std::move(parsed.error)),
      encoding_(parsed.encoding) {}

// Because every line is a field, the next field's index plus one is its line number.
int RecordReader::nextLine() const {
    return static_cast<int>(position_) + 1;
}

// Only the first error is kept, so the message names where reading first went wrong.
void RecordReader::setError(std::string message) {
    if (!error_) {
        error_ = std::move(message);
    }
}

void RecordReader::fail(std::string_view message) {
    const int line = position_ > 0 ? fields_[position_ - 1].line : 1;
    setError(lineMessage(line, message));
}

// When no error is set yet and the file has fewer than count lines, a single error naming both
// numbers is set. The result tells whether reading may go on.
bool RecordReader::requireLines(int count) {
    if (ok() && lineCount() < count) {
        setError("The file ends at line " + std::to_string(lineCount()) + "; " +
                 std::to_string(count) + " lines were expected.");
    }
    return ok();
}

// After any error every read returns nullptr, so a caller may read a whole record and check ok()
// once. Reading past the last field sets an error that names position_ + 1 as the expected count.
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
        // Only a Bare field can be a number. A quoted "5" or #TRUE# is refused, and so is a Bare
        // text that parseNumber rejects, such as "1,000".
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
    // A Bare field is accepted as a text too, so an unquoted word or an empty line reads as its
    // own text; only a logical value is refused.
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

// Every line ends with CR LF.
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
    // The line is written even when the text is refused, so lines_ still counts it and later
    // messages name the right line. commitTo then returns the refusal, and nothing is saved.
    line("\"" + std::string(value) + "\"");
}

void RecordWriter::number(double value) {
    if (!std::isfinite(value)) {
        refuse("The number on line " + std::to_string(lines_ + 1) +
               " cannot be saved: it is not a finite value.");
    }
    // A non-finite value is refused but still written, for the same count of lines.
    line(recordNumberText(value));
}

void RecordWriter::logical(bool value) {
    line(value ? kTrue : kFalse);
}

// Writer encoding Windows-1252 converts the lines back to that encoding. If any character has no
// Windows-1252 byte, the whole file is saved as UTF-8, which parse recognises on the next read.
std::string RecordWriter::encodedContents() const {
    if (encoding_ == TextEncoding::Windows1252) {
        if (std::optional<std::string> bytes = utf8ToWindows1252(contents_)) {
            return std::move(*bytes);
        }
    }
    return contents_;
}

std::optional<std::string> RecordWriter::commitTo(const fs::path& path) const {
    // Any refusal stops the save before the file is touched.
    if (error_) {
        return error_;
    }
    return writeTextFileAtomically(path, encodedContents());
}

std::optional<std::string> writeTextFileAtomically(const fs::path& path,
                                                   std::string_view contents) {
    // Exceptions, such as those from std::filesystem or allocation, become a save message too, so
    // callers see only a returned text.
    try {
        return writeAtomically(path, contents);
    } catch (const std::exception& e) {
        return "The file " + fileName(path) + " could not be saved: " + e.what() + ".";
    }
}

// The unit system is stored as a text. An unknown name sets an error on that field's line and
// returns nullopt, as a missing field does.
std::optional<UnitSystem> readUnitSystem(RecordReader& reader) {
    const std::optional<std::string> name = reader.text();
    if (!name) {
        return std::nullopt;
    }
    const std::optional<UnitSystem> units = unitSystemNamed(*name);
    if (!units) {
        reader.fail("the unit system should be \"English\" or \"International\".");
    }
    return units;
}

// Reads a number stored in the from units and converts it to the to units when quantity is given.
// A missing or bad number reads as 0 with the reader's error already set; a conversion that gives
// a non-finite value sets an error and yields 0.
double readConverted(RecordReader& reader, std::optional<calcfile::Quantity> quantity,
                     UnitSystem from, UnitSystem to) {
    const double stored = reader.number().value_or(0);
    const double value = quantity ? calcfile::convert(stored, *quantity, from, to) : stored;
    if (!std::isfinite(value)) {
        reader.fail("the value is too large to be converted.");
        return 0;
    }
    return value;
}

}  // namespace floquist
