/*
 * Tests the record file format. RecordWriter builds lines, each ending in CRLF: quoted texts,
 * #TRUE#/#FALSE# logicals, and numbers in record text form. It commits them through
 * writeTextFileAtomically. RecordReader reads fields back in the order they were written and keeps
 * the first error with its line number, after which every read gives nothing. The file-system
 * tests require a save to replace a file whole or not at all, keep its permissions, follow
 * symbolic links, and refuse special files. The encoding tests require a text read as UTF-8 or
 * Windows-1252 to be written back in the same encoding.
 */
#include "core/RecordFile.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace floquist {
namespace {

namespace fs = std::filesystem;

// Values read from a file must equal the written decimal exactly: no tolerance.
void expectSameNumber(double expected, std::optional<double> actual) {
    // A failed ASSERT ends only this helper, not the calling test.
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(expected, *actual);
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Opening in binary mode keeps CR bytes, so the CRLF line ends can be compared exactly.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class RecordFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name keeps tests within one run apart, and the process id keeps separate runs
        // apart.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name contains '/', which would otherwise make a nested path.
        std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's name
        dir_ = fs::temp_directory_path() /
               ("floquist-record-" + std::to_string(::getpid()) + "-" + name);
        // Clears anything left by an earlier run that had the same process id and test name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are given back first because a test may have removed write permission from
        // the folder, and remove_all could not then delete its entries. The error_code forms keep
        // TearDown from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::vector<fs::path> filesInDir() const {
        // Lets a test prove that no temporary file was left next to the saved one.
        return {fs::directory_iterator(dir_), fs::directory_iterator()};
    }
    fs::path dir_;
};

TEST_F(RecordFileTest, WritesTheRecordEncodingWithCrLf) {
    RecordWriter writer;
    writer.text("English");
    writer.logical(true);
    writer.logical(false);
    writer.number(0.2);
    writer.number(-0.5);
    writer.number(1500);
    writer.number(1.5e-7);
    writer.text("Main St, Building 4");
    writer.text("");
    // Numbers take the record text form: 0.2 gives ".2", -0.5 gives "-.5", 1.5e-7 gives "1.5E-07".
    // A comma inside a text needs no escape, and an empty text is written as "".
    EXPECT_EQ(
        "\"English\"\r\n#TRUE#\r\n#FALSE#\r\n.2\r\n-.5\r\n1500\r\n1.5E-07\r\n"
        "\"Main St, Building 4\"\r\n\"\"\r\n",
        writer.contents());
    EXPECT_FALSE(writer.error());
}

TEST_F(RecordFileTest, RoundTripThroughAFile) {
    const fs::path path = dir_ / "design.tre";
    RecordWriter writer;
    writer.text("International");
    writer.logical(false);
    writer.number(1.0 / 3.0);
    writer.number(-1234567.125);
    writer.text("Title, with comma");
    writer.number(0);
    // commitTo returns no value on success and the error message otherwise.
    ASSERT_EQ(std::nullopt, writer.commitTo(path));

    RecordReader reader = RecordReader::fromFile(path);
    // Checking the line count before reading lets a short file report its length rather than fail
    // on some later field.
    ASSERT_TRUE(reader.requireLines(6));
    EXPECT_EQ("International", reader.text());
    EXPECT_EQ(false, reader.logical());
    // 1/3 is stored with 15 significant digits, so it reads back as 0.333333333333333, not as 1/3.
    expectSameNumber(0.333333333333333, reader.number());
    expectSameNumber(-1234567.125, reader.number());
    EXPECT_EQ("Title, with comma", reader.text());
    expectSameNumber(0.0, reader.number());
    EXPECT_TRUE(reader.ok()) << reader.error().value_or("");
}

TEST_F(RecordFileTest, ReaderAcceptsTheFormsOtherWritersUse) {
    // LF line ends, leading zeros, exponents, blanks, lower-case logicals, a byte-order mark,
    // no line end after the last field and empty lines after it.
    RecordReader reader = RecordReader::fromBytes(
        "\xEF\xBB\xBF\"English\"\n0.75\r\n  .75 \n1.5E+3\n#true#\n12\n7\r\n\r\n\n");
    // The empty lines after the last field are not counted, so the file has 7 lines.
    ASSERT_TRUE(reader.requireLines(7));
    EXPECT_EQ(7, reader.lineCount());
    EXPECT_EQ("English", reader.text());
    expectSameNumber(0.75, reader.number());
    expectSameNumber(0.75, reader.number());
    expectSameNumber(1500.0, reader.number());
    EXPECT_EQ(true, reader.logical());
    EXPECT_EQ("12", reader.text());  // a bare line read as a text stands as it is
    expectSameNumber(7.0, reader.number());
    EXPECT_TRUE(reader.ok());

    RecordReader noFinalLineEnd = RecordReader::fromBytes("\"a\"\r\n5");
    EXPECT_EQ("a", noFinalLineEnd.text());
    expectSameNumber(5.0, noFinalLineEnd.number());
    EXPECT_TRUE(noFinalLineEnd.ok());
}

struct ReadErrorCase {
    const char* name;
    std::string bytes;
    const char* expectedError;
};

// Reads the fields "text, number, number, logical" and returns the first error.
std::string errorReadingFourFields(const std::string& bytes) {
    RecordReader reader = RecordReader::fromBytes(bytes);
    reader.requireLines(4);
    reader.text();
    reader.number();
    reader.number();
    reader.logical();
    return reader.error().value_or("(no error)");
}

TEST_F(RecordFileTest, ReaderErrorsNameTheLine) {
    // Found texts that are too long are cut and end in "...", and control characters such as a
    // lone CR are shown as '?'. A file of blank lines only counts as empty. The binary case is
    // built with an explicit length so its NUL byte stays in the string.
    const std::vector<ReadErrorCase> cases = {
        {"short file", "\"English\"\r\n1\r\n2\r\n",
         "The file ends at line 3; 4 lines were expected."},
        {"text for a number", "\"English\"\r\n1\r\nabc\r\n#TRUE#\r\n",
         "Line 3: a number was expected but found \"abc\"."},
        {"quoted number", "\"English\"\r\n\"1\"\r\n2\r\n#TRUE#\r\n",
         "Line 2: a number was expected but found the text \"1\"."},
        {"empty line for a number", "\"English\"\r\n\r\n2\r\n#TRUE#\r\n",
         "Line 2: a number was expected but found an empty line."},
        {"thousands separator", "\"English\"\r\n1,000\r\n2\r\n#TRUE#\r\n",
         "Line 2: a number was expected but found \"1,000\"."},
        {"number for a logical", "\"English\"\r\n1\r\n2\r\n-1\r\n",
         "Line 4: #TRUE# or #FALSE# was expected but found \"-1\"."},
        {"logical for a text", "#TRUE#\r\n1\r\n2\r\n#TRUE#\r\n",
         "Line 1: a text was expected but found #TRUE#."},
        {"unterminated quote", "\"English\r\n1\r\n2\r\n#TRUE#\r\n",
         "Line 1: the text \"English\" has no closing double quote."},
        {"text after the quote", "\"English\"x\r\n1\r\n2\r\n#TRUE#\r\n",
         "Line 1: \"x\" follows the closing double quote of a text."},
        {"binary", std::string("\"English\"\r\n1\r\n\x01\x00\x02\r\n", 17),
         "The file is not a data file of this program (line 3 holds binary data)."},
        {"empty", "", "The file is empty."},
        {"only blank lines", "\r\n\r\n", "The file is empty."},
        {"long junk is cut", "\"English\"\r\n1\r\n" + std::string(100, 'x') + "\r\n#TRUE#\r\n",
         "Line 3: a number was expected but found "
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"."},
        {"control characters masked", "\"English\"\r\n1\r\n2\r3\r\n#TRUE#\r\n",
         "Line 3: a number was expected but found \"2?3\"."},
    };
    for (const ReadErrorCase& c : cases) {
        EXPECT_EQ(c.expectedError, errorReadingFourFields(c.bytes)) << c.name;
    }
}

TEST_F(RecordFileTest, FirstErrorSticksAndLaterReadsGiveNothing) {
    RecordReader reader = RecordReader::fromBytes("abc\r\n5\r\n");
    EXPECT_FALSE(reader.number());
    EXPECT_FALSE(reader.number());  // line 2 is a number, but the read has already failed
    EXPECT_EQ("Line 1: a number was expected but found \"abc\".", reader.error());

    RecordReader units = RecordReader::fromBytes("\"Metric\"\r\n");
    units.text();
    units.fail("the unit system must be \"English\" or \"International\".");
    EXPECT_EQ("Line 1: the unit system must be \"English\" or \"International\".", units.error());
}

TEST_F(RecordFileTest, ReadingPastTheEndNamesTheLastLine) {
    RecordReader reader = RecordReader::fromBytes("1\r\n2\r\n");
    reader.number();
    reader.number();
    EXPECT_FALSE(reader.number());
    EXPECT_EQ("The file ends at line 2; 3 lines were expected.", reader.error());
}

TEST_F(RecordFileTest, MissingOrUnreadableFileIsAnError) {
    // A folder passed as a file gives the same "cannot be opened" message as a missing file.
    EXPECT_EQ("The file \"" + (dir_ / "none.grf").string() + "\" cannot be opened.",
              RecordReader::readFile(dir_ / "none.grf").error);
    EXPECT_EQ("The file \"" + dir_.string() + "\" cannot be opened.",
              RecordReader::readFile(dir_).error);
    const fs::path big = dir_ / "big.grf";
    // One byte over kMaxFileBytes is enough for the read to be refused.
    writeAll(big, std::string(RecordReader::kMaxFileBytes + 1, '1'));
    EXPECT_FALSE(RecordReader::readFile(big).ok());
}

TEST_F(RecordFileTest, TextWithDoubleQuoteOrLineBreakIsRefusedAndNothingIsWritten) {
    const fs::path path = dir_ / "pump.pmp";
    writeAll(path, "old contents");
    struct Refusal {
        std::string text;
        const char* name;
        std::string message;
    };
    // Each message names the field, or says "The text" when no name is given, quotes the refused
    // text, and shows CR and LF as '?'.
    const std::vector<Refusal> cases = {
        {"Bob's \"best\" pump", "The title",
         "The title \"Bob's \"best\" pump\" cannot be saved: a text may not contain a double "
         "quote (\")."},
        {"6\" main", "",
         "The text \"6\" main\" cannot be saved: a text may not contain a double quote (\")."},
        {"two\r\nlines", "The note",
         "The note \"two??lines\" cannot be saved: a text may not contain a line break."},
    };
    for (const Refusal& c : cases) {
        RecordWriter writer;
        writer.text("English");
        writer.text(c.text, c.name);
        writer.number(1);
        EXPECT_EQ(c.message, writer.commitTo(path));
        // A refused commit must leave the old contents in place.
        EXPECT_EQ("old contents", readAll(path));
    }
    RecordWriter writer;
    // A NaN is refused, and the message gives the line it would have been written on.
    writer.number(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ("The number on line 1 cannot be saved: it is not a finite value.",
              writer.commitTo(path));
    EXPECT_EQ("old contents", readAll(path));
}

TEST_F(RecordFileTest, SuccessfulWriteReplacesTheFileWhole) {
    const fs::path path = dir_ / "Default.ini";
    writeAll(path, std::string(10000, 'x'));
    ASSERT_EQ(std::nullopt, writeTextFileAtomically(path, "English\r\n"));
    EXPECT_EQ("English\r\n", readAll(path));
    // A directory holding only the saved file shows that no temporary file was left behind.
    EXPECT_EQ(std::vector<fs::path>{path}, filesInDir());  // no temporary file left behind
}

TEST_F(RecordFileTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    // A symbolic link that leads to itself, and a pipe that is no ordinary file.
    const fs::path loop = dir_ / "loop.grf";
    fs::create_symlink("loop.grf", loop);
    const fs::path pipe = dir_ / "pipe.grf";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    // A link that points to itself and a pipe must both be refused with a message that starts by
    // naming the path.
    for (const fs::path& path : {loop, pipe}) {
        const std::optional<std::string> error = writeTextFileAtomically(path, "new");
        ASSERT_TRUE(error.has_value()) << path;
        EXPECT_TRUE(error->starts_with("The file \"" + path.string() + "\" could not be saved: "));
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(loop)));
    EXPECT_TRUE(fs::is_fifo(fs::status(pipe)));
    // Only the link and the pipe remain: neither was replaced, and no temporary file is left.
    EXPECT_EQ(2u, filesInDir().size());

    // A missing parent folder is reported as an error, and the folder is not created.
    EXPECT_TRUE(writeTextFileAtomically(dir_ / "missing" / "a.grf", "new").has_value());
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_EQ(
        "The file \"" + dir_.string() + "\" could not be saved: a folder of that name exists.",
        writeTextFileAtomically(dir_, "new"));
    EXPECT_EQ("No file name was given.", writeTextFileAtomically("", "new"));
}

TEST_F(RecordFileTest, ALongButLegalNameSaves) {
    // 255 bytes, the longest name the file system allows: the temporary name must not be
    // built by lengthening it.
    const fs::path longName = dir_ / (std::string(251, 'g') + ".grf");
    writeAll(longName, "old");
    EXPECT_EQ(std::nullopt, writeTextFileAtomically(longName, "new"));
    EXPECT_EQ("new", readAll(longName));
    EXPECT_EQ(std::vector<fs::path>{longName}, filesInDir());
}

TEST_F(RecordFileTest, ReplacedFileKeepsItsPermissionsAndANewFileGetsTheDefault) {
    const fs::path kept = dir_ / "shared.grf";
    writeAll(kept, "old");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write);
    ASSERT_EQ(std::nullopt, writeTextFileAtomically(kept, "new"));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write,
              fs::status(kept).permissions());

    // With umask 022, a new file is expected to be readable by everyone but writable only by its
    // owner. The old mask is restored afterwards so later tests are not affected.
    const mode_t mask = ::umask(022);
    const fs::path fresh = dir_ / "new.grf";
    ASSERT_EQ(std::nullopt, writeTextFileAtomically(fresh, "new"));
    ::umask(mask);
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read,
              fs::status(fresh).permissions());
}

TEST_F(RecordFileTest, SavingThroughASymbolicLinkReplacesItsTarget) {
    fs::create_directories(dir_ / "projects");
    const fs::path target = dir_ / "projects" / "plant.grf";
    writeAll(target, "old");
    const fs::path link = dir_ / "current.grf";
    fs::create_symlink(fs::path("projects") / "plant.grf", link);

    // The link must still be a link afterwards: the save goes to its target, and no temporary file
    // is left in the target's folder.
    ASSERT_EQ(std::nullopt, writeTextFileAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ("new", readAll(target));
    EXPECT_EQ(
        std::vector<fs::path>{target},
        std::vector<fs::path>(fs::directory_iterator(dir_ / "projects"), fs::directory_iterator()));

    // A link whose target does not exist yet makes that target.
    const fs::path dangling = dir_ / "next.grf";
    fs::create_symlink(fs::path("projects") / "next.grf", dangling);
    ASSERT_EQ(std::nullopt, writeTextFileAtomically(dangling, "first"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
    EXPECT_EQ("first", readAll(dir_ / "projects" / "next.grf"));
}

struct EncodingCase {
    const char* name;
    std::string fileBytes;  // as stored on disk
    std::string text;       // the text field as the program holds it (UTF-8)
    TextEncoding encoding;  // what the reader reports
};

// Combines the per-test folder fixture with one EncodingCase per instance.
class RecordEncodingTest : public RecordFileTest,
                           public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(RecordEncodingTest, ReadsTheTextAndWritesItBackInTheSameEncoding) {
    const EncodingCase& c = GetParam();
    // The file holds one quoted text followed by the number 12.5.
    const std::string file = "\"" + c.fileBytes + "\"\r\n12.5\r\n";
    RecordReader reader = RecordReader::fromBytes(file);
    EXPECT_EQ(c.text, reader.text());
    expectSameNumber(12.5, reader.number());
    EXPECT_EQ(c.encoding, reader.encoding());

    RecordWriter writer;
    // The writer is given the encoding the reader reported, so that the saved bytes match the
    // original file exactly.
    writer.setEncoding(reader.encoding());
    writer.text(c.text);
    writer.number(12.5);
    const fs::path path = dir_ / "back.pmp";
    ASSERT_EQ(std::nullopt, writer.commitTo(path));
    EXPECT_EQ(file, readAll(path));
}

// Valid UTF-8 is reported as Utf8, and bytes that are not valid UTF-8 are read as Windows-1252 and
// converted. A byte named as undefined in the code page still maps to a character and back. Plain
// ASCII counts as UTF-8.
INSTANTIATE_TEST_SUITE_P(Encodings, RecordEncodingTest,
                         ::testing::Values(EncodingCase{"Utf8",
                                                        "Caf\xC3\xA9 \xE2\x82\xAC"
                                                        "5",
                                                        "Caf\xC3\xA9 \xE2\x82\xAC"
                                                        "5",
                                                        TextEncoding::Utf8},
                                           EncodingCase{"Windows1252",
                                                        "Caf\xE9 \x80"
                                                        "5",
                                                        "Caf\xC3\xA9 \xE2\x82\xAC"
                                                        "5",
                                                        TextEncoding::Windows1252},
                                           EncodingCase{"UndefinedWindows1252Byte", "x\x81y",
                                                        "x\xC2\x81y", TextEncoding::Windows1252},
                                           EncodingCase{"PlainAscii", "Main St, 4", "Main St, 4",
                                                        TextEncoding::Utf8}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RecordEncoding, EveryWindows1252ByteSurvivesTheRoundTrip) {
    std::string all;
    // Covers every byte value from 1 to 255; the NUL byte is left out.
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const std::string utf8 = windows1252ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    // Converting to UTF-8 and back must return every byte unchanged.
    EXPECT_EQ(all, utf8ToWindows1252(utf8));
    EXPECT_EQ(
        "\xE2\x80\x9C"
        "Caf\xC3\xA9"
        "\xE2\x80\x9D",
        windows1252ToUtf8("\x93"
                          "Caf\xE9"
                          "\x94"));
}

TEST(RecordEncoding, ATextTheCodePageLacksKeepsTheFileInUtf8) {
    // An arrow typed into a file that was read as Windows-1252: writing it back in that code
    // page would lose the arrow, so the whole file stays UTF-8.
    RecordWriter writer;
    writer.setEncoding(TextEncoding::Windows1252);
    writer.text("Caf\xC3\xA9");
    writer.text("North \xE2\x86\x92 South");
    // Equal contents mean the writer kept the whole file in UTF-8 rather than converting any part
    // of it.
    EXPECT_EQ(writer.contents(), writer.encodedContents());
    EXPECT_EQ(std::nullopt, utf8ToWindows1252("\xE2\x86\x92"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // surrogate
}

// Runs body in a child process as the unprivileged user "nobody" when the tests run as the
// superuser, whom file permissions do not bind; otherwise runs it here. dir is handed to that
// user first.
void runAsOrdinaryUser(const fs::path& dir, const std::function<void()>& body) {
    // A user who is not the superuser is already bound by file permissions, so body runs in this
    // process.
    if (::geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t kNobody = 65534;
    // Giving the folder to that user lets the child write files there and change the folder's
    // permissions.
    ASSERT_EQ(0, ::chown(dir.c_str(), kNobody, kNobody));
    // A child process is used so that giving up the superuser's ids does not affect the test
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Supplementary groups and the group id are dropped before the user id, because once the
        // user id is changed the process can no longer change its groups. Exit code 2 means the
        // ids could not be dropped.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the checks made as an ordinary user failed (see above)";
}

TEST_F(RecordFileTest, ReadOnlyFolderOrFileIsLeftUntouched) {
    runAsOrdinaryUser(dir_, [this] {
        const fs::path path = dir_ / "graph.grf";
        writeAll(path, "old");
        // Without write permission on the folder, no new file can be made in it, so the save must
        // fail and leave the old file as it was.
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_TRUE(writeTextFileAtomically(path, "new").has_value());
        EXPECT_EQ("old", readAll(path));
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);

        // With the folder writable but the file read-only, the save is still refused with the
        // read-only message and leaves no temporary file.
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ("The file \"" + path.string() +
                      "\" could not be saved: the file is read-only or cannot be changed.",
                  writeTextFileAtomically(path, "new"));
        EXPECT_EQ("old", readAll(path));
        EXPECT_EQ(std::vector<fs::path>{path}, filesInDir());
    });
}

}  // namespace
}  // namespace floquist
