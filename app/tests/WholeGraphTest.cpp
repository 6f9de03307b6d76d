#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include <gtest/gtest.h>

#include "app/Driver.h"

namespace floquist {

// A whole design typed in as a user would (a flow test with hose allowance, losses and
// elevation; a demand with in-rack sprinklers and the 85 % marker; three described
// multi-demands), then AutoGraph, run from the script file as `floquist drive` runs it.
TEST(WholeGraphTest, WarehouseDesignPlotsOnTheScaleAutoGraphChooses) {
    std::ostringstream out;
    std::ostringstream err;
    const QString script = QStringLiteral(FLOQUIST_TEST_FIXTURES "/warehouse-graph.json");
    ASSERT_EQ(Driver::runScriptFile(script, out, err), 0) << err.str();
    const QJsonObject state =
        QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();

    EXPECT_TRUE(state["messages"].toArray().isEmpty());
    const QJsonObject graph = state["graph"].toObject();
    EXPECT_EQ(graph["MaxSupplyFlow"].toDouble(), 1200);
    EXPECT_NEAR(graph["MaxSupplyPres"].toDouble(), 85 - 0.433 * 10, 1e-9);
    EXPECT_EQ(graph["MaxMDemandFlow"].toDouble(), 900);
    EXPECT_EQ(graph["MaxMDemandPres"].toDouble(), 70);
    EXPECT_EQ(graph["DemandPres"].toDouble(), 60);
    EXPECT_GT(graph["DemandFlow"].toDouble(), 500);  // the in-rack share is added
    EXPECT_EQ(graph["HistoryPos"].toInt(), 1);

    const QJsonObject controls =
        state["windows"].toObject()["Graph"].toObject()["controls"].toObject();
    EXPECT_EQ(controls["Flow(10)"].toObject()["text"].toString(), "1500");
    EXPECT_EQ(controls["Pres(10)"].toObject()["text"].toString(), "100");

    QStringList texts;
    for (const QJsonValue& p : state["drawn"].toArray()) {
        if (p["kind"].toString() == "text") {
            texts << p["text"].toString();
        }
    }
    EXPECT_EQ(texts, (QStringList{"Office", "Storage", "Warehouse"}));
}

}  // namespace floquist
