/*
 * Checks the small text helpers and the whole-file reader. trimmed removes only the characters it
 * is given, with blanks as the default. lowered changes only ASCII letters. splitLines breaks at
 * LF or CRLF. readWholeFile gives bytes only for an ordinary file within the size limit and
 * otherwise reports why it refused, using a per-process temporary folder from the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/PlainText.h"
#include "core/WholeFile.h"

namespace floquist {
namespace {

TEST(PlainText, TrimsTheBlanksItIsGiven) {
    EXPECT_EQ(trimmed(" \t 5.6\t "), "5.6");
    // The default set holds no line ends, so "\r\n" stays until kBlanksAndLineEnds is passed.
    EXPECT_EQ(trimmed("5.6\r\n"), "5.6\r\n");
    EXPECT_EQ(trimmed(" 5.6\r\n", kBlanksAndLineEnds), "5.6");
    EXPECT_EQ(trimmed("a b"), "a b");
    EXPECT_EQ(trimmed(" \t "), "");
    EXPECT_EQ(trimmed(""), "");
}

TEST(PlainText, LowersOnlyTheLettersAToZ) {
    EXPECT_EQ(lowered("Sprinkler .INP"), "sprinkler .inp");
    EXPECT_EQ(lowered("ÄÖ ü"), "ÄÖ ü");  // UTF-8 bytes as they stand
}

TEST(PlainText, SplitsLinesAtEitherLineEnd) {
    const std::vector<std::string_view> crlf = {"a", "", "b"};
    // A final line end adds no empty last line, but an empty line between two lines is kept; "\n"
    // gives one empty line and "" gives none.
    EXPECT_EQ(splitLines("a\r\n\r\nb\r\n"), crlf);
    EXPECT_EQ(splitLines("a\n\nb"), crlf);
    const std::vector<std::string_view> kept = {"a\r", "b"};
    // With false, the carriage return of a CRLF stays at the end of the line.
    EXPECT_EQ(splitLines("a\r\nb", false), kept);
    EXPECT_TRUE(splitLines("").empty());
    EXPECT_EQ(splitLines("\n"), std::vector<std::string_view>{""});
}

class WholeFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id in the folder name keeps test runs that happen at the same time apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("floquist-whole-file-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path write(const char* name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path folder_;
};

TEST_F(WholeFileTest, ReadsAnOrdinaryFileWholeUpToItsLimit) {
    // The limit is inclusive: 5 bytes with a limit of 5 are read, while 6 bytes are refused as
    // TooLarge and give no bytes.
    const WholeFile file = readWholeFile(write("a.txt", "12345"), 5);
    ASSERT_TRUE(file.bytes);
    EXPECT_EQ(*file.bytes, "12345");
    const WholeFile large = readWholeFile(write("b.txt", "123456"), 5);
    EXPECT_FALSE(large.bytes);
    EXPECT_EQ(large.refusal, WholeFile::Refusal::TooLarge);
}

// A device or a pipe is refused before it is opened: reading one might never end.
TEST_F(WholeFileTest, RefusesWhatIsNoOrdinaryFile) {
    const std::filesystem::path pipe = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(readWholeFile(pipe, 100).refusal, WholeFile::Refusal::NotRegular);
    EXPECT_EQ(readWholeFile("/dev/zero", 100).refusal, WholeFile::Refusal::NotRegular);
    // A folder and a missing path get their own reasons rather than NotRegular.
    EXPECT_EQ(readWholeFile(folder_, 100).refusal, WholeFile::Refusal::Folder);
    EXPECT_EQ(readWholeFile(folder_ / "missing", 100).refusal, WholeFile::Refusal::Missing);
    EXPECT_FALSE(readWholeFile(pipe, 100).bytes);
}

}  // namespace
}  // namespace floquist
