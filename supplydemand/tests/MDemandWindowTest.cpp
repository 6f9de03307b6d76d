/*
 * Drives the multi-demand window, whose ten rows hold Description, Flow, Pres and Elev fields,
 * through the program fixture's scripted actions. It checks the messages that ScriptedPlatform
 * records. Tests open the window with a menu action and fill cells in one of two ways: directly
 * with setText, which runs no check, or through scripted set, typeText and click actions, which
 * do. Cases cover the range checks made while typing, the elevation-pressure check on Close in
 * both unit systems, Clear, and removing one numbered row with the rows below moved up.
 */
#include <QLineEdit>
#include <string>
#include <vector>

#include "app/tests/ProgramFixture.h"

// The MDemand window driven by control name: the checks while typing, Close, Clear and
// "C&lear #".

namespace floquist {
namespace {

class MDemandWindowTest : public ProgramFixture {
  protected:
    ToolWindow& multi() { return *program().window(QStringLiteral("MDemand")); }
    QLineEdit* cell(const char* column, int row) {
        return multi().findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(column).arg(row));
    }
    static bool hasFocus(const QWidget* w) { return w->window()->focusWidget() == w; }
    std::size_t messageCount() { return platform().questions().size(); }
    const ScriptedPlatform::Question& lastQuestion() { return platform().questions().back(); }
    // Fills a row as a paste or a graph file does.
    void putRow(int row, const char* description, const char* flow, const char* pres,
                const char* elev) {
        cell("Description", row)->setText(QString::fromUtf8(description));
        cell("Flow", row)->setText(QString::fromUtf8(flow));
        cell("Pres", row)->setText(QString::fromUtf8(pres));
        cell("Elev", row)->setText(QString::fromUtf8(elev));
    }
    // The four cells are joined with '|', so an emptied row reads "|0|0|0".
    std::string rowText(int row) {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(cell("Description", row)->text(), cell("Flow", row)->text(),
                 cell("Pres", row)->text(), cell("Elev", row)->text())
            .toStdString();
    }
};

// One value typed into row index 4 of a column. after is the text the field holds once the check
// has run, and message is the text expected under the Multi-Demand Error title.
struct TypingCase {
    const char* name;
    bool international;
    const char* column;
    const char* typed;
    const char* after;
    const char* message;  // nullptr: no message
};

// English limits are 1,500 ft, 10,000 gpm and 400 psi; International limits are 460 m, 40,000 lpm
// and 30 bar. A value at its limit stays and anything beyond becomes "0". A lone point or a text
// also becomes "0" but raises no message.
const TypingCase kTypingCases[] = {
    {"elevation at its limit", false, "Elev", "1500", "1500", nullptr},
    {"elevation above its limit", false, "Elev", "1500.5", "0",
     "Elevaton must be grater than zero and less than or equal to 1,500 ft"},
    {"negative flow", false, "Flow", "-5", "0",
     "Flow should be greater than zero and less than 10,000 gpm"},
    {"pressure above its limit", false, "Pres", "401", "0",
     "Pressure must be greater than zero and less than 400 psi"},
    {"a lone decimal point", false, "Pres", ".", "0", nullptr},
    {"a text", false, "Flow", "abc", "0", nullptr},
    {"metric flow at its limit", true, "Flow", "40000", "40000", nullptr},
    {"metric flow above its limit", true, "Flow", "40000.1", "0",
     "Flow should be greater than zero and less than 40,000 lpm"},
    {"metric pressure above its limit", true, "Pres", "30.01", "0",
     "Pressure must be greater than zero and less than 30 bar"},
    {"metric elevation above its limit", true, "Elev", "461", "0",
     "Elevaton must be greater than zero and less than or equal to 460 m"},
};

TEST_F(MDemandWindowTest, TypingChecksRepairAndReport) {
    for (const TypingCase& c : kTypingCases) {
        SCOPED_TRACE(c.name);
        // Every case picks its units before opening the window, so no case runs in the units left
        // by the one before it.
        run(c.international ? R"js([{"menu":"mnuUK"}])js" : R"js([{"menu":"mnuUS"}])js");
        run(R"js([{"menu":"mnuMDemand"}])js");
        const std::size_t before = messageCount();
        auto* f = static_cast<EntryField*>(cell(c.column, 4));
        f->typeText(QString::fromUtf8(c.typed));
        EXPECT_EQ(f->text(), QString::fromUtf8(c.after));
        if (c.message) {
            ASSERT_EQ(messageCount(), before + 1);
            EXPECT_EQ(lastQuestion().title, "Multi-Demand Error");
            EXPECT_EQ(lastQuestion().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(messageCount(), before);
        }
        // A repaired field gets the focus back with its "0" selected, ready to be typed over.
        if (QString::fromUtf8(c.after) != QString::fromUtf8(c.typed)) {
            EXPECT_TRUE(hasFocus(f));
            EXPECT_EQ(f->selectedText(), "0");
        }
    }
}

TEST_F(MDemandWindowTest, ATypedChangeChecksTheWholeColumn) {
    run(R"js([{"menu":"mnuMDemand"}])js");
    // putRow uses setText, so these bad values are only found when a typed change checks the Flow
    // column.
    putRow(6, "", "20000", "0", "0");  // out of range, not typed
    putRow(7, "", "12a", "0", "0");
    run(R"js([{"set":"MDemand.Flow(0)","text":"500"},{"set":"MDemand.Pres(1)","text":"50"}])js");
    EXPECT_EQ(cell("Flow", 0)->text(), "500");
    // Row 6 is out of range and row 7 is not a number. Both end as "0", and only the range failure
    // produces a message.
    EXPECT_EQ(cell("Flow", 6)->text(), "0");
    EXPECT_EQ(cell("Flow", 7)->text(), "0");
    ASSERT_EQ(messageCount(), 1u) << "one message for the row out of range";
    EXPECT_EQ(lastQuestion().text, "Flow should be greater than zero and less than 10,000 gpm");
    EXPECT_TRUE(hasFocus(cell("Flow", 7))) << "the last repaired field has the focus";
}

TEST_F(MDemandWindowTest, DescriptionsHoldFifteenCharacters) {
    run(R"js([{"menu":"mnuMDemand"},
              {"set":"MDemand.Description(2)","text":"Warehouse north bay"}])js");
    EXPECT_EQ(text("MDemand.Description(2)"), "Warehouse north");
}

TEST_F(MDemandWindowTest, CloseRefusesARowBelowItsElevationPressure) {
    run(R"js([{"menu":"mnuMDemand"}])js");
    // At 0.433 psi per foot, 15 ft needs 6.495 psi and 20 ft needs 8.66 psi. Row 0 passes, and
    // rows 2 and 3 both fall short.
    putRow(0, "A", "600", "55", "15");
    putRow(1, "B", "0", "5", "20");  // no flow: not checked
    putRow(2, "C", "500", "5", "20");
    putRow(3, "D", "500", "1", "20");
    run(R"js([{"click":"MDemand.Close"}])js");
    ASSERT_EQ(messageCount(), 1u) << "Close stops at the first offending row";
    EXPECT_EQ(lastQuestion().title, "Multi-Demand Error");
    EXPECT_EQ(lastQuestion().text, "Pressure must be greater than Elevation pressure");
    EXPECT_TRUE(multi().isVisible());
    // The offending Pres field keeps its value and is selected for editing instead of being reset
    // to "0".
    EXPECT_TRUE(hasFocus(cell("Pres", 2)));
    EXPECT_EQ(cell("Pres", 2)->selectedText(), "5");

    putRow(2, "C", "500", "8.66", "20");  // exactly the elevation pressure passes
    putRow(3, "D", "500", "9", "20");
    run(R"js([{"click":"MDemand.Close"}])js");
    EXPECT_EQ(messageCount(), 1u);
    EXPECT_FALSE(multi().isVisible());
    EXPECT_TRUE(graph().isEnabled());
}

TEST_F(MDemandWindowTest, MetricCloseUsesTheMetricWaterColumn) {
    run(R"js([{"menu":"mnuUK"},{"menu":"mnuMDemand"}])js");
    // The International check uses about 0.0979 bar per metre, so 10 m needs 0.979 bar and 0.98
    // passes.
    putRow(0, "", "2000", "0.97", "10");  // below 0.979 bar
    run(R"js([{"click":"MDemand.Close"}])js");
    ASSERT_EQ(messageCount(), 1u);
    putRow(0, "", "2000", "0.98", "10");
    run(R"js([{"click":"MDemand.Close"}])js");
    EXPECT_EQ(messageCount(), 1u);
    EXPECT_FALSE(multi().isVisible());
}

TEST_F(MDemandWindowTest, ClearEmptiesEveryRow) {
    run(R"js([{"menu":"mnuMDemand"}])js");
    putRow(0, "A", "600", "55", "15");
    putRow(9, "J", "100", "20", "5");
    run(R"js([{"click":"MDemand.Clear"}])js");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rowText(i), "|0|0|0") << "row " << i;
    }
}

// One answer to the Clear Number input box, read as a 1-based row number. cleared is the 0-based
// index expected to be removed.
struct ClearNumberCase {
    const char* name;
    const char* answer;  // nullptr: Cancel
    int cleared;         // row index emptied, -1: nothing changes
};

// Answers round to the nearest whole row, so 4.4 and 3.6 both mean row 4, index 3. 10.6 rounds to
// 11 and is refused, as are 0, 11, a negative, an empty or non-numeric answer, and Cancel.
const ClearNumberCase kClearNumberCases[] = {
    {"row four", "4", 3},
    {"first row", "1", 0},
    {"last row", "10", 9},
    {"rounded down", "4.4", 3},
    {"rounded up", "3.6", 3},
    {"an empty answer", "", -1},
    {"cancel", nullptr, -1},
    {"not a number", "four", -1},
    {"no row zero", "0", -1},
    {"no row eleven", "11", -1},
    {"rounds to eleven", "10.6", -1},
    {"negative", "-3", -1},
};

TEST_F(MDemandWindowTest, ClearNumberEmptiesOneRowAndClosesUpTheRest) {
    for (const ClearNumberCase& c : kClearNumberCases) {
        SCOPED_TRACE(c.name);
        run(R"js([{"menu":"mnuMDemand"},{"click":"MDemand.Clear"}])js");
        // Rows are filled D1 to D10 with flows 100 to 1000, so every row differs and a shift by
        // one row shows in the text.
        for (int i = 0; i < 10; ++i) {
            const std::string d = "D" + std::to_string(i + 1);
            const std::string f = std::to_string(100 * (i + 1));
            putRow(i, d.c_str(), f.c_str(), "60", "10");
        }
        std::vector<std::string> before;
        for (int i = 0; i < 10; ++i) {
            before.push_back(rowText(i));
        }
        if (c.answer) {
            platform().queueReply(QString::fromUtf8(c.answer));
        }
        run(R"js([{"click":"MDemand.Clear_Num"}])js");
        EXPECT_EQ(lastQuestion().kind, "input");
        EXPECT_EQ(lastQuestion().title, "Clear Number");
        EXPECT_EQ(lastQuestion().text, "Enter # of record to delete");
        // Rows above the cleared one stay as they were. Each row from it down to index 8 takes the
        // text of the row below, and index 9 becomes "|0|0|0". When nothing is cleared, every row
        // keeps its text.
        for (int i = 0; i < 10; ++i) {
            std::string expected;
            if (c.cleared < 0 || i < c.cleared) {
                expected = before[static_cast<std::size_t>(i)];
            } else if (i < 9) {
                expected = before[static_cast<std::size_t>(i + 1)];
            } else {
                expected = "|0|0|0";
            }
            EXPECT_EQ(rowText(i), expected) << "row " << i;
        }
    }
}

TEST_F(MDemandWindowTest, ClearNumberOnSixFilledRows) {
    run(R"js([{"menu":"mnuMDemand"}])js");
    for (int i = 0; i < 6; ++i) {
        putRow(i, ("Area " + std::to_string(i + 1)).c_str(), "500", "60", "10");
    }
    // The answer action queues the reply inside the script, ahead of the click that opens the
    // input box.
    run(R"js([{"answer":"4"},{"click":"MDemand.Clear_Num"}])js");
    EXPECT_EQ(rowText(3), "Area 5|500|60|10");
    EXPECT_EQ(rowText(4), "Area 6|500|60|10");
    EXPECT_EQ(rowText(5), "|0|0|0");
    EXPECT_EQ(rowText(2), "Area 3|500|60|10");
}

}  // namespace
}  // namespace floquist
