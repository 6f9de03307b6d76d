/*
 * Tests `decodeAndCheck`, which decodes a file with one function and then passes the same records
 * to a judging function. The judge is expected to see the file's stated values from the first line
 * again, not the converted ones. The judge must run only when the decode succeeds.
 * `nameFileInError` is tested to put the file's kind and quoted path before an error once, and to
 * leave an empty error or one that already names the path alone.
 */
#include "core/CheckedFileRead.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/FieldRule.h"

namespace floquist {
namespace {

// A two-line file: a unit system and a number that the field check refuses above 10.
struct ToyRead {
    std::optional<std::string> error;
    double shown = 0;
    std::vector<FileFieldProblem> problems;
    bool ok() const { return !error.has_value(); }
};

ToyRead decodeToy(RecordReader& reader, double factor) {
    ToyRead result;
    // With only one line present this records an error, which the cut-file test relies on.
    reader.requireLines(2);
    reader.text();
    // A missing number reads as 0 before the factor is applied.
    result.shown = reader.number().value_or(0.0) * factor;
    result.error = reader.error();
    return result;
}

ToyRead readToy(std::string_view bytes, int& judgements) {
    return decodeAndCheck(
        RecordReader::parse(bytes), [](RecordReader& reader) { return decodeToy(reader, 2.54); },
        [&](RecordReader& reader, const ToyRead&) {
            ++judgements;
            std::vector<FileFieldProblem> problems;
            // Factor 1 judges the number as written: 5 passes, and 12 exceeds the limit of 10.
            if (decodeToy(reader, 1).shown > 10) {
                problems.push_back({"Toy Error", "D", "12", "too wide"});
            }
            return problems;
        });
}

TEST(CheckedFileRead, JudgesTheFilesOwnValuesAfterAWholeRead) {
    int judgements = 0;
    // Shown converted (5 x 2.54 = 12.7), judged as stated (5): no problem.
    const ToyRead within = readToy("\"English\"\r\n5\r\n", judgements);
    EXPECT_TRUE(within.ok());
    EXPECT_DOUBLE_EQ(within.shown, 5 * 2.54);
    EXPECT_TRUE(within.problems.empty());
    const ToyRead beyond = readToy("\"English\"\r\n12\r\n", judgements);
    ASSERT_EQ(beyond.problems.size(), 1u);
    EXPECT_EQ(beyond.problems[0].field, "D");
    // Each whole read is judged once, so the two calls make two judgements.
    EXPECT_EQ(judgements, 2);
}

TEST(CheckedFileRead, AFileThatDoesNotReadWholeIsNotJudged) {
    int judgements = 0;
    const ToyRead cut = readToy("\"English\"\r\n", judgements);
    EXPECT_FALSE(cut.ok());
    EXPECT_TRUE(cut.problems.empty());
    // A failed decode must stop before the judge, so the counter stays at zero.
    EXPECT_EQ(judgements, 0);
}

struct NamingCase {
    const char* name;
    std::optional<std::string> error;
    std::optional<std::string> named;
};

class NameFileInError : public testing::TestWithParam<NamingCase> {};

// A missing error stays missing, and an error already naming the path is left unchanged.
TEST_P(NameFileInError, PrefixesTheKindAndPathOnce) {
    std::optional<std::string> error = GetParam().error;
    nameFileInError(error, "Grid file", "/x/a.grd");
    EXPECT_EQ(error, GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, NameFileInError,
    testing::Values(
        NamingCase{"no_error", std::nullopt, std::nullopt},
        NamingCase{"line_error", "Line 3: a number was expected but found \"x\".",
                   "Grid file \"/x/a.grd\": Line 3: a number was expected but found \"x\"."},
        NamingCase{"already_named", "The file \"/x/a.grd\" cannot be opened.",
                   "The file \"/x/a.grd\" cannot be opened."}),
    [](const testing::TestParamInfo<NamingCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace floquist
