#include "core/ReportDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace floquist {

TEST(ReportDocumentTest, ItemsTakePrintZones) {
    ReportDocument doc;
    doc.printLine({"", "Flow (gpm)", "", "1,000.0"});
    doc.printLine({"", "Total Loss (psi) here", "12.5"});  // 21 characters run into zone 2
    doc.printLine({"12345678901234", "next"});             // exactly one zone wide
    const auto& lines = doc.pages().at(0).lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].items.at(0).zone, 1);
    EXPECT_EQ(lines[0].items.at(1).zone, 3);
    EXPECT_EQ(lines[1].items.at(1).zone, 3);
    EXPECT_EQ(lines[2].items.at(1).zone, 1);
    EXPECT_EQ(doc.lineText(0, 0),
              std::string(14, ' ') + "Flow (gpm)" + std::string(18, ' ') + "1,000.0");
}

// Items placed at zones of their own: a value stands in its column whatever the label before
// it, unless the label reaches into that zone.
TEST(ReportDocumentTest, ItemsAtTheirOwnZones) {
    ReportDocument doc;
    doc.printAt({{1, "Head (psi)"}, {4, "12.50"}});
    doc.printAt({{1, "Min. Density Pressure (psi)"}, {4, "24.62"}});
    doc.printAt({{1, "A label of forty-three characters all told."}, {4, "1.00"}});
    doc.printAt({{1, ""}, {4, "7"}});
    const auto& lines = doc.pages().at(0).lines;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].items.at(1).zone, 4);
    EXPECT_EQ(lines[1].items.at(1).zone, 4);
    EXPECT_EQ(lines[2].items.at(1).zone, 5);
    ASSERT_EQ(lines[3].items.size(), 1u);
    EXPECT_EQ(lines[3].items.at(0).zone, 4);
    EXPECT_EQ(doc.lineText(0, 1), std::string(14, ' ') + "Min. Density Pressure (psi)" +
                                      std::string(15, ' ') + "24.62");
}

// A text of several lines is broken at spaces and at its own line breaks; a word longer than
// the width stands on a line of its own.
TEST(ReportDocumentTest, WrappedTextKeepsEveryWordWithinTheWidth) {
    ReportDocument doc;
    doc.printWrapped(1, "Not settled: the exact balance is 1812.0 gpm at 91.20 psi.\nMore "
                        "iterations are needed. Avg_Pres_differs_by_a_long_word here",
                     24);
    const auto& lines = doc.pages().at(0).lines;
    std::vector<std::string> texts;
    for (const ReportLine& line : lines) {
        ASSERT_EQ(line.items.size(), 1u);
        EXPECT_EQ(line.items[0].zone, 1);
        texts.push_back(line.items[0].text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Not settled: the exact", "balance is 1812.0 gpm at",
                                               "91.20 psi.", "More iterations are",
                                               "needed.", "Avg_Pres_differs_by_a_long_word",
                                               "here"}));
}

TEST(ReportDocumentTest, StyleAppliesToItemsThatFollow) {
    ReportDocument doc;
    doc.beginReport();
    doc.setBold(true);
    doc.setUnderline(true);
    doc.setColour(ReportColour::Blue);
    doc.printLine({"", "TITLE"});
    doc.setUnderline(false);
    doc.printLine({"", "Section"});
    doc.newPage();
    doc.printLine({"", "data"});

    ASSERT_EQ(doc.pages().size(), 2u);
    const ReportPage& first = doc.pages()[0];
    ASSERT_EQ(first.pictures.size(), 1u);
    EXPECT_EQ(first.pictures[0].name, "logo");
    EXPECT_EQ(first.pictures[0].anchor, ReportPicture::Anchor::TopRight);
    ASSERT_EQ(first.lines.size(), 7u);  // five empty lines, then two
    EXPECT_TRUE(first.lines[4].items.empty());
    EXPECT_EQ(first.lines[5].items[0].style,
              (ReportStyle{.bold = true, .underline = true, .colour = ReportColour::Blue}));
    EXPECT_EQ(first.lines[6].items[0].style,
              (ReportStyle{.bold = true, .underline = false, .colour = ReportColour::Blue}));
    EXPECT_EQ(doc.lineText(1, 0), std::string(14, ' ') + "data");
}

}  // namespace floquist
