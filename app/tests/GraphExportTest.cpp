#include "app/GraphExport.h"

#include <QFile>
#include <sstream>

#include "app/GraphFileFields.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

struct ExportCase {
    const char* name;
    const char* file;
    bool autoGraph;
    UnitSystem units;  // the unit system the file states
};

void PrintTo(const ExportCase& c, std::ostream* out) {
    *out << c.name;
}

// `floquist graph` makes only the windows the graph is drawn from and no splash: its picture
// must be, pixel for pixel, the one the whole program draws when it opens the same file in the
// file's unit system and plots it.
class GraphExportPicture : public ProgramFixture, public ::testing::WithParamInterface<ExportCase> {
  protected:
    // The whole program, started where the logo is, opens and plots the file.
    QImage wholeProgramPicture(const QString& file) {
        const ExportCase& c = GetParam();
        start();
        if (graph().units() != c.units) {
            graph().switchUnits(c.units);
        }
        EXPECT_FALSE(openGraphFields(graph(), file).has_value());
        graph()
            .action(c.autoGraph ? QStringLiteral("mnuAuto")
                                : QStringLiteral("mnuGraphDemandSupply"))
            ->trigger();
        return graphPicture(graph()).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_P(GraphExportPicture, IsTheWholeProgramsPicture) {
    const ExportCase& c = GetParam();
    ASSERT_TRUE(QFile::copy(QStringLiteral(FLOQUIST_SOURCE_DIR "/assets/Logo.gif"),
                            filePath(QStringLiteral("Logo.gif"))));
    const QString file = QStringLiteral(FLOQUIST_TEST_FIXTURES "/") + QString::fromUtf8(c.file);
    const QImage expected = wholeProgramPicture(file);

    std::vector<std::string> args{"floquist", "graph", file.toStdString()};
    if (c.autoGraph) {
        args.emplace_back("--auto");
    }
    args.insert(args.end(), {"-o", filePath(QStringLiteral("out.png")).toStdString()});
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runGraphExport(args, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    const QImage exported =
        QImage(filePath(QStringLiteral("out.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(exported.isNull());
    EXPECT_EQ(exported.size(), expected.size());
    EXPECT_TRUE(exported == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GraphExportPicture,
    ::testing::Values(ExportCase{"PlantAtSmallestLimits", "plant.grf", false, UnitSystem::English},
                      ExportCase{"PlantAutoGraph", "plant.grf", true, UnitSystem::English},
                      ExportCase{"CityMarginTable", "city-margin.grf", true, UnitSystem::English},
                      ExportCase{"InternationalFile", "metric-margin.grf", true,
                                 UnitSystem::International}),
    [](const ::testing::TestParamInfo<ExportCase>& param) { return param.param.name; });

}  // namespace
}  // namespace floquist
