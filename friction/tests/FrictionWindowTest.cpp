#include "app/tests/ProgramFixture.h"
#include "friction/FrictionWindow.h"

namespace floquist {
namespace {

class FrictionWindowTest : public ProgramFixture {
protected:
    // "visible", "enabled" and "checked" of "Window.control".
    bool flag(const QString& qualified, const QString& which) const {
        const QStringList parts = qualified.split('.');
        return state()["windows"][parts[0]]["controls"][parts[1]][which].toBool();
    }
};

TEST_F(FrictionWindowTest, MenuOpensTheStandAloneCalculator) {
    run(R"([{"menu":"mnuFriction"}])");
    EXPECT_EQ(text("Friction.Logic"), "Friction");
    EXPECT_EQ(text("Friction.Label8"), "Dia (in.)");
    EXPECT_FALSE(flag("Friction.Paste", "visible"));
}

}  // namespace
}  // namespace floquist
