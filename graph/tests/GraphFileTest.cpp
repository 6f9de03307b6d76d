/*
 * Tests the graph file format. encodeGraphFile turns GraphFileData into 81 CRLF-terminated lines,
 * with texts quoted, numbers bare and check boxes as 0 or 1. decodeGraphFile parses that text back
 * and rewrites every number in its field's display format for the requested unit system,
 * converting values when the file's system differs. saveGraphFile and readGraphFile apply these to
 * files on disk. Encoding refuses fields the format cannot hold, decoding names the faulty line,
 * and round trips keep formatting, units and the title's code page.
 */
#include "core/tests/FileLines.h"
#include "graph/GraphFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace floquist::graph {
namespace {

using ::floquist::test_support::joinLines;

// Splits on CRLF only, the ending the writer uses. A trailing CRLF yields no empty last line, text
// after the final CRLF becomes a line of its own, and empty input gives no lines.
std::vector<std::string> linesOf(const std::string& contents) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        const std::size_t end = contents.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(contents.substr(start));
            break;
        }
        lines.push_back(contents.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A graph as a user leaves it: a fire pump with hose and losses, a demand with IRAS, a title
// with a comma, two described multi-demand rows.
GraphFileData sampleGraph() {
    GraphFileData d;
    d.supply.type = "Fire";
    // Unused supply points are zero-filled, so each array still fills all of its six file lines.
    d.supply.gpm = {"0", "1000", "1500.5", "0", "0", "0"};
    d.supply.psi = {"80", "65", "50.25", "0", "0", "0"};
    d.supply.PFlow = "750";
    d.supply.PPres = "100";
    d.supply.pumpKind = "Vertical";
    d.supply.hoseOption = "Other";
    d.supply.Hose = "300";
    d.supply.lossOption = "Add";
    d.supply.Loss = {"2.5", ".75", "0"};
    // TotalLoss matches the sum of the three losses: 2.5 + .75 + 0 = 3.25.
    d.supply.TotalLoss = "3.25";
    d.supply.elevationOption = "Add";
    d.supply.Elev = "12.5";
    d.demand = {.Den = "0.2",
                .Area = "1500",
                .Flow = "800",
                .Pres = "65",
                .Elev = "30",
                .Gpm = "120",
                .Psi = "40",
                .Elev2 = "10",
                .NA = true,
                .Bal = true,
                .Avg = false};
    d.title = {"Warehouse 4, Main St", "Rack storage", "J. Smith", "2024-05-01"};
    d.mdemand.Description[0] = "Office";
    d.mdemand.Description[1] = "Storage";
    d.mdemand.Flow[0] = "400";
    d.mdemand.Pres[0] = "55";
    d.mdemand.Elev[0] = "8";
    d.mdemand.Flow[1] = "950";
    d.mdemand.Pres[1] = "72.125";
    d.mdemand.Elev[1] = "0";
    return d;
}

TEST(GraphFileWrite, WritesEightyOneLinesInFileOrder) {
    const GraphFileEncoding encoding = encodeGraphFile(sampleGraph());
    ASSERT_TRUE(encoding.ok()) << *encoding.error;
    ASSERT_TRUE(encoding.contents.ends_with("\r\n"));
    const std::vector<std::string> lines = linesOf(encoding.contents);
    ASSERT_EQ(lines.size(), 81u);
    // Numbers are written without a leading zero before the point, as ".2" for a density of 0.2
    // shows, while texts keep their double quotes.
    const struct {
        int line;
        const char* text;
    } expected[] = {
        {1, "\"English\""},
        {2, "\"Fire\""},
        {3, "0"},
        {4, "1000"},
        {5, "1500.5"},
        {9, "80"},
        {11, "50.25"},
        {15, "750"},
        {16, "100"},
        {17, "\"Vertical\""},
        {18, "\"Other\""},
        {19, "300"},
        {20, "\"Add\""},
        {21, "2.5"},
        {22, ".75"},
        {24, "3.25"},
        {25, "\"Add\""},
        {26, "12.5"},
        {27, ".2"},
        {28, "1500"},
        {34, "10"},
        {35, "1"},
        {36, "1"},
        {37, "0"},
        {38, "\"Warehouse 4, Main St\""},
        {41, "\"2024-05-01\""},
        {42, "\"Office\""},
        {44, "\"\""},
        {52, "400"},
        {53, "950"},
        {63, "72.125"},
        {72, "8"},
        {81, "0"},
    };
    // Table line numbers are 1-based like the file's, so each is shifted by one to index the
    // vector.
    for (const auto& e : expected) {
        EXPECT_EQ(lines[static_cast<std::size_t>(e.line - 1)], e.text) << "line " << e.line;
    }
}

TEST(GraphFileWrite, InternationalNamesItsSystem) {
    GraphFileData d;
    d.units = UnitSystem::International;
    // Only the unit system differs from the defaults, and it alone decides the first line.
    EXPECT_EQ(linesOf(encodeGraphFile(d).contents).front(), "\"International\"");
}

TEST(GraphFileWrite, RefusesWhatTheFileCannotHold) {
    const struct {
        const char* name;
        void (*change)(GraphFileData&);
        const char* message;
    } cases[] = {
        {"a double quote in the title", [](GraphFileData& d) { d.title.Title = "The \"big\" one"; },
         "The title \"The \"big\" one\" cannot be saved: a text may not contain a double quote "
         "(\")."},
        {"a field that is not a number", [](GraphFileData& d) { d.supply.psi[3] = "abc"; },
         "The field psi(3) of the Supply window holds \"abc\", which is not a number."},
        {"an empty number field", [](GraphFileData& d) { d.mdemand.Elev[9] = ""; },
         "The field Elev(9) of the Multi-Demand window holds \"\", which is not a number."},
        {"the first problem in file order is named",
         [](GraphFileData& d) {
             // Two faults at once: the demand's Flow sits on an earlier file line than the
             // multi-demand descriptions, so its fault is the one reported.
             d.mdemand.Description[0] = "a\"b";
             d.demand.Flow = "x";
         },
         "The field Flow of the Demand window holds \"x\", which is not a number."},
    };
    // Each case breaks one field of a valid sample. Encoding must fail with a message naming the
    // field and its window, and it must return no partial contents.
    for (const auto& c : cases) {
        GraphFileData d = sampleGraph();
        c.change(d);
        const GraphFileEncoding encoding = encodeGraphFile(d);
        ASSERT_FALSE(encoding.ok()) << c.name;
        EXPECT_EQ(*encoding.error, c.message) << c.name;
        EXPECT_TRUE(encoding.contents.empty()) << c.name;
    }
}

TEST(GraphFileWrite, ReadsFormattedFieldTextsAsNumbers) {
    GraphFileData d;
    d.demand.Area = "1,500";  // a text the program formatted with a thousands separator
    // Surrounding spaces are accepted too; the writer emits the bare number.
    d.supply.psi[0] = " 80 ";
    const std::vector<std::string> lines = linesOf(encodeGraphFile(d).contents);
    EXPECT_EQ(lines[27], "1500");
    EXPECT_EQ(lines[8], "80");
}

TEST(GraphFileRoundTrip, SameSystemShowsEveryFieldInItsFormat) {
    // Reading into the file's own system converts nothing but reformats each number for its field.
    // Flows get one decimal ("1000" → "1000.0"), pressures and elevations two ("80" → "80.00"),
    // and area a whole number.
    const GraphFileRead read =
        decodeGraphFile(encodeGraphFile(sampleGraph()).contents, UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    const GraphFileData& d = read.data;
    EXPECT_EQ(read.fileUnits, UnitSystem::English);
    EXPECT_EQ(d.supply.type, "Fire");
    EXPECT_EQ(d.supply.gpm[0], "0.0");
    EXPECT_EQ(d.supply.gpm[1], "1000.0");
    EXPECT_EQ(d.supply.gpm[2], "1500.5");
    EXPECT_EQ(d.supply.psi[0], "80.00");
    EXPECT_EQ(d.supply.psi[2], "50.25");
    EXPECT_EQ(d.supply.PFlow, "750.0");
    EXPECT_EQ(d.supply.PPres, "100.00");
    EXPECT_EQ(d.supply.pumpKind, "Vertical");
    EXPECT_EQ(d.supply.hoseOption, "Other");
    EXPECT_EQ(d.supply.Hose, "300.0");
    EXPECT_EQ(d.supply.lossOption, "Add");
    // ".75" from the file regains its leading zero on display.
    EXPECT_EQ(d.supply.Loss[1], "0.75");
    EXPECT_EQ(d.supply.TotalLoss, "3.25");
    EXPECT_EQ(d.supply.elevationOption, "Add");
    EXPECT_EQ(d.supply.Elev, "12.50");
    EXPECT_EQ(d.demand.Den, "0.20");
    EXPECT_EQ(d.demand.Area, "1500");
    EXPECT_EQ(d.demand.Flow, "800.0");
    EXPECT_EQ(d.demand.Pres, "65.00");
    EXPECT_EQ(d.demand.Elev, "30.00");
    EXPECT_EQ(d.demand.Gpm, "120.0");
    EXPECT_EQ(d.demand.Psi, "40.00");
    EXPECT_EQ(d.demand.Elev2, "10.00");
    EXPECT_TRUE(d.demand.NA);
    EXPECT_TRUE(d.demand.Bal);
    EXPECT_FALSE(d.demand.Avg);
    EXPECT_EQ(d.title.Title, "Warehouse 4, Main St");
    EXPECT_EQ(d.title.Date1, "2024-05-01");
    EXPECT_EQ(d.mdemand.Description[1], "Storage");
    // Rows never filled come back as empty descriptions and as zero flows in flow format.
    EXPECT_EQ(d.mdemand.Description[2], "");
    EXPECT_EQ(d.mdemand.Flow[1], "950.0");
    // 72.125 rounds to two decimals as "72.13".
    EXPECT_EQ(d.mdemand.Pres[1], "72.13");
    EXPECT_EQ(d.mdemand.Elev[0], "8.00");
    EXPECT_EQ(d.mdemand.Flow[9], "0.0");
}

TEST(GraphFileRoundTrip, EnglishFileOpensConvertedInInternational) {
    GraphFileData english;
    english.supply.psi[0] = "80";
    english.supply.gpm[1] = "1000";
    english.demand.Den = "0.2";
    english.demand.Area = "1500";
    english.demand.Elev = "30";
    english.supply.Loss[0] = "10";
    const GraphFileRead read =
        decodeGraphFile(encodeGraphFile(english).contents, UnitSystem::International);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.fileUnits, UnitSystem::English);
    EXPECT_EQ(read.data.units, UnitSystem::International);
    EXPECT_EQ(read.data.supply.psi[0], "5.516");   // 80 × 0.0689475729
    EXPECT_EQ(read.data.supply.gpm[1], "3785.4");  // 1000 × 3.7854118
    EXPECT_EQ(read.data.demand.Den, "8.1");        // 0.2 × 40.74583351
    EXPECT_EQ(read.data.demand.Area, "139.4");     // 1500 × 0.092903
    EXPECT_EQ(read.data.demand.Elev, "9.144");     // 30 × 0.3048
    // Loss is a pressure: 10 × 0.0689475729 = 0.689 at three decimals.
    EXPECT_EQ(read.data.supply.Loss[0], "0.689");
    // Zeros keep their International format.
    EXPECT_EQ(read.data.supply.gpm[2], "0.0");
    EXPECT_EQ(read.data.demand.Elev2, "0.000");
}

TEST(GraphFileRoundTrip, InternationalFileOpensConvertedInEnglish) {
    GraphFileData metric;
    metric.units = UnitSystem::International;
    metric.supply.gpm[1] = "3785.4118";
    metric.supply.psi[0] = "5.5";
    metric.demand.Den = "8.1";
    metric.demand.Area = "139.3545";
    metric.mdemand.Elev[4] = "3.048";
    const GraphFileRead read =
        decodeGraphFile(encodeGraphFile(metric).contents, UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.fileUnits, UnitSystem::International);
    EXPECT_EQ(read.data.supply.gpm[1], "1000.0");
    EXPECT_EQ(read.data.supply.psi[0], "79.77");  // 5.5 / 0.0689475729 = 79.7707
    EXPECT_EQ(read.data.demand.Den, "0.20");      // 8.1 / 40.74583351 = 0.1988
    EXPECT_EQ(read.data.demand.Area, "1500");
    // 3.048 / 0.3048 = 10, shown with two decimals.
    EXPECT_EQ(read.data.mdemand.Elev[4], "10.00");
}

TEST(GraphFileRoundTrip, EnglishShowsZeroFlowPointOneAndIrasElevationAsPlainZero) {
    GraphFileData d;
    d.supply.gpm[1] = "0.04";  // shows as 0.0, so it reads as zero
    d.demand.Elev2 = "0";
    const std::string contents = encodeGraphFile(d).contents;
    const GraphFileRead english = decodeGraphFile(contents, UnitSystem::English);
    ASSERT_TRUE(english.ok());
    // In English, flow point one is shown as plain "0" when its value reads as zero. 0.04 gpm
    // rounds to 0.0 and so counts as zero, while a zero at another point keeps "0.0".
    EXPECT_EQ(english.data.supply.gpm[1], "0");
    EXPECT_EQ(english.data.supply.gpm[2], "0.0");
    // The IRAS elevation is likewise plain "0" at zero, whereas the demand elevation keeps "0.00".
    EXPECT_EQ(english.data.demand.Elev2, "0");
    EXPECT_EQ(english.data.demand.Elev, "0.00");
    const GraphFileRead metric = decodeGraphFile(contents, UnitSystem::International);
    ASSERT_TRUE(metric.ok());
    // In International, 0.04 gpm × 3.7854118 ≈ 0.15 lpm shows as "0.2", and the IRAS elevation
    // keeps its "0.000" format.
    EXPECT_EQ(metric.data.supply.gpm[1], "0.2");
    EXPECT_EQ(metric.data.demand.Elev2, "0.000");
}

TEST(GraphFileRoundTrip, AWindows1252FileIsReadAndWrittenBackInItsCodePage) {
    GraphFileData typed = sampleGraph();
    typed.title.Title = "Caf\xC3\xA9 \xE2\x80\x9CNord\xE2\x80\x9D";  // as the program holds it
    // Saved once as the windows show it, so that the display rounding is already applied.
    const std::string utf8File =
        encodeGraphFile(decodeGraphFile(encodeGraphFile(typed).contents, UnitSystem::English).data)
            .contents;
    // A second file, identical except that the quoted title is stored as single-byte Windows-1252
    // text.
    std::string windowsFile = utf8File;
    const std::string utf8Title = "\"" + typed.title.Title + "\"";
    windowsFile.replace(windowsFile.find(utf8Title), utf8Title.size(), "\"Caf\xE9 \x93Nord\x94\"");

    const GraphFileRead read = decodeGraphFile(windowsFile, UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    // Reading turns the title back into the program's UTF-8 form and records the code page in
    // data.encoding. Encoding again then reproduces the input byte for byte.
    EXPECT_EQ(typed.title.Title, read.data.title.Title);
    EXPECT_EQ(TextEncoding::Windows1252, read.data.encoding);
    EXPECT_EQ(windowsFile, encodeGraphFile(read.data).contents);

    // A file written as UTF-8 reads back as UTF-8 and is saved so again.
    const GraphFileRead fresh = decodeGraphFile(utf8File, UnitSystem::English);
    ASSERT_TRUE(fresh.ok()) << *fresh.error;
    EXPECT_EQ(TextEncoding::Utf8, fresh.data.encoding);
    EXPECT_EQ(utf8File, encodeGraphFile(fresh.data).contents);
}

TEST(GraphFileRead, AcceptsNumbersInEveryFormTheWriterOrOthersUse) {
    std::vector<std::string> lines = linesOf(encodeGraphFile(GraphFileData{}).contents);
    lines[8] = "0.75";      // psi(0) with a leading zero
    lines[9] = ".75";       // psi(1) without
    lines[10] = "7.5E+01";  // psi(2) in exponent notation
    // Lines after the 81st are ignored.
    lines.push_back("\"a line after the last field\"");
    std::string contents = joinLines(lines);
    const GraphFileRead read = decodeGraphFile(contents, UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.data.supply.psi[0], "0.75");
    EXPECT_EQ(read.data.supply.psi[1], "0.75");
    // 7.5E+01 is 75, shown in pressure format.
    EXPECT_EQ(read.data.supply.psi[2], "75.00");
}

TEST(GraphFileRead, NamesTheLineOfEveryFault) {
    const std::vector<std::string> good = linesOf(encodeGraphFile(sampleGraph()).contents);
    const struct {
        const char* name;
        std::string contents;
        const char* message;
    } cases[] = {
        {"an empty file", "", "The file is empty."},
        {"a short file", joinLines({good.begin(), good.end() - 1}),
         "The file ends at line 80; 81 lines were expected."},
        {"a text where a number belongs",
         [&] {
             auto l = good;
             l[4] = "\"1500\"";
             return joinLines(l);
         }(),
         "Line 5: a number was expected but found the text \"1500\"."},
        {"a word where a number belongs",
         [&] {
             auto l = good;
             l[60] = "lots";
             return joinLines(l);
         }(),
         "Line 61: a number was expected but found \"lots\"."},
        {"no unit system on line 1",
         [&] {
             auto l = good;
             l[0] = "\"Metric\"";
             return joinLines(l);
         }(),
         "Line 1: this is not a graph file: its first line names no unit system (\"English\" or "
         "\"International\")."},
        {"another kind of data file", "\"1\"\r\n250\r\n3000\r\n",
         "Line 1: this is not a graph file: its first line names no unit system (\"English\" or "
         "\"International\")."},
        {"a check box state of 2",
         [&] {
             auto l = good;
             l[35] = "2";
             return joinLines(l);
         }(),
         "Line 36: a check box state must be 0 or 1, not 2."},
        {"binary data", std::string("\"English\"\r\n\0\r\n", 14),
         "The file is not a data file of this program (line 2 holds binary data)."},
        {"an unclosed text",
         [&] {
             auto l = good;
             l[37] = "\"Warehouse";
             return joinLines(l);
         }(),
         "Line 38: the text \"Warehouse\" has no closing double quote."},
    };
    // The binary case passes its length so the embedded NUL stays in the string. Every fault must
    // leave read.data at its defaults, whose supply type is "DataPoints", so a failed read never
    // returns partly filled data.
    for (const auto& c : cases) {
        const GraphFileRead read = decodeGraphFile(c.contents, UnitSystem::English);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(*read.error, c.message) << c.name;
        EXPECT_EQ(read.data.supply.type, "DataPoints") << c.name << ": nothing read is kept";
    }
}

TEST(GraphFileRead, RefusesANumberTooLargeOnceConverted) {
    std::vector<std::string> lines = linesOf(encodeGraphFile(sampleGraph()).contents);
    lines[2] = "1E+308";  // gpm(0): a double in gpm, beyond one in lpm
    EXPECT_TRUE(decodeGraphFile(joinLines(lines), UnitSystem::English).ok());
    const GraphFileRead metric = decodeGraphFile(joinLines(lines), UnitSystem::International);
    ASSERT_FALSE(metric.ok());
    EXPECT_EQ(*metric.error, "Line 3: the number is too large.");
}

TEST(GraphFileSave, WritesWholeFileAndKeepsTheOldOneOnRefusal) {
    // The folder name carries the run's random seed, so files from different runs do not share a
    // path.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("graphfile-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "plant.grf";
    // nullopt means the whole file was saved.
    ASSERT_EQ(saveGraphFile(sampleGraph(), path), std::nullopt);
    const GraphFileRead read = readGraphFile(path, UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.data.title.Title, "Warehouse 4, Main St");

    GraphFileData refused = sampleGraph();
    // A double quote in a name makes encoding fail. The error must say the file was not written,
    // and the file must still hold the name saved before.
    refused.title.Name1 = "\"Bob\"";
    const std::optional<std::string> error = saveGraphFile(refused, path);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("was not written"), std::string::npos) << *error;
    EXPECT_EQ(readGraphFile(path, UnitSystem::English).data.title.Name1, "J. Smith");

    // A missing file reads as a failure, not as default data.
    EXPECT_FALSE(readGraphFile(folder / "missing.grf", UnitSystem::English).ok());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace floquist::graph
