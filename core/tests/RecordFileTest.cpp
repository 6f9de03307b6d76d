#include "core/RecordFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace floquist {
namespace {

namespace fs = std::filesystem;

// Values read from a file must equal the written decimal exactly: no tolerance.
void expectSameNumber(double expected, std::optional<double> actual) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(expected, *actual);
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class RecordFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("floquist-record-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::vector<fs::path> filesInDir() const {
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
    ASSERT_EQ(std::nullopt, writer.commitTo(path));

    RecordReader reader = RecordReader::fromFile(path);
    ASSERT_TRUE(reader.requireLines(6));
    EXPECT_EQ("International", reader.text());
    EXPECT_EQ(false, reader.logical());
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
    EXPECT_EQ("The file \"" + (dir_ / "none.grf").string() + "\" cannot be opened.",
              RecordReader::readFile(dir_ / "none.grf").error);
    EXPECT_EQ("The file \"" + dir_.string() + "\" cannot be opened.",
              RecordReader::readFile(dir_).error);
    const fs::path big = dir_ / "big.grf";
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
        EXPECT_EQ("old contents", readAll(path));
    }
    RecordWriter writer;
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
    EXPECT_EQ(std::vector<fs::path>{path}, filesInDir());  // no temporary file left behind
}

TEST_F(RecordFileTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    // A name so long that the temporary name beside it is refused by the file system.
    const fs::path longName = dir_ / (std::string(250, 'g') + ".grf");
    writeAll(longName, "old");
    const std::optional<std::string> error = writeTextFileAtomically(longName, "new");
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("The file \"" + longName.string() + "\" could not be saved: "));
    EXPECT_EQ("old", readAll(longName));
    EXPECT_EQ(std::vector<fs::path>{longName}, filesInDir());

    EXPECT_TRUE(writeTextFileAtomically(dir_ / "missing" / "a.grf", "new").has_value());
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_EQ(
        "The file \"" + dir_.string() + "\" could not be saved: a folder of that name exists.",
        writeTextFileAtomically(dir_, "new"));
    EXPECT_EQ("No file name was given.", writeTextFileAtomically("", "new"));
}

TEST_F(RecordFileTest, ReadOnlyFolderOrFileIsLeftUntouched) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind the superuser";
    }
    const fs::path path = dir_ / "graph.grf";
    writeAll(path, "old");
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_TRUE(writeTextFileAtomically(path, "new").has_value());
    EXPECT_EQ("old", readAll(path));
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);

    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ("The file \"" + path.string() +
                  "\" could not be saved: the file is read-only or cannot be changed.",
              writeTextFileAtomically(path, "new"));
    EXPECT_EQ("old", readAll(path));
    EXPECT_EQ(std::vector<fs::path>{path}, filesInDir());
}

}  // namespace
}  // namespace floquist
